#include "game/audio/AudioManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace deepcast {
namespace {

constexpr float kFadeOutStep = 0.02f;     // volume taken off per step
constexpr float kFadeOutFloor = 0.05f;    // at or below this the old track is quiet enough to swap
constexpr float kFadeOutInterval = 0.1f;  // seconds between steps
// The fade-in's clock runs at a third of game time, so its 1.25 lasts 3.75 s.
constexpr float kFadeInTime = 1.25f;
constexpr float kFadeInSlowdown = 3.0f;

}  // namespace

void AudioManager::Awake() {
  if (instance && instance != this) {
    // A reloaded scene brings its own manager while the first one's object lives on.
    Destroy(&sceneObject());
    return;
  }
  instance = this;
  Initialized = true;
  BGMaudioSource = bgmPrefab ? bgmPrefab->GetComponent<AudioSource>() : nullptr;
  SFXaudioSource = SFXPrefab ? SFXPrefab->GetComponent<AudioSource>() : nullptr;
}

void AudioManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

const Sound* AudioManager::FindTrack(const std::string& name) const {
  auto it = std::find_if(Bgm.begin(), Bgm.end(), [&](const Sound& s) { return s.name == name; });
  return it == Bgm.end() ? nullptr : &*it;
}

const Sound* AudioManager::FindEffect(const std::string& name) const {
  auto it = std::find_if(SFX.begin(), SFX.end(), [&](const Sound& s) { return s.name == name; });
  return it == SFX.end() ? nullptr : &*it;
}

void AudioManager::FindBGM(const std::string& name, bool isPreviousBgm) {
  const std::string& wanted = isPreviousBgm ? previousBgmName : name;
  const Sound* s = FindTrack(wanted);
  if (!s) {
    Log::Warning("[AudioManager] No music track named \"{}\"", wanted);
    return;
  }
  PlayBGM(*s, isPreviousBgm);
}

void AudioManager::PlayPreviousBGM() { FindBGM(previousBgmName, true); }

void AudioManager::PlayRandomBossFightBGM() { FindBGM("boss" + std::to_string(Random::Range(2, 4)), false); }

void AudioManager::PlayBGM(const Sound& s, bool isPrevious) {
  if (!BGMaudioSource) {
    Log::Error("Audio Source가 없습니다.");
    return;
  }
  if (BGMaudioSource->isPlaying()) {
    if (s.name == nowBgmName) return;
    previousBgmName = nowBgmName;
    // The fade carries the time stored before this request: that is where a resumed track
    // starts, while the track being left takes its place in previousBgmTime.
    const float t = previousBgmTime;
    // During a fade-out the stored time belongs to the track that was really interrupted.
    if (!isFadeOut) previousBgmTime = BGMaudioSource->time();
    nowBgmName = s.name;
    StopAllRoutines();
    StartRoutine(FadeOutBgm(s, isPrevious, t));
  } else {
    nowBgmName = s.name;
    StartRoutine(FadeInBgm(s, isPrevious, 0.0f));
  }
}

Routine AudioManager::FadeOutBgm(Sound s, bool isPreviousBgm, float previousBgmTime) {
  isFadeOut = true;
  while (BGMaudioSource && BGMaudioSource->volume > kFadeOutFloor) {
    BGMaudioSource->volume -= kFadeOutStep;
    co_await WaitForSeconds{kFadeOutInterval};
  }
  isFadeOut = false;
  co_await FadeInBgm(std::move(s), isPreviousBgm, previousBgmTime);
}

Routine AudioManager::FadeInBgm(Sound s, bool isPreviousBgm, float previousBgmTime) {
  const float timeToFade = kFadeInTime;
  float timeElapsed = 0.0f;
  const float maxVolume = s.volume;
  AudioSource* audio = BGMaudioSource.get();
  if (!audio) co_return;
  audio->clip = s.clip;
  audio->pitch = s.pitch;
  audio->loop = s.loop;
  audio->mixerGroup = s.audioMixerGroup;
  audio->SetTime(isPreviousBgm ? previousBgmTime : s.time);
  audio->Play();
  // The volume is set only inside the loop, so the fade stops a frame's step short of maxVolume.
  while (timeElapsed < timeToFade) {
    if (!BGMaudioSource) co_return;
    BGMaudioSource->volume = maxVolume * std::clamp(timeElapsed / timeToFade, 0.0f, 1.0f);
    timeElapsed += Time::deltaTime() / kFadeInSlowdown;
    co_await NextFrame{};
  }
}

void AudioManager::PlayOn(AudioSource& audio, const Sound& s) {
  audio.clip = s.clip;
  audio.volume = s.volume;
  audio.pitch = s.pitch;
  audio.loop = s.loop;
  audio.mixerGroup = s.audioMixerGroup;
  audio.SetTime(s.time);
  audio.Play();
}

void AudioManager::PlaySFX(const std::string& name) {
  const Sound* s = FindEffect(name);
  if (!s) {
    Log::Error("SFX 클립을 찾을 수 없습니다.");
    return;
  }
  if (!SFXaudioSource) {
    Log::Error("Audio Source가 없습니다.");
    return;
  }
  PlayOn(*SFXaudioSource, *s);
}

void AudioManager::PlaySFXWithAudioSource(const std::string& name, AudioSource* audio) {
  const Sound* s = FindEffect(name);
  if (!s) {
    Log::Error("SFX 클립을 찾을 수 없습니다.");
    return;
  }
  if (!audio) {
    Log::Error("Audio Source가 없습니다.");
    return;
  }
  PlayOn(*audio, *s);
}

Ref<AudioSource> AudioManager::GenerateAudioAndPlaySFX(const std::string& name, const Vector3& position) {
  (void)position;  // effects are not placed in space, so the object stays at the origin
  const Sound* s = FindEffect(name);
  if (!s) {
    Log::Error("SFX 클립을 찾을 수 없습니다.");
    return nullptr;
  }
  SceneObject* holder = engine().activeScene().CreateObject("SFX " + s->name);
  auto* audio = holder->AddComponent<AudioSource>();
  PlayOn(*audio, *s);
  const float length = s->clip ? s->clip->length() : 0.0f;
  Destroy(holder, length + 1.0f);
  return audio;
}

}  // namespace deepcast
