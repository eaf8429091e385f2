/*
 * Keeps a scene's objects in one flat list, parents and children alike, while the tree itself
 * lives in their transforms. During a build the building_ flag makes AttachComponent and SetActive
 * hold back the hooks, and EndBuild or EndBuildFor then sends them down through SendActivation.
 * DestroyNow gathers a subtree first and works through it in passes: OnDisable, then OnDestroy
 * with unregistering, then removal from the list, and freeing last.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace deepcast {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(&engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() { DestroyAll(); }

SceneObject* Scene::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject* obj = objects_.back().get();
  if (parent) obj->transform().SetParent(parent, false);
  return obj;
}

std::vector<SceneObject*> Scene::rootObjects() const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_) {
    if (!o->transform().parent()) out.push_back(o.get());
  }
  return out;
}

SceneObject* Scene::Find(std::string_view name) const {
  for (const auto& o : objects_) {
    if (o->name == name && !o->destroyRequested()) return o.get();
  }
  return nullptr;
}

std::vector<SceneObject*> Scene::FindWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_) {
    if (o->tag == tag && !o->destroyRequested()) out.push_back(o.get());
  }
  return out;
}

void Scene::BeginBuild() { building_ = true; }

void Scene::EndBuild() {
  // Cleared before the walk, so a component that a hook adds to an active object wakes at once in
  // AttachComponent.
  building_ = false;
  // Roots in creation order; each walks its children.
  std::vector<Ref<SceneObject>> roots;
  // Hooks may create or destroy objects, so the roots are copied out of objects_ first and tested
  // again at their turn.
  for (const auto& o : objects_) {
    if (!o->transform().parent()) roots.emplace_back(o.get());
  }
  for (auto& r : roots) {
    if (r && r->activeSelf()) r->SendActivation();
  }
}

void Scene::EndBuildFor(SceneObject* root) {
  building_ = false;
  // The root may sit under an inactive parent, so its own flag is not enough here, as it is for
  // the parentless objects in EndBuild.
  if (root && root->activeInHierarchy()) root->SendActivation();
}

void Scene::Adopt(std::unique_ptr<SceneObject> obj) {
  obj->scene_ = this;
  objects_.push_back(std::move(obj));
}

std::unique_ptr<SceneObject> Scene::Release(SceneObject* obj) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [obj](auto& p) { return p.get() == obj; });
  if (it == objects_.end()) return nullptr;
  auto out = std::move(*it);
  objects_.erase(it);
  return out;
}

namespace {
void CollectSubtree(SceneObject* o, std::vector<SceneObject*>& out) {
  out.push_back(o);
  for (Transform* c : o->transform().children()) CollectSubtree(&c->sceneObject(), out);
}
}  // namespace

void Scene::DestroyNow(SceneObject* obj) {
  std::vector<SceneObject*> subtree;
  CollectSubtree(obj, subtree);
  // OnDisable goes through the whole subtree before the first OnDestroy, so these hooks run before
  // this call marks any component destroyed.
  for (SceneObject* o : subtree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->enableSent_) {
        c->enableSent_ = false;
        c->OnDisable();
      }
    }
  }
  for (SceneObject* o : subtree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->awoken_ && !c->destroyed_) c->OnDestroy();
      c->destroyed_ = true;
      o->ComponentsChanged();
      // Stopped after OnDestroy, so a routine or delayed call that the hook itself started is
      // dropped too.
      engine_->routines().StopAll(c);
      engine_->routines().CancelInvokes(c);
      engine_->registry().Unregister(c);
    }
    engine_->ForEachSystem([o](EngineSystem& s) { s.OnObjectDestroyed(*o); });
  }
  obj->transform().SetParent(nullptr, true);
  // The scene's list is walked once per destroyed tree, so the test for each entry reads only the
  // pointer array: a fish and its two children are looked up among three pointers, not hashed,
  // and a big tree is searched by halves.
  const bool few = subtree.size() <= 8;
  if (!few) std::sort(subtree.begin(), subtree.end(), std::less<>());
  auto doomed = [&subtree, few](const SceneObject* p) {
    return few ? std::find(subtree.begin(), subtree.end(), p) != subtree.end()
               : std::binary_search(subtree.begin(), subtree.end(), p, std::less<>());
  };
  // Children are freed before their parents so no transform points at freed memory.
  std::vector<std::unique_ptr<SceneObject>> freed;
  std::erase_if(objects_, [&](std::unique_ptr<SceneObject>& p) {
    if (!doomed(p.get())) return false;
    freed.push_back(std::move(p));
    return true;
  });
  // Links are cut throughout the tree before freed.clear() runs the destructors, so no transform
  // is left naming one already freed.
  for (auto& p : freed) {
    p->transform().parent_ = nullptr;
    p->transform().children_.clear();
  }
  freed.clear();
}

void Scene::DestroyAll() {
  // The front entry can be a child: if A is created before B and then put under B, A comes first,
  // the climb reaches B, and one DestroyNow takes both.
  while (!objects_.empty()) {
    SceneObject* root = objects_.front().get();
    while (root->transform().parent()) root = &root->transform().parent()->sceneObject();
    DestroyNow(root);
  }
}

}  // namespace deepcast
