/*
 * Holds the tweens in two lists and runs them in two passes a frame, Begin on all and then Step on
 * all. Killing only marks a tween; Purge is what destroys it, and while updating_ is set that
 * waits until both passes are done, so the indexes stay good.
 */
#include "engine/anim/TweenSystem.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace deepcast {

// The loops in OnUpdate read size() at every turn, so a tween added to tweens_ during a pass would
// be run in that same pass.
void TweenSystem::Add(std::unique_ptr<Tween> tween) { (updating_ ? joining_ : tweens_).push_back(std::move(tween)); }

void TweenSystem::OnUpdate(float dt) {
  updating_ = true;
  // Indexes, not iterators: a completion call may kill other tweens, never remove them mid-pass.
  for (size_t i = 0; i < tweens_.size(); ++i) tweens_[i]->Begin(dt);
  // Tweens killed earlier in this frame are still in the list, so Step is called on them too.
  for (size_t i = 0; i < tweens_.size(); ++i) tweens_[i]->Step();
  updating_ = false;
  Purge();
}

void TweenSystem::Purge() {
  std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return t->killed_; });
  for (auto& t : joining_) tweens_.push_back(std::move(t));
  joining_.clear();
}

void TweenSystem::KillAll(bool complete) {
  // Completion calls may start new tweens; those live on.
  const size_t count = tweens_.size(), joining = joining_.size();
  for (size_t i = 0; i < count; ++i) tweens_[i]->Finish(complete);
  for (size_t i = 0; i < joining; ++i) joining_[i]->Finish(complete);
  if (!updating_) Purge();
}

int TweenSystem::KillTweensOf(const Object& target, bool complete) {
  auto matches = [&target](const Tween& t) {
    const Object* link = t.link_.get();
    if (!link || t.killed_) return false;
    if (link == &target) return true;
    const auto* c = dynamic_cast<const Component*>(link);
    // A scene object as target also matches tweens linked to one of its components; a component as
    // target matches only its own.
    return c && static_cast<const Object*>(&c->sceneObject()) == &target;
  };
  int killed = 0;
  for (auto* list : {&tweens_, &joining_}) {
    const size_t count = list->size();
    for (size_t i = 0; i < count; ++i) {
      Tween& t = *(*list)[i];
      if (!matches(t)) continue;
      t.Finish(complete);
      ++killed;
    }
  }
  if (!updating_) Purge();
  return killed;
}

int TweenSystem::ActiveCount() const {
  // Killed tweens can wait in the lists until the next Purge, so they are left out of the count.
  auto live = [](const std::unique_ptr<Tween>& t) { return !t->killed_; };
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), live) +
                          std::count_if(joining_.begin(), joining_.end(), live));
}

}  // namespace deepcast
