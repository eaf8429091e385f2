/*
 * Builds the placeholder ads as small object trees: a canvas root that survives scene loads, with
 * rects, panels, images and labels beneath it. The builders use the current engine unchecked, so
 * CanShow has to have answered true first. Nothing here remembers what was built; the returned
 * root is the caller's only handle for removing the tree.
 */
#include "engine/clients/SandboxAdScreens.h"

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Panel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace deepcast::SandboxAdScreens {
namespace {

// A full-screen card covers the audio logo, and both cover the banner strip. The game's own
// canvases have to stay below 900 for the ads to lie on top.
constexpr int kCardOrder = 1000;
constexpr int kLogoOrder = 950;
constexpr int kBannerOrder = 900;

SceneObject* CanvasRoot(const std::string& name, int sortingOrder) {
  SceneObject* root = Engine::Current().activeScene().CreateObject(name);
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  DontDestroyOnLoad(root);
  return root;
}

// Goes through the parent's scene, not the active one: the root has been through DontDestroyOnLoad
// by then and need not be in the active scene any more.
RectTransform* Element(const std::string& name, SceneObject& parent, Vector2 size, Vector2 position) {
  SceneObject* o = parent.scene().CreateObject(name, &parent.transform());
  auto* rt = o->AddComponent<RectTransform>();
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(position);
  return rt;
}

Text* Label(const std::string& name, SceneObject& parent, const std::string& text, int fontSize, Vector2 size,
            Vector2 position) {
  auto* label = Element(name, parent, size, position)->sceneObject().AddComponent<Text>();
  label->text = text;
  label->fontSize = fontSize;
  // Lettering lets taps through, so a tap on the title counts as a tap on the card and one on
  // "Close" reaches its button.
  label->raycastTarget = false;
  return label;
}

}  // namespace

bool CanShow() {
  if (Application::isHeadless() || !Engine::HasCurrent()) return false;
  return !Engine::Current().FindObjectsOfType<Canvas>().empty();
}

// The whole card is one button and the close button is a child on top of it. Both callbacks are
// moved into the listeners, so whatever they capture has to stay valid for as long as the card
// exists.
SceneObject* CreateCard(const std::string& kind, std::function<void()> onTap, std::function<void()> onClose,
                        Ref<SceneObject>& closeButton) {
  SceneObject* root = CanvasRoot("Advertisement", kCardOrder);
  RectTransform* card = Element("AdCard", *root, {}, {});
  card->Stretch();
  card->sceneObject().AddComponent<Panel>()->color = Color(0.07f, 0.09f, 0.15f, 1.0f);
  card->sceneObject().AddComponent<Button>()->onClick.AddListener(std::move(onTap));
  Label("AdTitle", card->sceneObject(), "Advertisement", 96, {1000, 160}, {0, 320});
  Label("AdKind", card->sceneObject(), kind, 48, {1000, 100}, {0, 160});

  RectTransform* close = Element("AdClose", card->sceneObject(), {360, 140}, {0, -600});
  close->sceneObject().AddComponent<Image>()->color = Color(0.18f, 0.55f, 0.85f, 1.0f);
  close->sceneObject().AddComponent<Button>()->onClick.AddListener(std::move(onClose));
  // White on the blue button, with the usual dark outline: readable at a glance.
  Label("AdCloseLabel", close->sceneObject(), "Close", 56, {360, 140}, {});
  // Hiding the button object hides its label with it, so the caller brings up both with one
  // SetActive(true).
  close->sceneObject().SetActive(false);
  closeButton = &close->sceneObject();
  return root;
}

SceneObject* CreateBannerStrip() {
  SceneObject* root = CanvasRoot("AdBanner", kBannerOrder);
  // Width 0 is added to the span of the anchors, which run from 0 to 1 across, so the strip is as
  // wide as the canvas and 150 high.
  RectTransform* strip = Element("AdBannerStrip", *root, {0, 150}, {});
  strip->anchorMin = {0, 0};
  strip->anchorMax = {1, 0};
  strip->pivot = {0.5f, 0};
  // Set again because the anchors and pivot it is measured from have just changed.
  strip->SetAnchoredPosition({0, 0});
  auto* back = strip->sceneObject().AddComponent<Panel>();
  back->color = Color(0.95f, 0.85f, 0.3f, 1.0f);
  back->raycastTarget = false;  // a placeholder: the game's own controls stay reachable under it
  Text* label = Label("AdBannerLabel", strip->sceneObject(), "Ad - sandbox banner", 44, {1000, 150}, {});
  label->color = Color(0.15f, 0.12f, 0.05f, 1.0f);
  label->outline = false;  // dark text on the bright strip needs no dark outline
  return root;
}

// The anchor's value is read as a cell of a 3 by 3 grid, row by row from the top left, so the enum
// has to keep that order. Value 5 gives column 2, row 1, hence ax 1 and ay 0.5: the middle of the
// right edge, where a positive offsetX moves the logo left and a positive offsetY moves it up.
SceneObject* CreateAudioLogo(AudioAdLogoAnchor anchor, int offsetX, int offsetY, int size) {
  SceneObject* root = CanvasRoot("AudioAdLogo", kLogoOrder);
  const float side = static_cast<float>(size > 0 ? size : 64);
  RectTransform* logo = Element("AudioAdLogoImage", *root, {side, side}, {});
  const int index = static_cast<int>(anchor);
  const int column = index % 3, row = index / 3;
  const float ax = static_cast<float>(column) * 0.5f;      // left, centre, right
  const float ay = 1.0f - static_cast<float>(row) * 0.5f;  // top, middle, bottom
  // With the pivot equal to the anchor, the logo's own matching corner or edge sits on the anchor,
  // so at zero offsets it lies wholly inside the canvas.
  logo->anchorMin = logo->anchorMax = logo->pivot = {ax, ay};
  // Offsets point inwards: from a right edge to the left, from the top downwards.
  const float dx = ax > 0.75f ? -static_cast<float>(offsetX) : static_cast<float>(offsetX);
  const float dy = ay > 0.75f ? -static_cast<float>(offsetY) : static_cast<float>(offsetY);
  logo->SetAnchoredPosition({dx, dy});
  auto* image = logo->sceneObject().AddComponent<Image>();
  image->color = Color(0.2f, 0.75f, 0.95f, 1.0f);
  image->raycastTarget = false;
  // The lettering scales with the square: a side of 64 gives font size 25, the fraction being cut
  // off.
  Label("AudioAdLogoLabel", logo->sceneObject(), "AD", static_cast<int>(side * 0.4f), {side, side}, {});
  return root;
}

}  // namespace deepcast::SandboxAdScreens
