// A screen anchor settles the models under it every frame, including models added, moved under
// it or given new parts after it has found its first ones.
#include <gtest/gtest.h>

#include "content/ScreenAnchor.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "tests/support/Harness.h"

namespace deepcast {
namespace {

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

  auto model = [&](const char* name, Transform* parent) {
    SceneObject* o = h.Create(name, parent);
    o->AddComponent<MeshRenderer>();
    o->AddComponent<Rigidbody>();
    o->AddComponent<SphereCollider>();
    return o;
  };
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
  EXPECT_TRUE(second->GetComponent<SphereCollider>()->enabled()) << "not under the anchor yet";
  second->transform().SetParent(&first->transform());
  h.Frames(1);
  expectSettled(second, true, "moved under the anchor");

  SceneObject* third = h.Create("Third", &anchorObject->transform());
  h.Frames(1);
  third->AddComponent<MeshRenderer>();
  third->AddComponent<Rigidbody>();
  third->AddComponent<SphereCollider>();
  h.Frames(1);
  expectSettled(third, true, "parts added later");

  slotObject->SetActive(false);
  h.Frames(1);
  for (SceneObject* o : {first, second, third}) expectSettled(o, false, "slot hidden");
}

}  // namespace
}  // namespace deepcast
