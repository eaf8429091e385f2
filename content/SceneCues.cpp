/*
 * Small components that poll the animator, hook, rod or panels and turn what they find into alpha,
 * sound or movement. References are tested before use, so one that is not set skips the work it
 * serves. CardBounce is driven from outside instead: Pop and Shake start timers, Update runs them
 * down, and Settle restores the rest pose between them. LineEndMarker goes furthest, carrying a
 * depth in the world through the camera into canvas units for its label.
 */
#include "content/SceneCues.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/StartupRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/audio/AudioBindings.h"
#include "game/audio/GameSounds.h"
#include "game/progress/Upgrades.h"
#include "game/round/FishingRod.h"

namespace deepcast {

void SplashFade::Update() {
  if (!animator) return;
  const std::string& state = animator->currentState();
  const float t = animator->normalizedTime();
  if (logo) {
    Color c = logo->color;
    c.a = state == "LogoIn" ? t : 1.0f;
    logo->color = c;
  }
  // "Done" needs its own case, or the fallback of 1 would bring the splash back after the fade. A
  // quarter of the way through "FadeOut" the alpha is 0.75.
  if (group) group->alpha = state == "FadeOut" ? 1.0f - t : (state == "Done" ? 0.0f : 1.0f);
}

void HookSoundCues::LateUpdate() {
  if (!hook) return;
  // One sound per frame in which the count grew, however many fish were added. A falling count is
  // silent but still stored, so the next catch is measured from it.
  if (hook->currentHookedCount > lastCount_) AudioBindings::PlayEffect(GameSounds::kCatch);
  if (hook->inTheOcean != lastInWater_) AudioBindings::PlayEffect(GameSounds::kSplash);
  lastCount_ = hook->currentHookedCount;
  lastInWater_ = hook->inTheOcean;
}

void MusicCue::Start() {
  if (AudioManager::instance) AudioManager::instance->FindBGM(track);
}

void StartupRunner::Start() { StartupRegistry::RunAfterFirstSceneLoad(); }

void TextPulse::Update() {
  // The period divides the time below, so zero must stop here.
  if (!graphic || period <= 0) return;
  Color c = graphic->color;
  // A gentle breath that never fades below two thirds: the prompt always reads.
  c.a = 0.83f + 0.17f * std::cos(Time::time() * 2.0f * Mathf::kPi / period);
  graphic->color = c;
}

bool IdleOnly::shown() const {
  if (!idleScreen || !idleScreen->activeInHierarchy()) return false;
  // An empty list counts as no panel open, leaving the idle screen alone to decide.
  return std::none_of(panels.begin(), panels.end(),
                      [](const Ref<SceneObject>& p) { return p && p->activeInHierarchy(); });
}

void IdleOnly::LateUpdate() {
  CanvasGroup* g = group.get();
  if (!g) return;
  const bool show = shown();
  const float alpha = show ? 1.0f : 0.0f;
  if (g->alpha != alpha) g->alpha = alpha;
  g->interactable = show;
  g->blocksRaycasts = show;
}

void FloatingLabel::Update() {
  age_ += Time::deltaTime();
  transform().SetLocalPosition(transform().localPosition() + Vector3(0, riseSpeed * Time::deltaTime(), 0));
  if (auto* g = GetComponent<Graphic>()) {
    Color c = g->color;
    // The clamp holds the alpha at 0 once the age passes `life`; with 1.5 s it is 0.5 at 0.75 s.
    c.a = Mathf::Clamp01(1.0f - age_ / life);
    g->color = c;
  }
}

void CardBounce::Pop() {
  Settle();
  popLeft_ = popSeconds;
}

void CardBounce::Shake() {
  // Must run before `home_` is read: a second shake during the first would otherwise take the
  // displaced position as home, and the card would creep sideways.
  Settle();
  if (auto* rt = GetComponent<RectTransform>()) {
    home_ = rt->anchoredPosition();
    moved_ = true;
  }
  shakeLeft_ = shakeSeconds;
}

void CardBounce::Settle() {
  transform().SetLocalScale({1, 1, 1});
  // `home_` holds a real position only after Shake, so a pop alone must not write it back.
  if (moved_) {
    if (auto* rt = GetComponent<RectTransform>()) rt->SetAnchoredPosition(home_);
    moved_ = false;
  }
  popLeft_ = shakeLeft_ = 0;
}

void CardBounce::Update() {
  const float dt = Time::deltaTime();
  if (popLeft_ > 0) {
    popLeft_ = std::max(0.0f, popLeft_ - dt);
    // Up to an eighth larger half way, back to its size at the end.
    const float grow = 0.12f * std::sin(Mathf::kPi * (1.0f - popLeft_ / popSeconds));
    transform().SetLocalScale({1 + grow, 1 + grow, 1});
  }
  if (shakeLeft_ > 0) {
    shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
    // Runs from 0 to 1. The first peak is at t = 1/12, where the offset is 18 * 11/12 = 16.5
    // units.
    const float t = 1.0f - shakeLeft_ / shakeSeconds;
    // Three quick swings that die away.
    const float dx = 18.0f * (1.0f - t) * std::sin(t * 6.0f * Mathf::kPi);
    if (auto* rt = GetComponent<RectTransform>()) rt->SetAnchoredPosition(home_ + Vector2(dx, 0));
    // The max above ends on exactly 0, so this comparison is met on the last step.
    if (shakeLeft_ == 0) Settle();
  }
}

void LineEndMarker::LateUpdate() {
  if (!rod || !logic || !upgrades || !line || !label) return;
  const bool sinking = rod->isStart && !logic->pulling;
  if (line->activeSelf() != sinking) line->SetActive(sinking);
  if (label->sceneObject().activeSelf() != sinking) label->sceneObject().SetActive(sinking);
  if (!sinking) return;
  const float depth = upgrades->LineDepth();
  Vector3 at = line->transform().position();
  at.y = -depth;
  line->transform().SetPosition(at);
  label->text = "MAX " + std::to_string(static_cast<long long>(std::floor(std::max(depth, 0.0f)))) + " M";
  if (!camera || !canvas) return;
  auto* rt = label->GetComponent<RectTransform>();
  if (!rt) return;
  const Vector3 screen = camera->WorldToScreenPoint(at);
  // Just above the line, at the label's own distance from the left edge, measured in its
  // parent's rect; while the line is out of view the label waits at the nearer edge, above the
  // version label and below the depth readout, so it never leaves the screen.
  const Transform* parent = rt->transform().parent();
  const RectTransform* area = parent ? parent->sceneObject().GetComponent<RectTransform>() : nullptr;
  // Without a parent rect the height is 0, which pins the label to its lowest place.
  const Rect box = area ? area->ScreenRect() : Rect(0, 0, canvas->size().x * canvas->scaleFactor(), 0);
  const float scale = canvas->scaleFactor();
  // Screen y grows downwards, so the distance from the bottom is yMax minus y, scaled from pixels
  // to canvas units.
  const float fromBottom = scale > 0 ? (box.yMax() - screen.y) / scale : 0.0f;
  const float half = rt->sizeDelta.y * 0.5f;
  const float height = scale > 0 ? box.height / scale : 0.0f;
  constexpr float kAboveVersion = 70.0f, kBelowDepth = 560.0f;
  const float y = std::clamp(fromBottom + half + 6.0f, kAboveVersion + half,
                             std::max(kAboveVersion + half, height - kBelowDepth - half));
  rt->SetAnchoredPosition({rt->anchoredPosition().x, y});
}

}  // namespace deepcast
