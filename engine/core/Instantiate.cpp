/*
 * Copies an object tree in two passes: CopyTree makes the objects and their transforms, then the
 * other components are cloned onto them. The map pairs originals with their copies, and refs noted
 * during cloning are redirected through it once it is complete. The scene stays in build mode
 * throughout, and EndBuildFor is left to the outermost call that opened it.
 */
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace deepcast {
namespace {

struct CopyJob {
  const SceneObject* original;
  SceneObject* copy;
};

void CopyTree(const SceneObject& original, Scene& scene, Transform* parent, std::vector<CopyJob>& jobs,
              std::unordered_map<const Object*, Object*>& map) {
  SceneObject* copy = scene.CreateObject(original.name);
  copy->tag = original.tag;
  copy->layer = original.layer;
  copy->SetActive(original.activeSelf());
  Transform& src = original.transform();
  Transform& dst = copy->transform();
  if (parent) dst.SetParent(parent, false);
  dst.SetLocalPosition(src.localPosition());
  dst.SetLocalRotation(src.localRotation());
  dst.SetLocalScale(src.localScale());
  // Objects and transforms both go in the map, so a ref to either can be moved onto the copy.
  map[&original] = copy;
  map[&src] = &dst;
  jobs.push_back({&original, copy});
  for (Transform* child : src.children()) CopyTree(child->sceneObject(), scene, &dst, jobs, map);
}

}  // namespace

SceneObject* Instantiate(const SceneObject& original, Transform* parent) {
  Scene& scene = parent ? parent->sceneObject().scene() : original.scene().engine().activeScene();
  bool wasBuilding = scene.building();
  if (!wasBuilding) scene.BeginBuild();

  std::vector<CopyJob> jobs;
  std::unordered_map<const Object*, Object*> map;
  detail::RefRemapScope scope;
  scope.previous = detail::CurrentRemapScope();
  detail::CurrentRemapScope() = &scope;

  CopyTree(original, scene, parent, jobs, map);
  for (const CopyJob& job : jobs) {
    for (const auto& c : job.original->components()) {
      // The copy already has a transform, filled in by CopyTree.
      if (dynamic_cast<const Transform*>(c.get())) continue;
      SceneObject::Cloner cloner = job.original->ClonerOf(*c);
      std::unique_ptr<Component> copy = cloner ? cloner(*c) : nullptr;
      if (!copy) {
        Log::Warning("[Engine] A component of {} cannot be copied", job.original->name);
        continue;
      }
      Component* raw = job.copy->AttachComponent(std::move(copy), cloner);
      map[c.get()] = raw;
    }
  }
  // Waits until all the components that can be copied are in the map, since a ref may point at one
  // cloned after its holder.
  for (const detail::RefFixup& f : scope.fixups) f.fix(f.ref, map);
  detail::CurrentRemapScope() = scope.previous;

  SceneObject* root = jobs.front().copy;
  if (!wasBuilding) {
    scene.EndBuildFor(root);
  }
  return root;
}

SceneObject* Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
  Scene& scene = parent ? parent->sceneObject().scene() : original.scene().engine().activeScene();
  bool wasBuilding = scene.building();
  // Opened here so the inner call leaves the build open and the position is set before EndBuildFor
  // runs.
  if (!wasBuilding) scene.BeginBuild();
  SceneObject* root = Instantiate(original, parent);
  if (root) root->transform().SetPositionAndRotation(position, rotation);
  if (!wasBuilding) scene.EndBuildFor(root);
  return root;
}

}  // namespace deepcast
