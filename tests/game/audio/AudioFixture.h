#pragma once
// A scene with a music object, an effects object and the audio manager, wired as the game
// scene wires them, with silent clips whose lengths are all that matter.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "game/audio/AudioManager.h"
#include "tests/support/Harness.h"

namespace deepcast::test {

inline AudioClipPtr SilentClip(const std::string& name, float seconds) {
  return AudioClip::Create(name, std::vector<float>(static_cast<size_t>(seconds * 100), 0.0f), 1, 100);
}

inline Sound Record(const std::string& name, float seconds, float volume, float time, bool loop) {
  Sound s;
  s.name = name;
  s.clip = SilentClip(name, seconds);
  s.volume = volume;
  s.time = time;
  s.loop = loop;
  return s;
}

class AudioFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Build([&](Scene& s) {
      SceneObject* bgm = s.CreateObject("BGM");
      music = bgm->AddComponent<AudioSource>();
      SceneObject* sfx = s.CreateObject("SFX");
      effects = sfx->AddComponent<AudioSource>();
      manager = s.CreateObject("AudioManager")->AddComponent<AudioManager>();
      manager->bgmPrefab = bgm;
      manager->SFXPrefab = sfx;
      manager->Bgm = {Record("A", 30, 1.0f, 1.5f, true), Record("B", 10, 0.8f, 2.0f, true),
                      Record("boss2", 20, 0.6f, 0, true), Record("boss3", 20, 0.6f, 0, true)};
      manager->SFX = {Record("coin", 0.5f, 0.7f, 0.1f, false), Record("splash", 2.0f, 0.9f, 0, false)};
    });
  }
  // Steps frames until the fade-out is over; returns the seconds it took (capped at 10 s).
  float RunFadeOut() {
    const double start = Time::timeAsDouble();
    for (int i = 0; i < 600 && manager->isFadeOut; ++i) h.Frames(1);
    return static_cast<float>(Time::timeAsDouble() - start);
  }
  const std::string& playingName() const {
    static const std::string none;
    return music->playingClip() ? music->playingClip()->name() : none;
  }

  Harness h;
  AudioSource* music = nullptr;
  AudioSource* effects = nullptr;
  AudioManager* manager = nullptr;
};

}  // namespace deepcast::test
