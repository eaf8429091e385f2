/*
 * Keeps the component lists that a frame runs on. A component stores its own position in the main
 * list, in each hook walk it is on and in the start queue, so removal can null its entry at once
 * without a search. Entries stay where they are until Compact, which lets a walk in progress carry
 * on by index while components come and go.
 */
#include "engine/core/ComponentRegistry.h"

#include <algorithm>

namespace deepcast {
namespace {
constexpr size_t kNotListed = Component::kNotListed;
constexpr ComponentHook kWalkHooks[Component::kWalkCount] = {ComponentHook::FixedUpdate, ComponentHook::Update,
                                                             ComponentHook::LateUpdate};

// Drops the gaps, keeping the order, and tells each survivor where it now stands.
template <class Index>
void CloseGaps(std::vector<Component*>& list, Index&& indexOf) {
  // Writing in place works because kept never passes the entry being read: {A, null, B} becomes
  // {A, B}, and B's index goes from 2 to 1.
  size_t kept = 0;
  for (Component* c : list) {
    if (!c) continue;
    indexOf(*c) = kept;
    list[kept++] = c;
  }
  list.resize(kept);
}
}  // namespace

size_t ComponentRegistry::WalkOf(ComponentHook hook) {
  for (size_t w = 0; w < Component::kWalkCount; ++w) {
    if (kWalkHooks[w] == hook) return w;
  }
  return 0;
}

size_t ComponentRegistry::NextTypedSlot() {
  static size_t next = 0;
  return next++;
}

void ComponentRegistry::Register(Component* c) {
  // Serials only grow and components are appended, so the typed lists can find newcomers by
  // looking back from the end.
  c->serial_ = ++lastSerial_;
  ++version_;
  c->registryIndex_ = components_.size();
  components_.push_back(c);
  for (size_t w = 0; w < Component::kWalkCount; ++w) {
    if (c->Overrides(kWalkHooks[w])) {
      c->walkIndex_[w] = walks_[w].size();
      walks_[w].push_back(c);
    }
  }
}

void ComponentRegistry::Unregister(Component* c) {
  ++version_;
  if (c->registryIndex_ != kNotListed && c->registryIndex_ < components_.size() &&
      components_[c->registryIndex_] == c) {
    components_[c->registryIndex_] = nullptr;
    componentsDirty_ = true;
  }
  c->registryIndex_ = kNotListed;
  for (size_t w = 0; w < Component::kWalkCount; ++w) {
    const size_t i = c->walkIndex_[w];
    if (i != kNotListed && i < walks_[w].size() && walks_[w][i] == c) {
      walks_[w][i] = nullptr;
      walksDirty_ = true;
    }
    c->walkIndex_[w] = kNotListed;
  }
  if (c->startQueued_ && c->startIndex_ < pendingStarts_.size() && pendingStarts_[c->startIndex_] == c) {
    pendingStarts_[c->startIndex_] = nullptr;
  }
  // The typed lists see by its life that it is gone once it is freed; until then it reads as destroyed.
}

void ComponentRegistry::QueueStart(Component* c) {
  if (c->startQueued_ || c->started_) return;
  c->startQueued_ = true;
  c->startIndex_ = pendingStarts_.size();
  pendingStarts_.push_back(c);
}

void ComponentRegistry::RunStarts() {
  // The size is read again each round, so a component queued by another's Start gets its own Start
  // in this same run.
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i];
    if (!c) continue;
    // Cleared before the checks, so a component skipped as inactive can be queued again later.
    c->startQueued_ = false;
    if (c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
  pendingStarts_.clear();
}

void ComponentRegistry::Compact() {
  if (componentsDirty_) {
    CloseGaps(components_, [](Component& c) -> size_t& { return c.registryIndex_; });
    componentsDirty_ = false;
  }
  if (walksDirty_) {
    for (size_t w = 0; w < Component::kWalkCount; ++w) {
      CloseGaps(walks_[w], [w](Component& c) -> size_t& { return c.walkIndex_[w]; });
    }
    walksDirty_ = false;
  }
}

}  // namespace deepcast
