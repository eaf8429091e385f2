/*
 * Pins each active anchor behind its slot every late update, then settles the models under it. The
 * system drops dead anchors and calls Follow, which places the anchor, refreshes the lists in
 * found_ and walks them to set materials, visibility, bodies and colliders. Two caches carry over
 * between frames: found_, keyed on engine versions and a tree signature, and unlitMaterials_,
 * matched to the renderers by index. StaleCache recomputes what the caches claim and reports the
 * first mismatch without changing them.
 */
#include "content/ScreenAnchor.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawSystem.h"
#include "engine/render/Renderer.h"

namespace deepcast {
namespace {

// True when `seen` names the very materials of `now`, in order.
bool SameMaterials(const std::vector<std::weak_ptr<Material>>& seen,
                   const std::vector<std::shared_ptr<Material>>& now) {
  if (seen.size() != now.size()) return false;
  for (size_t i = 0; i < now.size(); ++i) {
    // owner_before compares control blocks, not addresses, so an expired entry never matches a new
    // material allocated at the same address. Two null entries do match.
    if (seen[i].owner_before(now[i]) || now[i].owner_before(seen[i])) return false;
  }
  return true;
}

// Gives a renderer its own unlit copies of its materials, once.
void MakeUnlit(Renderer& renderer) {
  for (auto& material : renderer.materials) {
    // Having the property at all marks a material as done, whatever its value. That keeps a second
    // pass from cloning a clone.
    if (!material || material->floats().contains(DrawSystem::kUnlitProperty)) continue;
    // Other renderers may share the material, so the property is set on a copy and only this
    // renderer's list is changed.
    auto own = material->Clone();
    own->SetFloat(DrawSystem::kUnlitProperty, 1.0f);
    material = own;
  }
}

}  // namespace

namespace {

// Every object of the tree, parents first, with its component version: what the lists depend on.
void Sign(const SceneObject& object, std::vector<std::pair<unsigned long long, unsigned long long>>& out) {
  out.emplace_back(object.instanceId(), object.componentsVersion());
  for (const Transform* child : object.transform().children()) Sign(child->sceneObject(), out);
}

}  // namespace

bool ScreenAnchor::Found::Kept(const SceneObject& object) const {
  // Before the first fill the lists are empty, so matching versions alone would not be enough.
  return filled && hierarchy == Transform::hierarchyVersion() &&
         components == object.scene().engine().componentsVersion();
}

void ScreenAnchor::Found::Refresh(const SceneObject& object) {
  if (Kept(object)) return;
  std::vector<std::pair<unsigned long long, unsigned long long>> now;
  now.reserve(signature.size());
  Sign(object, now);
  // When a fish joins the scene elsewhere the versions move, but this walk yields the same pairs,
  // so the three component searches are skipped.
  if (!filled || now != signature) {
    renderers = object.GetComponentsInChildren<Renderer>(true);
    bodies = object.GetComponentsInChildren<Rigidbody>(true);
    colliders = object.GetComponentsInChildren<Collider>(true);
    signature = std::move(now);
    filled = true;
  }
  // Recorded even when the signature was unchanged; otherwise the tree would be walked again on
  // every later frame.
  hierarchy = Transform::hierarchyVersion();
  components = object.scene().engine().componentsVersion();
}

std::string ScreenAnchor::Found::Stale(const SceneObject& object) const {
  // With the versions moved on, the next Refresh looks again anyway, so there is nothing to hold
  // the lists to yet.
  if (!Kept(object)) return {};
  std::vector<std::pair<unsigned long long, unsigned long long>> now;
  Sign(object, now);
  if (now != signature) return "the kept tree signature under a screen anchor";
  if (renderers != object.GetComponentsInChildren<Renderer>(true)) return "the kept renderers under a screen anchor";
  if (bodies != object.GetComponentsInChildren<Rigidbody>(true)) return "the kept bodies under a screen anchor";
  if (colliders != object.GetComponentsInChildren<Collider>(true)) return "the kept colliders under a screen anchor";
  return {};
}

std::string ScreenAnchor::StaleFound() const {
  if (std::string fault = found_.Stale(sceneObject()); !fault.empty()) return name() + ": " + fault;
  // A renderer whose materials are the ones last made unlit still draws them unlit.
  if (!found_.Kept(sceneObject())) return {};
  for (size_t i = 0; i < found_.renderers.size() && i < unlitMaterials_.size(); ++i) {
    // A list that differs from its record is left out, because the next Follow will make it unlit.
    if (!SameMaterials(unlitMaterials_[i], found_.renderers[i]->materials)) continue;
    for (const auto& material : found_.renderers[i]->materials) {
      if (material && !material->floats().contains(DrawSystem::kUnlitProperty))
        return name() + ": a material a screen anchor kept as unlit";
    }
  }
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
  // Without a slot the models count as hidden. The anchor then stays where it was, but the parts
  // under it are still settled below.
  const bool shown = slot && slot->sceneObject().activeInHierarchy();
  Camera* camera = shown ? Camera::main() : nullptr;
  if (camera) {
    const Vector2 centre = slot->ScreenRect().center();
    transform().SetPositionAndRotation(camera->ScreenToWorldPoint(Vector3(centre.x, centre.y, distance)),
                                       camera->transform().rotation());
  }
  found_.Refresh(sceneObject());
  const std::vector<Renderer*>& renderers = found_.renderers;
  // A change in count empties every record. The renderers are then looked at again, and those
  // already unlit keep their materials.
  if (unlitMaterials_.size() != renderers.size()) unlitMaterials_.assign(renderers.size(), {});
  for (size_t i = 0; i < renderers.size(); ++i) {
    Renderer* r = renderers[i];
    if (!SameMaterials(unlitMaterials_[i], r->materials)) {
      MakeUnlit(*r);
      // Recorded after MakeUnlit, since that call swaps clones into the list; recording the
      // earlier materials would cause a mismatch next frame.
      unlitMaterials_[i].assign(r->materials.begin(), r->materials.end());
    }
    if (r->enabled() != shown) r->SetEnabled(shown);
  }
  for (Rigidbody* body : found_.bodies) {
    if (!body->isKinematic()) body->SetIsKinematic(true);
  }
  for (Collider* c : found_.colliders) {
    if (c->enabled()) c->SetEnabled(false);
  }
}

void ScreenAnchorSystem::OnLateUpdate() {
  // Dead references go first, because the loop below dereferences each one without a test.
  std::erase_if(anchors_, [](const Ref<ScreenAnchor>& a) { return !a; });
  for (const Ref<ScreenAnchor>& a : anchors_) {
    if (a->isActiveAndEnabled()) a->Follow();
  }
}

}  // namespace deepcast
