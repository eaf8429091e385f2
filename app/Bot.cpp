#include "app/Bot.h"

#include <cmath>
#include <limits>

#include "app/GameView.h"
#include "engine/clients/AdMediationClient.h"
#include "engine/clients/SandboxAdMediationClient.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/CameraRig.h"
#include "engine/ui/UISystem.h"
#include "game/progress/Upgrades.h"
#include "game/round/FishingHook.h"
#include "game/round/FishingLogic.h"
#include "game/round/FishingRod.h"
#include "game/round/FixedTouchField.h"
#include "game/sea/Fish.h"

namespace deepcast {
namespace {

constexpr long long kTapPauseFrames = static_cast<long long>(Bot::kTapPause * GameSession::kFramesPerSecond);
constexpr long long kSinkLimitFrames = static_cast<long long>(Bot::kSinkLimit * GameSession::kFramesPerSecond);
constexpr long long kDecisionFrames = static_cast<long long>(Bot::kDecisionPause * GameSession::kFramesPerSecond + 0.5);
// A press that has not started the reel after this many frames missed the field; try again.
constexpr long long kMissedPressFrames = 20;
// The hook is at the end of its line when it is this share of the line from the rod tip, or when
// it has sunk less than kRestingDrop in each of kRestingLooks looks in a row.
constexpr float kLineEndShare = 0.97f;
constexpr float kRestingDrop = 0.03f;  // units per look
constexpr int kRestingLooks = 5;
// Steering: the joystick only reads a direction, so the finger goes a fixed way off its centre
// and comes back to it once the hook is on the fish.
constexpr float kDragPixels = 110.0f;
constexpr float kOnTarget = 0.4f;       // units
constexpr float kBelowSlack = 0.3f;     // a fish this little below the hook still counts as above
constexpr float kVerticalShare = 0.5f;  // the joystick moves the hook up and down at half speed
constexpr float kSurfaceY = 0.0f;

// Where a person would put a finger on the touch field, most likely first.
constexpr Vector2 kFieldProbes[] = {{540, 1400}, {540, 1200}, {540, 1600}, {300, 1400}, {780, 1400}, {540, 900}};

bool Under(const SceneObject* hit, const SceneObject* ancestor) {
  for (const SceneObject* o = hit; o; o = o->ParentObject()) {
    if (o == ancestor) return true;
  }
  return false;
}

// Whether a point of the sea (z = 0) is on the screen, as the main camera shows it now.
bool OnScreen(const Vector3& p) {
  if (!Engine::HasCurrent()) return true;
  const CameraRig* rig = Engine::Current().FindSystem<CameraRig>();
  if (!rig || !rig->hasOutput()) return true;
  const CameraPose& pose = rig->outputPose();
  const Vector3 local = Quaternion::Inverse(pose.rotation) * (p - pose.position);
  if (local.z <= 0) return false;
  const float halfHeight = local.z * std::tan(pose.fieldOfView * 0.5f * 3.14159265f / 180.0f);
  const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, Screen::height()));
  return std::abs(local.y) <= halfHeight && std::abs(local.x) <= halfHeight * aspect;
}

SandboxAdMediationClient* Sandbox() { return dynamic_cast<SandboxAdMediationClient*>(AdMediationClient::current()); }

}  // namespace

bool Bot::Tap(Vector2 screen, long long frame) {
  pointer_ = screen;
  Input::QueuePointer({PointerEvent::Type::Down, screen, 0});
  hand_ = Hand::Tapping;
  nextAction_ = frame + 1 + kTapPauseFrames;
  return true;
}

bool Bot::TapNamed(const char* name, long long frame) {
  std::optional<Vector2> centre = GameView::CanvasCentre(name);
  if (!centre) return false;
  return Tap(GameView::ToScreen(*centre), frame);
}

std::optional<Vector2> Bot::TouchFieldPoint() const {
  const SceneObject* field = GameView::Find("TouchField");
  if (!field) return std::nullopt;
  UISystem& ui = Engine::Current().System<UISystem>();
  std::optional<Vector2> centre = GameView::CanvasCentre("TouchField");
  if (centre) {
    const Vector2 screen = GameView::ToScreen(*centre);
    if (Under(ui.Raycast(screen), field)) return screen;
  }
  for (Vector2 probe : kFieldProbes) {
    const Vector2 screen = GameView::ToScreen(probe);
    if (Under(ui.Raycast(screen), field)) return screen;
  }
  return centre ? std::optional<Vector2>(GameView::ToScreen(*centre)) : std::nullopt;
}

void Bot::StartHold(long long frame) {
  std::optional<Vector2> at = TouchFieldPoint();
  if (!at) return;
  holdOrigin_ = pointer_ = *at;
  Input::QueuePointer({PointerEvent::Type::Down, *at, 0});
  hand_ = Hand::Holding;
  holdStart_ = frame;
}

void Bot::Release(long long frame) {
  Input::QueuePointer({PointerEvent::Type::Up, pointer_, 0});
  hand_ = Hand::Free;
  nextAction_ = frame + kTapPauseFrames;
}

void Bot::Steer() {
  const FishingHook* hook = FishingHook::instance;
  const FixedTouchField* field = hook ? hook->touchField.get() : nullptr;
  const Transform* steered = field && field->hook ? field->hook.get() : (hook ? &hook->transform() : nullptr);
  Vector2 want = holdOrigin_;
  if (hook && steered && hook->inTheOcean && !hook->fullHooked) {
    const Vector3 at = hook->transform().position();
    // The most valuable fish in sight above the hook; of equals, the nearest.
    const Fish* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    int bestValue = std::numeric_limits<int>::min();
    for (const Fish* fish : GameView::SeaFish()) {
      if (fish->hooked) continue;
      const Vector3 p = fish->transform().position();
      if (p.y < at.y - kBelowSlack || p.y > kSurfaceY || !OnScreen(p)) continue;
      const float d = Vector3::Distance(p, at);
      const int value = fish->fishType.cost;
      if (value > bestValue || (value == bestValue && d < bestDistance)) {
        bestValue = value;
        bestDistance = d;
        best = fish;
      }
    }
    if (best && bestDistance > kOnTarget) {
      const Vector3 toFish = best->transform().position() - at;
      const Vector3 local = steered->InverseTransformDirection(Vector3(toFish.x, toFish.y, 0.0f));
      const Vector2 stick = Vector2(local.x, local.y / kVerticalShare).normalized();
      // The joystick's canvas is y up; screen pixels are y down.
      want = holdOrigin_ + Vector2(stick.x, -stick.y) * kDragPixels;
    }
  }
  if (want.x == pointer_.x && want.y == pointer_.y) return;
  pointer_ = want;
  Input::QueuePointer({PointerEvent::Type::Move, want, 0});
}

bool Bot::ClickAdClose(long long frame) {
  SceneObject* close = UISystem::FindInterfaceObject("AdClose");
  if (!close || !close->activeInHierarchy()) return false;
  return Tap(GameView::ToScreen(UISystem::CanvasCentreOf(*close)), frame);
}

const char* Bot::UpgradeToBuy() const {
  const Upgrades* u = Upgrades::instance;
  const FishingHook* hook = FishingHook::instance;
  if (!u || !hook) return nullptr;
  struct Choice {
    const Upgrades::UpgradeRecord* record;
    const char* button;
  };
  const Choice choices[] = {{&u->lineLengthUpgrade, "LineUpgradeButton"},
                            {&u->hookMaxUpgrade, "CountUpgradeButton"},
                            {&u->hookMoveSpeedUpgrade, "SpeedUpgradeButton"}};
  const char* pick = nullptr;
  int32_t cheapest = std::numeric_limits<int32_t>::max();
  for (const Choice& c : choices) {
    const auto& r = *c.record;
    if (r.currentLevel >= r.maxLevel || r.upgradeNeedyCost > hook->money) continue;
    if (r.upgradeNeedyCost < cheapest) {
      cheapest = r.upgradeNeedyCost;
      pick = c.button;
    }
  }
  return pick;
}

void Bot::BeforeFrame(const GameSession& session) {
  const long long frame = session.gameFrames();
  const FishingLogic* logic = FishingLogic::instance;
  const FishingRod* rod = logic ? logic->fishingRod.get() : nullptr;
  const FishingHook* hook = FishingHook::instance;
  if (!logic || !rod || !hook) return;

  if (hand_ == Hand::Tapping) {
    Input::QueuePointer({PointerEvent::Type::Up, pointer_, 0});
    hand_ = Hand::Free;
    return;
  }
  if (frame < nextDecision_) return;
  nextDecision_ = frame + kDecisionFrames;
  if (hand_ == Hand::Holding) {
    if (logic->pulling) {
      Steer();
    } else if (!rod->isStart || frame - holdStart_ > kMissedPressFrames) {
      // Let go at the tip: the reload has ended the reel (or the press never started one).
      Release(frame);
    }
    return;
  }
  if (frame < nextAction_) return;

  // An ad covers the game: wait for its close button (or for it to close by itself).
  if (const SandboxAdMediationClient* ads = Sandbox(); ads && ads->isShowingAd()) {
    ClickAdClose(frame);
    return;
  }
  if (GameView::IsShown("ChallengeSuccessPanel")) {
    if (GameView::IsShown("SuccessCloseButton")) TapNamed("SuccessCloseButton", frame);
    return;
  }
  if (GameView::IsShown("UpgradePanel")) {
    const char* buy = UpgradeToBuy();
    if (!buy || !GameView::IsShown(buy) || !TapNamed(buy, frame)) TapNamed("CloseUpgradeButton", frame);
    return;
  }
  if (!rod->isStart && !logic->pulling) {
    promptSeen_ = -1;
    restingLooks_ = 0;
    if (!GameView::IsShown("StartButton")) return;
    if (UpgradeToBuy() && GameView::IsShown("UpgradeButton") && TapNamed("UpgradeButton", frame)) return;
    TapNamed("StartButton", frame);
    return;
  }
  const bool prompt =
      GameView::Find("TouchToPullButton") ? GameView::IsShown("TouchToPullButton") : logic->enablePulling;
  if (!prompt || logic->pulling) return;
  const float height = hook->transform().position().y;
  if (promptSeen_ < 0) {
    promptSeen_ = frame;
    lastDepth_ = height;
    restingLooks_ = 0;
    return;
  }
  // A person lets the hook sink to the end of its line: the line is out, or the hook has
  // stopped going down.
  const float fromTip = rod->pivot ? Vector3::Distance(rod->pivot->position(), hook->transform().position()) : 0.0f;
  restingLooks_ = lastDepth_ - height < kRestingDrop ? restingLooks_ + 1 : 0;
  lastDepth_ = height;
  if (fromTip >= kLineEndShare * rod->maxLine || restingLooks_ >= kRestingLooks ||
      frame - promptSeen_ > kSinkLimitFrames) {
    StartHold(frame);
  }
}

}  // namespace deepcast
