// The game scene's interface on the 1080 x 1920 portrait canvas (canvas units, y up). Later
// siblings are drawn over earlier ones and take the pointer first: the touch field lies at the
// bottom, the full-screen tap-to-start control over it, and every button above both, so a tap
// on a button never starts a round.
#include "content/GameSceneBuilder.h"
#include "content/Layers.h"
#include "content/SceneCues.h"
#include "content/ScreenAnchor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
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

Image* Picture(RectTransform* rt, const std::string& sprite, const Color& color, bool catchesPointers = false) {
  auto* image = rt->sceneObject().AddComponent<Image>();
  image->sprite = sprite;
  image->color = color;
  image->raycastTarget = catchesPointers;
  return image;
}

}  // namespace

void GameSceneBuilder::BuildInterface() {
  SceneObject* canvasObject = Make("Canvas", {}, nullptr, Layers::kInterface);
  canvasObject->AddComponent<RectTransform>();
  canvas_ = canvasObject->AddComponent<Canvas>();
  Transform& root = canvasObject->transform();

  RectTransform* field = Element("TouchField", root, {});
  field->Stretch();
  Picture(field, "", Color(0, 0, 0, 0), true);
  touch_ = field->sceneObject().AddComponent<FixedTouchField>();
  joystickArea_ = Element("JoystickArea", root, {});
  joystickArea_->Stretch();
  RectTransform* disc = Element("JoystickBackground", joystickArea_->transform(), {260, 260});
  Picture(disc, "circle", Color(1, 1, 1, 0.22f));
  RectTransform* knob = Element("JoystickHandle", joystickArea_->transform(), {110, 110});
  Picture(knob, "circle", Color(1, 1, 1, 0.6f));
  joystickBackground_ = &disc->sceneObject();
  joystickHandle_ = &knob->sceneObject();
  joystickBackground_->SetActive(false);
  joystickHandle_->SetActive(false);

  // The tap-to-start control: one full-screen object that the tap hides and the reload shows.
  RectTransform* start = Element("StartButton", root, {});
  start->Stretch();
  Picture(start, "", Color(0, 0, 0, 0), true);
  startButton_ = start->sceneObject().AddComponent<Button>();
  Text* tap = Label("TapToStartText", start->transform(), "TAP TO START", 88, {900, 140}, kBottom, {0, 640});
  tap->sceneObject().AddComponent<TextPulse>()->graphic = tap;
  tapText_ = &tap->sceneObject();

  BuildRoundPrompts(root);
  BuildTopBar(root);

  upgradeButton_ = MakeButton("UpgradeButton", root, "UPGRADE", {440, 150}, kBottom, {0, 190}, kButton);
  SceneObject* cp = &Element("CPButton", root, {180, 320}, kRight, {-120, -160})->sceneObject();
  cp->AddComponent<Image>()->color = Color(0.1f, 0.1f, 0.14f, 0.9f);
  cp->AddComponent<VideoPlayer>()->isLooping = true;
  cpButton_ = cp->AddComponent<Button>();
  cp->AddComponent<CPButton>();
  Label("CPButtonCaption", cp->transform(), "MORE GAMES", 26, {180, 40}, kBottom, {0, -24});
  versionText_ = Label("VersionText", root, "", 30, {420, 50}, kBottomLeft, {230, 40});
  versionText_->alignment = TextAnchor::MiddleLeft;

  // The "+price" labels float up from here at the sale.
  moneyLabels_ = &Element("MoneyLabels", root, {10, 10}, kCentre, {0, 420})->transform();
  moneyLabel_ = &Element("MoneyLabel", templates_->transform(), {260, 90})->sceneObject();
  Text* money = moneyLabel_->AddComponent<Text>();
  money->fontSize = 64;
  money->color = Color(1.0f, 0.88f, 0.3f, 1);
  money->raycastTarget = false;
  moneyLabel_->AddComponent<FloatingLabel>();

  BuildUpgradePanel(root);
  BuildSettingPanel(root);
  BuildSuccessPanel(root);

  // The models the interface shows stand in the world behind their slots.
  auto anchor = [&](const std::string& name, RectTransform* slot) {
    auto* a = Make(name)->AddComponent<ScreenAnchor>();
    a->slot = slot;
    return &a->transform();
  };
  challengeAnchor_ = anchor("ChallengeModelAnchor", challengeSlot_);
  successAnchor_ = anchor("SuccessModelAnchor", successSlot_);
}

void GameSceneBuilder::BuildRoundPrompts(Transform& root) {
  depthText_ = Label("DepthText", root, "0 M", 120, {700, 160}, kTop, {0, -360});
  depthText_->sceneObject().SetActive(false);
  hookedCount_ = Label("HookedCountText", root, "", 64, {600, 100}, kTop, {0, -470});

  RectTransform* pull = Element("TouchToPullButton", root, {560, 320}, kCentre, {0, -360});
  Picture(Element("TouchToPullIcon", pull->transform(), {170, 170}, kCentre, {0, 60}), "finger", Color::white());
  Label("TouchToPullText", pull->transform(), "HOLD TO REEL", 68, {560, 100}, kCentre, {0, -90});
  touchToPull_ = &pull->sceneObject();
  touchToPull_->SetActive(false);

  // The reel-in cue: chevrons from the hook up the line towards the rod tip; the sea's
  // atmosphere places and animates them every drawn frame.
  RectTransform* arrow = Element("ReelArrow", root, {10, 10}, kCentre, {0, 260});
  for (int i = 0; i < 3; ++i) {
    reelChevrons_.push_back(
        Picture(Element("ReelChevron" + std::to_string(i + 1), arrow->transform(), {120, 80}, kCentre, {0, 110.0f + 70.0f * i}),
                "chevron", Color(1.0f, 0.93f, 0.55f, 1)));
  }
  arrow_ = &arrow->sceneObject();
  arrow_->SetActive(false);
}

void GameSceneBuilder::BuildTopBar(Transform& root) {
  RectTransform* bar = Element("TopBar", root, {1080, 300}, kTop, {0, -150});
  topBar_ = &bar->sceneObject();
  Picture(Element("MoneyIcon", bar->transform(), {90, 90}, kTopLeft, {80, -90}), "coin", Color::white());
  moneyText_ = Label("MoneyText", bar->transform(), "0", 64, {340, 100}, kTopLeft, {310, -90});
  moneyText_->alignment = TextAnchor::MiddleLeft;

  RectTransform* card = Element("ChallengeCard", bar->transform(), {470, 220}, kTop, {0, -150});
  Picture(card, "", Color(0.05f, 0.1f, 0.2f, 0.3f));
  challengeCard_ = &card->sceneObject();
  challengeSlot_ = Element("ChallengeModelSlot", card->transform(), {230, 180}, kCentre, {-105, 0});
  catchAnyImage_ = &Element("CatchAnyTargetImage", card->transform(), {160, 120}, kCentre, {-105, 0})->sceneObject();
  Picture(catchAnyImage_->GetComponent<RectTransform>(), "fish", Color(1.0f, 0.85f, 0.4f, 1));
  catchAnyImage_->SetActive(false);
  challengeText_ = Label("ChallengeText", card->transform(), "", 56, {220, 110}, kCentre, {115, 0});

  settingButton_ = MakeButton("SettingButton", bar->transform(), "", {120, 120}, kTopRight, {-90, -90}, Color::white());
  settingButton_->GetComponent<Image>()->sprite = "gear";
}

void GameSceneBuilder::BuildUpgradePanel(Transform& root) {
  RectTransform* sheet = Element("UpgradePanel", root, {1080, 760}, kBottom, {0, 380});
  sheet->sceneObject().AddComponent<Panel>()->color = kCard;
  upgradePanel_ = &sheet->sceneObject();
  Label("UpgradeTitle", sheet->transform(), "UPGRADES", 64, {600, 100}, kTop, {0, -70});
  const char* names[] = {"Line", "Count", "Speed"};
  const char* captions[] = {"LINE", "HOOK", "REEL"};
  for (int i = 0; i < 3; ++i) {
    const std::string name = names[i];
    RectTransform* cardRt = Element(name + "UpgradeButton", sheet->transform(), {320, 520}, kCentre,
                                    {-350.0f + 350.0f * static_cast<float>(i), -60});
    cardRt->sceneObject().AddComponent<Image>()->color = Color(0.16f, 0.26f, 0.42f, 1);
    upgradeCards_[i] = cardRt->sceneObject().AddComponent<Button>();
    Transform& card = cardRt->transform();
    Label(name + "UpgradeName", card, captions[i], 60, {300, 90}, kTop, {0, -70});
    levelTexts_[i] = Label(name + "LevelText", card, "LV. 0", 52, {300, 80}, kCentre, {0, 40});
    Picture(Element(name + "PriceIcon", card, {70, 70}, kBottom, {-90, 90}), "coin", Color::white());
    priceTexts_[i] = Label(name + "PriceText", card, "0", 52, {200, 80}, kBottom, {40, 90});
    RectTransform* cover = Element(name + "Cover", card, {});
    cover->Stretch();
    Picture(cover, "", Color(0.25f, 0.25f, 0.28f, 0.7f));
    covers_[i] = &cover->sceneObject();
  }
  upgradePanel_->SetActive(false);
  closeUpgradeButton_ = MakeButton("CloseUpgradeButton", root, "CLOSE", {320, 120}, kBottom, {0, 830}, kAccent);
  closeUpgradeButton_->sceneObject().SetActive(false);
}

void GameSceneBuilder::BuildSettingPanel(Transform& root) {
  RectTransform* panel = Element("SettingPanel", root, {780, 680}, kCentre, {0, 120});
  panel->sceneObject().AddComponent<Panel>()->color = kCard;
  settingPanel_ = &panel->sceneObject();
  Label("SettingTitle", panel->transform(), "SETTINGS", 64, {600, 100}, kTop, {0, -70});
  auto toggle = [&](const std::string& name, const std::string& caption, float y, Text*& handleText) {
    Label(name + "Label", panel->transform(), caption, 52, {300, 90}, kCentre, {-190, y})->alignment = TextAnchor::MiddleLeft;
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
  soundSlider_ = toggle("Sound", "SOUND", 100, soundHandle_);
  hapticSlider_ = toggle("Haptic", "VIBRATION", -60, hapticHandle_);
  settingCloseButton_ = MakeButton("SettingCloseButton", panel->transform(), "CLOSE", {300, 110}, kBottom, {0, 90}, kAccent);
  settingPanel_->SetActive(false);
}

void GameSceneBuilder::BuildSuccessPanel(Transform& root) {
  // Open in the middle: the target's model shows through there from the world behind.
  RectTransform* panel = Element("ChallengeSuccessPanel", root, {800, 940}, kCentre, {0, 60});
  successPanel_ = &panel->sceneObject();
  RectTransform* header = Element("SuccessHeader", panel->transform(), {800, 190}, kTop, {0, -95});
  Picture(header, "", kCard);
  Label("SuccessTitle", header->transform(), "STAGE CLEAR!", 80, {760, 150});
  successSlot_ = Element("SuccessModelSlot", panel->transform(), {420, 300}, kCentre, {0, 110});
  successCatchAnyImage_ = &Element("SuccessCatchAnyImage", panel->transform(), {320, 240}, kCentre, {0, 110})->sceneObject();
  Picture(successCatchAnyImage_->GetComponent<RectTransform>(), "fish", Color(1.0f, 0.85f, 0.4f, 1));
  successCatchAnyImage_->SetActive(false);
  RectTransform* footer = Element("SuccessFooter", panel->transform(), {800, 400}, kBottom, {0, 200});
  Picture(footer, "", kCard);
  Picture(Element("RewardIcon", footer->transform(), {90, 90}, kCentre, {-170, 90}), "coin", Color::white());
  rewardText_ = Label("RewardText", footer->transform(), "+0", 84, {360, 120}, kCentre, {40, 90});
  successCloseButton_ = MakeButton("SuccessCloseButton", footer->transform(), "CLAIM", {380, 130}, kCentre, {0, -80}, kButton);
  tapToContinue_ = &Label("TapToContinueText", footer->transform(), "TAP CLAIM TO CONTINUE", 30, {600, 50}, kBottom, {0, 30})
                        ->sceneObject();
  successPanel_->SetActive(false);
}

}  // namespace deepcast
