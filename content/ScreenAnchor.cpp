#include "content/ScreenAnchor.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawSystem.h"
#include "engine/render/Renderer.h"

namespace deepcast {
namespace {

// Gives a renderer its own unlit copies of its materials, once.
void MakeUnlit(Renderer& renderer) {
  for (auto& material : renderer.materials) {
    if (!material || material->floats().contains(DrawSystem::kUnlitProperty)) continue;
    auto own = material->Clone();
    own->SetFloat(DrawSystem::kUnlitProperty, 1.0f);
    material = own;
  }
}

}  // namespace

template <class T>
bool ScreenAnchor::Found<T>::Kept(const SceneObject& object) const {
  return hierarchy == Transform::hierarchyVersion() && components == object.scene().engine().componentsVersion();
}

template <class T>
const std::vector<T*>& ScreenAnchor::Found<T>::Under(const SceneObject& object) {
  if (!Kept(object)) {
    items = object.GetComponentsInChildren<T>(true);
    hierarchy = Transform::hierarchyVersion();
    components = object.scene().engine().componentsVersion();
  }
  return items;
}

template <class T>
bool ScreenAnchor::Found<T>::Holds(const SceneObject& object) const {
  return !Kept(object) || items == object.GetComponentsInChildren<T>(true);
}

std::string ScreenAnchor::StaleFound() const {
  if (!renderers_.Holds(sceneObject())) return name() + ": the kept renderers under a screen anchor";
  if (!bodies_.Holds(sceneObject())) return name() + ": the kept bodies under a screen anchor";
  if (!colliders_.Holds(sceneObject())) return name() + ": the kept colliders under a screen anchor";
  return {};
}

std::string ScreenAnchorSystem::StaleCache() const {
  for (const Ref<ScreenAnchor>& a : anchors_) {
    if (!a) continue;
    if (std::string fault = a->StaleFound(); !fault.empty()) return fault;
  }
  return {};
}

void ScreenAnchor::Awake() { engine().System<ScreenAnchorSystem>().Add(*this); }

void ScreenAnchor::Follow() {
  const bool shown = slot && slot->sceneObject().activeInHierarchy();
  Camera* camera = Camera::main();
  if (shown && camera) {
    const Vector2 centre = slot->ScreenRect().center();
    transform().SetPositionAndRotation(camera->ScreenToWorldPoint(Vector3(centre.x, centre.y, distance)),
                                       camera->transform().rotation());
  }
  for (Renderer* r : renderers_.Under(sceneObject())) {
    MakeUnlit(*r);
    if (r->enabled() != shown) r->SetEnabled(shown);
  }
  for (Rigidbody* body : bodies_.Under(sceneObject())) {
    if (!body->isKinematic()) body->SetIsKinematic(true);
  }
  for (Collider* c : colliders_.Under(sceneObject())) {
    if (c->enabled()) c->SetEnabled(false);
  }
}

void ScreenAnchorSystem::OnLateUpdate() {
  std::erase_if(anchors_, [](const Ref<ScreenAnchor>& a) { return !a; });
  for (const Ref<ScreenAnchor>& a : anchors_) {
    if (a->isActiveAndEnabled()) a->Follow();
  }
}

}  // namespace deepcast
