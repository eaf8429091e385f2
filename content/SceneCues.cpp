#include "content/SceneCues.h"

#include <algorithm>
#include <cmath>

#include "engine/core/StartupRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "game/audio/AudioBindings.h"
#include "game/audio/GameSounds.h"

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
  if (group) group->alpha = state == "FadeOut" ? 1.0f - t : (state == "Done" ? 0.0f : 1.0f);
}

void HookSoundCues::LateUpdate() {
  if (!hook) return;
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
  if (!graphic || period <= 0) return;
  Color c = graphic->color;
  // A gentle breath that never fades below two thirds: the prompt always reads.
  c.a = 0.83f + 0.17f * std::cos(Time::time() * 2.0f * Mathf::kPi / period);
  graphic->color = c;
}

bool IdleOnly::shown() const {
  if (!idleScreen || !idleScreen->activeInHierarchy()) return false;
  return std::none_of(panels.begin(), panels.end(), [](const Ref<SceneObject>& p) { return p && p->activeInHierarchy(); });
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
    c.a = Mathf::Clamp01(1.0f - age_ / life);
    g->color = c;
  }
}

}  // namespace deepcast
