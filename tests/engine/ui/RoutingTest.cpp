/*
 * Feeds pointer events through the input queue, one engine tick each, and checks which element
 * answers. The hit goes to the topmost target, by canvas sorting order and by draw order within a
 * canvas, and a parent may handle it. A press fixes who receives the release, and a click needs
 * both to land on the same element. Elements are placed from the canvas middle with y up, while
 * pointers are in screen pixels with y down.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace deepcast::testing {
namespace {

using Type = PointerEvent::Type;
using Strings = std::vector<std::string>;
constexpr Vector2 kCentre{540, 960};

class UIRouting : public UiTest {};

TEST_F(UIRouting, PanelDrawnLaterCoversTheButtonDrawnEarlierDoesNot) {
  for (bool panelLater : {true, false}) {
    engine.ResetActiveScene();
    // The reset drops the fixture's canvas, and Element and FullScreen parent to canvasObject, so
    // it has to point at the new canvas before anything is added.
    canvasObject = engine.activeScene().CreateObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    RectTransform* panel = nullptr;
    if (!panelLater) panel = FullScreen("Panel");
    RectTransform* button = Element("Button", {300, 120});
    button->sceneObject().AddComponent<Image>();
    int clicks = 0;
    button->sceneObject().AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    if (panelLater) panel = FullScreen("Panel");
    panel->sceneObject().AddComponent<Panel>();

    Tap(kCentre);
    EXPECT_EQ(clicks, panelLater ? 0 : 1) << "panel drawn " << (panelLater ? "later" : "earlier");
  }
}

TEST_F(UIRouting, UpGoesToTheDownTargetAndClicksOnlyWhenItLandsThere) {
  PointerLog* a = Listen(Element("A", {200, 200}, {-300, 0}));
  PointerLog* b = Listen(Element("B", {200, 200}, {300, 0}));

  Pointer(Type::Down, {240, 960}, 3);  // on A
  Pointer(Type::Up, {840, 960}, 3);    // released over B
  EXPECT_EQ(log, (Strings{"down A", "up A"}));
  // The log holds only names, so the details come from the last event A received, the release: its
  // position and hit object belong to B, while the press position and pressed object still belong
  // to the down on A.
  EXPECT_EQ(a->last.position, Vector2(840, 960));
  EXPECT_EQ(a->last.pressPosition, Vector2(240, 960));
  EXPECT_EQ(a->last.pointerId, 3);
  EXPECT_EQ(a->last.pointerPress, &a->sceneObject());
  EXPECT_EQ(a->last.hitObject, &b->sceneObject());

  log.clear();
  Pointer(Type::Down, {840, 960});
  // B spans x 740 to 940, so this small move stays on it and the release still makes a click.
  Pointer(Type::Move, {850, 970});
  Pointer(Type::Up, {850, 970});
  EXPECT_EQ(log, (Strings{"down B", "up B", "click B"}));

  log.clear();
  Pointer(Type::Down, kCentre);  // between the two: nothing is under it
  // Over A, but a release without a down target is delivered to nobody, not to whatever lies under
  // it.
  Pointer(Type::Up, {240, 960});
  EXPECT_TRUE(log.empty());
}

TEST_F(UIRouting, HandlerIsFoundUpTheParentsOfTheGraphicHit) {
  RectTransform* button = Element("Button", {400, 200});
  Listen(button);
  RectTransform* label = Element("Label", {400, 200}, {}, &button->sceneObject());
  // The text covers the whole button and is hit first, but it has no handler, so the search climbs
  // to the button.
  label->sceneObject().AddComponent<Text>()->text = "TAP";

  Tap(kCentre);
  EXPECT_EQ(log, (Strings{"down Button", "up Button", "click Button"}));
}

TEST_F(UIRouting, HigherSortingOrderIsHitFirstWhatEverWasMadeFirst) {
  Listen(FullScreen("Low"));
  SceneObject* top = engine.activeScene().CreateObject("TopCanvas");
  top->AddComponent<Canvas>()->sortingOrder = 5;
  Listen(FullScreen("High", top));
  canvas->sortingOrder = 1;

  Tap(kCentre);
  EXPECT_EQ(log, (Strings{"down High", "up High", "click High"}));
}

TEST_F(UIRouting, InactiveDisabledAndNonTargetGraphicsLetThePointerThrough) {
  Listen(FullScreen("Below"));
  SceneObject* inactive = &FullScreen("Inactive")->sceneObject();
  // This and the next two images are later siblings of Below and fill the screen, so one that
  // still took hits would leave the log empty.
  inactive->AddComponent<Image>();
  inactive->SetActive(false);
  FullScreen("Disabled")->sceneObject().AddComponent<Image>()->SetEnabled(false);
  FullScreen("NotTarget")->sceneObject().AddComponent<Image>()->raycastTarget = false;

  Tap(kCentre);
  EXPECT_EQ(log, (Strings{"down Below", "up Below", "click Below"}));
}

TEST_F(UIRouting, CanvasGroupAlphaMultipliesAndNonBlockingGroupLetsClicksThrough) {
  int clicks = 0;
  RectTransform* button = Element("Button", {300, 120});
  button->sceneObject().AddComponent<Image>();
  button->sceneObject().AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });

  RectTransform* cover = FullScreen("Cover");
  auto* outer = cover->sceneObject().AddComponent<CanvasGroup>();
  outer->alpha = 0.5f;
  RectTransform* card = FullScreen("Card", &cover->sceneObject());
  card->sceneObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
  auto* image = card->sceneObject().AddComponent<Image>();
  image->color.a = 0.8f;
  // 0.8 of its own × 0.5 from Card × 0.5 from Cover.
  EXPECT_FLOAT_EQ(image->EffectiveAlpha(), 0.2f);

  Tap(kCentre);
  EXPECT_EQ(clicks, 0);
  // Set on the outer group alone, this also lets taps through Card's image, although Card's own
  // group is left unchanged.
  outer->blocksRaycasts = false;
  Tap(kCentre);
  EXPECT_EQ(clicks, 1);
  // A group that stops interaction keeps the button from clicking even when it is hit.
  button->sceneObject().AddComponent<CanvasGroup>()->interactable = false;
  Tap(kCentre);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UIRouting, ScriptHelpersSpeakReferenceCanvasPoints) {
  Screen::SetSize(540, 960);  // the desktop window: half the reference size
  RectTransform* button = Element("UpgradeButton", {200, 100}, {0, -700});
  int clicks = 0;
  button->sceneObject().AddComponent<Image>();
  button->sceneObject().AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  // Switched off before the search, to show that a lookup by name finds inactive objects too.
  button->sceneObject().SetActive(false);

  SceneObject* found = UISystem::FindInterfaceObject("UpgradeButton");
  ASSERT_EQ(found, &button->sceneObject());
  EXPECT_EQ(UISystem::FindInterfaceObject("NoSuchThing"), nullptr);
  found->SetActive(true);

  const Vector2 centre = UISystem::CanvasCentreOf(*found);
  EXPECT_NEAR(centre.x, 540, 1e-3);
  EXPECT_NEAR(centre.y, 1660, 1e-3);  // 700 below the middle, y down
  // Canvas points become pixels at scale 0.5, so 1660 turns into 830; Tap needs the pixel value.
  const Vector2 screen = UISystem::CanvasToScreenPoint(centre);
  EXPECT_NEAR(screen.x, 270, 1e-3);
  EXPECT_NEAR(screen.y, 830, 1e-3);
  Tap(screen);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace deepcast::testing
