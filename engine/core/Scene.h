#pragma once
// A scene owns its objects. Destruction is deferred to the end of the frame.
// While a scene is being built (BeginBuild … EndBuild) the objects' Awake and
// OnEnable wait, so the builder can wire every field first, as scene data would.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneObject.h"

namespace deepcast {

class Engine;

class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex = -1);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  Engine& engine() const { return *engine_; }

  // A new object at the origin, under `parent` (which may live in this scene only).
  SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Objects in creation order (children included).
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
  std::vector<SceneObject*> rootObjects() const;
  SceneObject* Find(std::string_view name) const;  // first active or inactive object with that name
  std::vector<SceneObject*> FindWithTag(std::string_view tag) const;

  void BeginBuild();
  void EndBuild();
  // Ends a build that made only `root`'s tree: wakes just that tree.
  void EndBuildFor(SceneObject* root);
  bool building() const { return building_; }

  // Engine side.
  void Adopt(std::unique_ptr<SceneObject> obj);  // moving an object tree here
  std::unique_ptr<SceneObject> Release(SceneObject* obj);
  void DestroyNow(SceneObject* obj);  // the object and its children
  void DestroyAll();

 private:
  Engine* engine_;
  std::string name_;
  int buildIndex_;
  bool building_ = false;
  std::vector<std::unique_ptr<SceneObject>> objects_;
};

}  // namespace deepcast
