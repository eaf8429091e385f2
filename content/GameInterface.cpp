// The game scene's interface on the 1080 x 1920 portrait canvas (canvas units, y up). Later
// siblings are drawn over earlier ones and take the pointer first: the touch field lies at the
// bottom, the full-screen tap-to-start control over it, and every button above both, so a tap
// on a button never starts a round.
//
// The canvas expands (CanvasScaleMode::Expand): the whole 1080 x 1920 reference is on every
// screen, a long phone gets more canvas above and below, a tablet or a landscape window more at
// the sides. The heads-up display lives in a safe area and is pinned to its edges and corners,
// so it spreads with the screen: money top left, the challenge card at the top (a little right
// of the middle, leaving the money room for six digits), the catch-log button's place and the
// gear top right, the upgrade button bottom centre, the version bottom left, the cross-promotion
// tile framed at the right above the tap prompt. Every label fits its box (TextLayout).
#include "content/GameSceneBuilder.h"
#include "content/InterfaceLayout.h"
#include "content/Layers.h"
#include "content/SceneCues.h"
#include "content/ScreenAnchor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Panel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "game/round/FishingLogic.h"
#include "game/round/FixedTouchField.h"
#include "services/crosspromo/CPButton.h"

namespace deepcast {
namespace {

constexpr Vector2 kCentre{0.5f, 0.5f}, kTop{0.5f, 1.0f}, kBottom{0.5f, 0.0f};
constexpr Vector2 kTopLeft{0.0f, 1.0f}, kTopRight{1.0f, 1.0f}, kRight{1.0f, 0.5f}, kBottomLeft{0.0f, 0.0f};
constexpr Color kCard{0.07f, 0.12f, 0.22f, 0.94f};
constexpr Color kButton{0.98f, 0.6f, 0.14f, 1.0f};
constexpr Color kAccent{0.18f, 0.55f, 0.85f, 1.0f};

using Layout::Pin;

// The top bar: the card sits a little right of the middle so the money has room for six digits.
constexpr float kTopBarHeight = 230;
constexpr float kCardWidth = 380;
constexpr float kCardShift = 60;

Image* Picture(RectTransform* rt, const std::string& sprite, const Color& color, bool catchesPointers = false) {
  auto* image = rt->sceneObject().AddComponent<Image>();
  image->sprite = sprite;
  image->color = color;
  image->raycastTarget = catchesPointers;
  return image;
}

}  // namespace

InterfaceParts GameSceneBuilder::BuildInterface(const WorldParts& world) {
  InterfaceParts ui;
  SceneObject* canvasObject = Make("Canvas", {}, nullptr, Layers::kInterface);
  canvasObject->AddComponent<RectTransform>();
  ui.canvas = canvasObject->AddComponent<Canvas>();
  ui.canvas->scaleMode = CanvasScaleMode::Expand;
  Transform& root = canvasObject->transform();

  RectTransform* field = Element("TouchField", root, {});
  field->Stretch();
  Picture(field, "", Color(0, 0, 0, 0), true);
  ui.touch = field->sceneObject().AddComponent<FixedTouchField>();
  ui.joystickArea = Element("JoystickArea", root, {});
  ui.joystickArea->Stretch();
  RectTransform* disc = Element("JoystickBackground", ui.joystickArea->transform(), {260, 260});
  Picture(disc, "circle", Color(1, 1, 1, 0.22f));
  RectTransform* knob = Element("JoystickHandle", ui.joystickArea->transform(), {110, 110});
  Picture(knob, "circle", Color(1, 1, 1, 0.6f));
  ui.joystickBackground = &disc->sceneObject();
  ui.joystickHandle = &knob->sceneObject();
  ui.joystickBackground->SetActive(false);
  ui.joystickHandle->SetActive(false);

  // The tap-to-start control: one full-screen object that the tap hides and the reload shows.
  RectTransform* start = Element("StartButton", root, {});
  start->Stretch();
  Picture(start, "", Color(0, 0, 0, 0), true);
  ui.startButton = start->sceneObject().AddComponent<Button>();
  Text* tap = Label("TapToStartText", start->transform(), "TAP TO START", 88, {900, 140}, kBottom, {0, 640});
  tap->sceneObject().AddComponent<TextPulse>()->graphic = tap;
  ui.tapText = &tap->sceneObject();

  // The heads-up display keeps clear of the screen's edges, notches and corners.
  RectTransform* safe = Element("SafeArea", root, {});
  safe->sceneObject().AddComponent<SafeArea>()->Apply();
  Transform& hud = safe->transform();

  BuildRoundPrompts(hud, ui);
  BuildTopBar(hud, ui);

  ui.upgradeButton = MakeButton("UpgradeButton", hud, "UPGRADE", {440, 150}, kBottom, {}, kButton);
  Pin(*ui.upgradeButton->GetComponent<RectTransform>(), Layout::kBottom, {0, 110}, {440, 150});

  // The cross-promotion tile: a framed clip with its caption, at the right edge above the tap
  // prompt, shown only on the idle screen with no panel open (IdleOnly fades it out otherwise;
  // the button stays enabled, so its clip keeps the button's own play and stop rules).
  RectTransform* cpRt = Element("CPButton", hud, {});
  Pin(*cpRt, Layout::kBottomRight, {0, 760}, {220, 420});
  SceneObject* cp = &cpRt->sceneObject();
  Picture(cpRt, "card", Color(0.86f, 0.92f, 1.0f, 0.95f), true);
  RectTransform* inner = Element("CPFrame", cp->transform(), {});
  Layout::Fill(*inner, {6, 6, 6, 6});
  Picture(inner, "card", Color(0.06f, 0.09f, 0.16f, 1.0f));
  RectTransform* screen = Element("CPVideo", inner->transform(), {});
  Pin(*screen, Layout::kTop, {0, 10}, {188, 334});
  auto* player = screen->sceneObject().AddComponent<VideoPlayer>();
  player->isLooping = true;
  Text* caption = Label("CPButtonCaption", inner->transform(), "MORE GAMES", 30, {});
  Pin(*caption->GetComponent<RectTransform>(), Layout::kBottom, {0, 6}, {196, 50});
  ui.cpButton = cp->AddComponent<Button>();
  cp->AddComponent<CPButton>()->_vp = player;
  auto* idle = cp->AddComponent<IdleOnly>();
  idle->group = cp->AddComponent<CanvasGroup>();
  idle->idleScreen = ui.startButton ? &ui.startButton->sceneObject() : nullptr;

  ui.versionText = Label("VersionText", hud, "", 30, {});
  Pin(*ui.versionText->GetComponent<RectTransform>(), Layout::kBottomLeft, {0, 0}, {420, 50});
  ui.versionText->alignment = TextAnchor::MiddleLeft;

  // The "+price" labels float up from here at the sale.
  ui.moneyLabels = &Element("MoneyLabels", root, {10, 10}, kCentre, {0, 420})->transform();
  ui.moneyLabel = &Element("MoneyLabel", world.templates->transform(), {260, 90})->sceneObject();
  Text* money = ui.moneyLabel->AddComponent<Text>();
  money->fontSize = 64;
  money->color = Color(1.0f, 0.88f, 0.3f, 1);
  money->raycastTarget = false;
  ui.moneyLabel->AddComponent<FloatingLabel>();

  BuildUpgradePanel(root, ui);
  BuildSettingPanel(root, ui);
  BuildSuccessPanel(root, ui);
  // Any open panel hides the tile.
  for (SceneObject* panel : {ui.upgradePanel, ui.settingPanel, ui.successPanel}) {
    if (panel) idle->panels.emplace_back(panel);
  }

  // The models the interface shows stand in the world behind their slots.
  auto anchor = [&](const std::string& name, RectTransform* slot) {
    auto* a = Make(name)->AddComponent<ScreenAnchor>();
    a->slot = slot;
    return &a->transform();
  };
  ui.challengeAnchor = anchor("ChallengeModelAnchor", ui.challengeSlot);
  ui.successAnchor = anchor("SuccessModelAnchor", ui.successSlot);
  return ui;
}

void GameSceneBuilder::BuildRoundPrompts(Transform& root, InterfaceParts& ui) {
  // Under the top bar: the depth in large type, the catch count under it.
  ui.depthText = Label("DepthText", root, "0 M", 120, {});
  Pin(*ui.depthText->GetComponent<RectTransform>(), Layout::kTop, {0, 250}, {700, 160});
  ui.depthText->sceneObject().SetActive(false);
  ui.hookedCount = Label("HookedCountText", root, "", 64, {});
  Pin(*ui.hookedCount->GetComponent<RectTransform>(), Layout::kTop, {0, 420}, {600, 96});

  RectTransform* pull = Element("TouchToPullButton", root, {560, 320}, kCentre, {0, -360});
  RectTransform* icon = Element("TouchToPullIcon", pull->transform(), {170, 170}, kCentre, {0, 60});
  Picture(icon, "finger", Color::white());
  ui.touchToPullIcon = &icon->sceneObject();
  Label("TouchToPullText", pull->transform(), "HOLD TO REEL", 68, {560, 100}, kCentre, {0, -90});
  ui.touchToPull = &pull->sceneObject();
  ui.touchToPull->SetActive(false);

  // The catch bar, shown a second after the logic's Catch(); hidden until then.
  RectTransform* bar = Element("CatchSlider", root, {600, 60}, kCentre, {0, -600});
  Picture(bar, "", Color(0.07f, 0.12f, 0.22f, 0.85f));
  ui.catchSlider = bar->sceneObject().AddComponent<Slider>();
  RectTransform* marker = Element("CatchSliderHandle", bar->transform(), {40, 80});
  Picture(marker, "", kButton);
  ui.catchSlider->handleRect = marker;
  bar->sceneObject().SetActive(false);

  // Kept beside the line's end-depth marker while the hook sinks; its height follows the marker.
  ui.maxDepthText = Label("MaxDepthText", root, "", 40, {320, 60}, kBottomLeft, {190, 0});
  ui.maxDepthText->color = Color(0.8f, 0.93f, 1.0f, 0.9f);
  ui.maxDepthText->sceneObject().SetActive(false);

  // The reel-in cue: chevrons from the hook up the line towards the rod tip; the sea's
  // atmosphere places and animates them every drawn frame.
  RectTransform* arrow = Element("ReelArrow", root, {10, 10}, kCentre, {0, 260});
  for (int i = 0; i < 3; ++i) {
    Picture(
        Element("ReelChevron" + std::to_string(i + 1), arrow->transform(), {120, 80}, kCentre, {0, 110.0f + 70.0f * i}),
        "chevron", Color(1.0f, 0.93f, 0.55f, 1));
  }
  ui.arrow = &arrow->sceneObject();
  ui.arrow->SetActive(false);
}

void GameSceneBuilder::BuildTopBar(Transform& root, InterfaceParts& ui) {
  // Across the top of the safe area, spreading with the screen's width.
  RectTransform* bar = Element("TopBar", root, {});
  Layout::SpanWidth(*bar, Layout::kTop, 0, kTopBarHeight, 0, 0);
  ui.topBar = &bar->sceneObject();
  RectTransform* coin = Element("MoneyIcon", bar->transform(), {});
  Pin(*coin, Layout::kTopLeft, {0, 10}, {90, 90});
  Picture(coin, "coin", Color::white());
  // From beside the coin to just short of the card, whatever the width: six digits fit at 64.
  ui.moneyText = Label("MoneyText", bar->transform(), "0", 64, {});
  Layout::Edges(*ui.moneyText->GetComponent<RectTransform>(), {0, 1}, {0.5f, 1}, {104, -110},
                {kCardShift - 0.5f * kCardWidth - 14, 0}, {0, 0.5f});
  ui.moneyText->alignment = TextAnchor::MiddleLeft;
  ui.moneyText->minFontSize = 40;

  RectTransform* card = Element("ChallengeCard", bar->transform(), {});
  Pin(*card, Layout::kTop, {kCardShift, 0}, {kCardWidth, 210});
  Picture(card, "card", Color(0.03f, 0.07f, 0.15f, 0.55f));
  ui.challengeCard = &card->sceneObject();
  ui.challengeSlot = Element("ChallengeModelSlot", card->transform(), {190, 170}, kCentre, {-92, 0});
  ui.catchAnyImage = &Element("CatchAnyTargetImage", card->transform(), {150, 110}, kCentre, {-92, 0})->sceneObject();
  Picture(ui.catchAnyImage->GetComponent<RectTransform>(), "fish", Color(1.0f, 0.85f, 0.4f, 1));
  ui.catchAnyImage->SetActive(false);
  ui.challengeText = Label("ChallengeText", card->transform(), "", 56, {190, 120}, kCentre, {92, 0});

  // The gear in the corner; the catch log's book goes in the place just left of it
  // (InterfaceLayout::kCollectionButton), clear of the card.
  ui.settingButton = MakeButton("SettingButton", bar->transform(), "", {}, kTopRight, {}, Color::white());
  Pin(*ui.settingButton->GetComponent<RectTransform>(), Layout::kTopRight, {0, 0}, {120, 120});
  ui.settingButton->GetComponent<Image>()->sprite = "gear";
}

void GameSceneBuilder::BuildUpgradePanel(Transform& root, InterfaceParts& ui) {
  RectTransform* sheet = Element("UpgradePanel", root, {1080, 760}, kBottom, {0, 380});
  sheet->sceneObject().AddComponent<Panel>()->color = kCard;
  ui.upgradePanel = &sheet->sceneObject();
  Label("UpgradeTitle", sheet->transform(), "UPGRADES", 64, {600, 100}, kTop, {0, -70});
  const char* names[] = {"Line", "Count", "Speed"};
  const char* captions[] = {"LINE", "HOOK", "REEL"};
  for (int i = 0; i < 3; ++i) {
    const std::string name = names[i];
    RectTransform* cardRt = Element(name + "UpgradeButton", sheet->transform(), {320, 520}, kCentre,
                                    {-350.0f + 350.0f * static_cast<float>(i), -60});
    cardRt->sceneObject().AddComponent<Image>()->color = Color(0.16f, 0.26f, 0.42f, 1);
    ui.upgradeCards[i] = cardRt->sceneObject().AddComponent<Button>();
    Transform& card = cardRt->transform();
    Label(name + "UpgradeName", card, captions[i], 60, {300, 90}, kTop, {0, -70});
    ui.levelTexts[i] = Label(name + "LevelText", card, "LV. 0", 52, {300, 80}, kCentre, {0, 40});
    ui.effectTexts[i] = Label(name + "EffectText", card, "", 40, {300, 70}, kCentre, {0, -55});
    ui.effectTexts[i]->color = Color(1.0f, 0.88f, 0.45f, 1);
    RectTransform* coin = Element(name + "PriceIcon", card, {70, 70}, kBottom, {-90, 90});
    Picture(coin, "coin", Color::white());
    ui.priceIcons[i] = &coin->sceneObject();
    ui.priceTexts[i] = Label(name + "PriceText", card, "0", 52, {200, 80}, kBottom, {40, 90});
    RectTransform* cover = Element(name + "Cover", card, {});
    cover->Stretch();
    Picture(cover, "", Color(0.25f, 0.25f, 0.28f, 0.7f));
    ui.covers[i] = &cover->sceneObject();
  }
  ui.upgradePanel->SetActive(false);
  ui.closeUpgradeButton = MakeButton("CloseUpgradeButton", root, "CLOSE", {320, 120}, kBottom, {0, 830}, kAccent);
  ui.closeUpgradeButton->sceneObject().SetActive(false);
}

void GameSceneBuilder::BuildSettingPanel(Transform& root, InterfaceParts& ui) {
  RectTransform* panel = Element("SettingPanel", root, {780, 680}, kCentre, {0, 120});
  panel->sceneObject().AddComponent<Panel>()->color = kCard;
  ui.settingPanel = &panel->sceneObject();
  Label("SettingTitle", panel->transform(), "SETTINGS", 64, {600, 100}, kTop, {0, -70});
  auto toggle = [&](const std::string& name, const std::string& caption, float y, Text*& handleText) {
    Label(name + "Label", panel->transform(), caption, 52, {300, 90}, kCentre, {-190, y})->alignment =
        TextAnchor::MiddleLeft;
    RectTransform* track = Element(name + "Slider", panel->transform(), {300, 100}, kCentre, {170, y});
    Picture(track, "", Color(0.2f, 0.3f, 0.45f, 1), true);
    auto* slider = track->sceneObject().AddComponent<Slider>();
    slider->wholeNumbers = true;
    slider->SetValueWithoutNotify(1.0f);
    RectTransform* handle = Element(name + "Handle", track->transform(), {150, 100});
    Picture(handle, "", kButton);
    slider->handleRect = handle;
    handleText = Label(name + "HandleText", handle->transform(), "ON", 44, {150, 100});
    return slider;
  };
  ui.soundSlider = toggle("Sound", "SOUND", 100, ui.soundHandle);
  ui.hapticSlider = toggle("Haptic", "VIBRATION", -60, ui.hapticHandle);
  ui.settingCloseButton =
      MakeButton("SettingCloseButton", panel->transform(), "CLOSE", {300, 110}, kBottom, {0, 90}, kAccent);
  ui.settingPanel->SetActive(false);
}

void GameSceneBuilder::BuildSuccessPanel(Transform& root, InterfaceParts& ui) {
  // Open in the middle: the target's model shows through there from the world behind.
  RectTransform* panel = Element("ChallengeSuccessPanel", root, {800, 940}, kCentre, {0, 60});
  ui.successPanel = &panel->sceneObject();
  RectTransform* header = Element("SuccessHeader", panel->transform(), {800, 190}, kTop, {0, -95});
  Picture(header, "", kCard);
  Label("SuccessTitle", header->transform(), "STAGE CLEAR!", 80, {760, 150});
  ui.successSlot = Element("SuccessModelSlot", panel->transform(), {420, 300}, kCentre, {0, 110});
  ui.successCatchAnyImage =
      &Element("SuccessCatchAnyImage", panel->transform(), {320, 240}, kCentre, {0, 110})->sceneObject();
  Picture(ui.successCatchAnyImage->GetComponent<RectTransform>(), "fish", Color(1.0f, 0.85f, 0.4f, 1));
  ui.successCatchAnyImage->SetActive(false);
  RectTransform* footer = Element("SuccessFooter", panel->transform(), {800, 400}, kBottom, {0, 200});
  Picture(footer, "", kCard);
  Picture(Element("RewardIcon", footer->transform(), {90, 90}, kCentre, {-170, 90}), "coin", Color::white());
  ui.rewardText = Label("RewardText", footer->transform(), "+0", 84, {360, 120}, kCentre, {40, 90});
  ui.successCloseButton =
      MakeButton("SuccessCloseButton", footer->transform(), "CLAIM", {380, 130}, kCentre, {0, -80}, kButton);
  ui.tapToContinue =
      &Label("TapToContinueText", footer->transform(), "TAP CLAIM TO CONTINUE", 30, {600, 50}, kBottom, {0, 30})
           ->sceneObject();
  ui.successPanel->SetActive(false);
}

}  // namespace deepcast
