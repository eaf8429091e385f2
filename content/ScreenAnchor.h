#pragma once
// Read by: the game scene's interface builder, and tests.
//
// The interface shows 3D models (the challenge's target fish on its card and on the success
// panel), but models are drawn with the world. A screen anchor keeps a world spot a few metres in
// front of the camera, exactly behind an interface slot, so a model placed under it appears in
// the slot. Models under an anchor are drawn in their own colours (no sea darkness on a card),
// held still (kinematic, no collisions) and shown only while the slot is.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

namespace deepcast {

class Material;
class Renderer;
class Rigidbody;
class Collider;

class ScreenAnchor : public Component {
 public:
  Ref<RectTransform> slot;  // the interface element the models sit behind
  float distance = 6.0f;    // metres in front of the camera
  void Awake() override;
  // Moves the anchor behind its slot and settles the models under it.
  void Follow();
  // The validation build's check: each kept list of models' parts, while its key holds, is the
  // one a fresh look under the anchor finds (empty when all hold).
  std::string StaleFound() const;

 private:
  // The renderers, bodies and colliders under the anchor, found again only when the anchor's
  // own tree has changed: the models are settled every frame, while fish elsewhere join and
  // leave the scene (which moves the engine-wide versions) all the time. While the engine's
  // parent and component versions stand the lists stand; when either moves, the tree's
  // signature (each object's id and component version, in walk order) tells whether anything
  // under the anchor took part.
  struct Found {
    std::vector<Renderer*> renderers;
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<std::pair<unsigned long long, unsigned long long>> signature;
    unsigned long long hierarchy = ~0ull, components = ~0ull;
    bool filled = false;
    Found() = default;
    Found(const Found&) {}  // a copy looks under itself
    Found& operator=(const Found&) { return *this; }
    bool Kept(const SceneObject& object) const;  // the engine's versions are the ones last seen
    void Refresh(const SceneObject& object);
    std::string Stale(const SceneObject& object) const;
  };
  Found found_;
  // Each renderer's materials as they were last made unlit, beside found_.renderers: a renderer
  // whose list still holds the same materials is already unlit (a material never loses the
  // property), so the property is looked up only when a material is new. Held weakly, so a
  // model's materials go when the model does, and never mistaken for a new one at the address.
  std::vector<std::vector<std::weak_ptr<Material>>> unlitMaterials_;
};

// Runs the anchors after the camera rig has placed the camera, so a model never lags a frame.
class ScreenAnchorSystem : public EngineSystem {
 public:
  int order() const override { return 150; }  // after CameraRig (100)
  void OnLateUpdate() override;
  std::string StaleCache() const override;
  void Add(ScreenAnchor& anchor) { anchors_.emplace_back(&anchor); }

 private:
  std::vector<Ref<ScreenAnchor>> anchors_;
};

}  // namespace deepcast
