// A screen anchor settles the models under it every frame, including models added, moved under
// it or given new parts after it has found its first ones.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/ScreenAnchor.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawSystem.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "tests/support/Harness.h"

namespace deepcast {
namespace {

// Each stage changes the tree in a different way, runs the frames and then looks at the same three
// parts. The stages build on one another, so the last check covers all three models at once.
TEST(ScreenAnchor, SettlesModelsThatArriveLater) {
  Screen::ResetForTesting();
  test::Harness h;
  SceneObject* eye = h.Create("Main Camera");
  eye->tag = "MainCamera";
  eye->AddComponent<Camera>();
  SceneObject* canvasObject = h.Create("Canvas");
  canvasObject->AddComponent<RectTransform>();
  canvasObject->AddComponent<Canvas>();
  SceneObject* slotObject = h.Create("Slot", &canvasObject->transform());
  RectTransform* slot = slotObject->AddComponent<RectTransform>();
  SceneObject* anchorObject = h.Create("Anchor");
  ScreenAnchor* anchor = anchorObject->AddComponent<ScreenAnchor>();
  anchor->slot = slot;

  // Builds a model with the three parts the anchor acts on, with no frame run in between, so the
  // anchor first meets it complete. A null parent leaves the model outside the anchor's tree.
  auto model = [&](const char* name, Transform* parent) {
    SceneObject* o = h.Create(name, parent);
    o->AddComponent<MeshRenderer>();
    o->AddComponent<Rigidbody>();
    o->AddComponent<SphereCollider>();
    return o;
  };
  // Settled means that physics is out of play, with the body kinematic and the collider off,
  // whether or not the model is shown. Only the renderer follows the slot, so its expected state
  // is passed in.
  auto expectSettled = [](SceneObject* o, bool shown, const char* when) {
    EXPECT_EQ(o->GetComponent<MeshRenderer>()->enabled(), shown) << when;
    EXPECT_TRUE(o->GetComponent<Rigidbody>()->isKinematic()) << when;
    EXPECT_FALSE(o->GetComponent<SphereCollider>()->enabled()) << when;
  };

  SceneObject* first = model("First", &anchorObject->transform());
  h.Frames(2);
  expectSettled(first, true, "first model");

  SceneObject* second = model("Second", nullptr);
  h.Frames(1);
  // A new model's collider starts enabled. This check makes the later disabled state evidence of
  // the anchor's work and not of a default.
  EXPECT_TRUE(second->GetComponent<SphereCollider>()->enabled()) << "not under the anchor yet";
  // The new parent is the first model, not the anchor itself, so the anchor has to look deeper
  // than its direct children.
  second->transform().SetParent(&first->transform());
  h.Frames(1);
  expectSettled(second, true, "moved under the anchor");

  // The object spends one frame under the anchor with no parts. When the parts arrive the parent
  // links don't change, so watching the hierarchy alone would miss them.
  SceneObject* third = h.Create("Third", &anchorObject->transform());
  h.Frames(1);
  third->AddComponent<MeshRenderer>();
  third->AddComponent<Rigidbody>();
  third->AddComponent<SphereCollider>();
  h.Frames(1);
  expectSettled(third, true, "parts added later");

  // Hiding the slot must turn off the renderers of all three models, however each one came under
  // the anchor, and must leave their physics settled.
  slotObject->SetActive(false);
  h.Frames(1);
  for (SceneObject* o : {first, second, third}) expectSettled(o, false, "slot hidden");
}

// The anchor keeps what it found and the materials it made unlit; what changes under it while
// objects come and go elsewhere is still seen, and what leaves it is let go.
TEST(ScreenAnchor, KeepsItsFindingsOnlyWhileItsOwnTreeStands) {
  Screen::ResetForTesting();
  test::Harness h;
  SceneObject* eye = h.Create("Main Camera");
  eye->tag = "MainCamera";
  eye->AddComponent<Camera>();
  SceneObject* canvasObject = h.Create("Canvas");
  canvasObject->AddComponent<RectTransform>();
  canvasObject->AddComponent<Canvas>();
  SceneObject* slotObject = h.Create("Slot", &canvasObject->transform());
  SceneObject* anchorObject = h.Create("Anchor");
  ScreenAnchor* anchor = anchorObject->AddComponent<ScreenAnchor>();
  anchor->slot = slotObject->AddComponent<RectTransform>();
  int made = 0;
  // Adds an unrelated object with a collider before each frame, so the scene as a whole keeps
  // changing while the anchor's tree may not. StaleFound must come back empty after each of those
  // frames. A failed ASSERT here leaves only the lambda, and the test body runs on.
  const auto frames = [&](int n) {
    for (int f = 0; f < n; ++f) {
      h.Create("Elsewhere" + std::to_string(made++))->AddComponent<SphereCollider>();
      h.Frames(1);
      ASSERT_EQ(anchor->StaleFound(), "");
    }
  };
  // Tests that the property is present, not what value it has. A renderer without a material
  // counts as not unlit.
  const auto unlit = [](const Renderer* r) {
    return r->sharedMaterial() && r->sharedMaterial()->floats().contains(DrawSystem::kUnlitProperty);
  };

  SceneObject* model = h.Create("Model", &anchorObject->transform());
  auto* look = model->AddComponent<MeshRenderer>();
  look->materials = {std::make_shared<Material>()};
  frames(2);
  ASSERT_TRUE(unlit(look));
  // Holding a reference keeps this material alive, so the pointer comparison below can't be fooled
  // by a new material at a reused address.
  const std::shared_ptr<Material> made1 = look->sharedMaterial();
  frames(2);
  EXPECT_EQ(look->sharedMaterial(), made1) << "an unlit material is not copied again";

  // The whole list is replaced by a fresh material that lacks the unlit property, so the anchor
  // can't rely on having handled this renderer before.
  look->materials = {std::make_shared<Material>()};
  frames(1);
  EXPECT_TRUE(unlit(look)) << "a new material is made unlit";

  model->AddComponent<SphereCollider>();
  frames(1);
  EXPECT_FALSE(model->GetComponent<SphereCollider>()->enabled()) << "a part added while others come elsewhere";

  model->transform().SetParent(nullptr);
  look->SetEnabled(true);
  // The anchor had switched the collider off, so it is put back on by hand once the model has
  // left. If the anchor still held the model, the next frames would switch it off again.
  model->GetComponent<SphereCollider>()->SetEnabled(true);
  frames(2);
  EXPECT_TRUE(look->enabled()) << "a model taken away is let go";
  EXPECT_TRUE(model->GetComponent<SphereCollider>()->enabled());

  model->transform().SetParent(&anchorObject->transform());
  // The renderer goes in the same step as the model comes back. The collider was left enabled
  // above, so finding it disabled shows that the anchor took the model up again without needing a
  // renderer.
  Destroy(look);
  frames(2);
  EXPECT_FALSE(model->GetComponent<SphereCollider>()->enabled()) << "back under the anchor, without its renderer";
}

}  // namespace
}  // namespace deepcast
