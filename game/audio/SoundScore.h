#pragma once
// Helpers for writing the game's sounds as notes on a beat grid, and the renderers of each
// track and effect (GameMusic.cpp, GameEffects.cpp). Internal to game/audio.
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"

namespace deepcast::sound {

constexpr int kSampleRate = 22050;  // plenty for soft synth tones, and half the memory of 44.1 kHz
constexpr int kRest = 0;

// A phrase is (MIDI note or kRest, beats) pairs.
using Phrase = std::vector<std::pair<int, float>>;

class Score {
 public:
  Score(Synth& synth, float bpm) : synth_(synth), beat_(60.0f / bpm) {}

  float beat() const { return beat_; }
  // One note `beats` long at a beat; legato shortens the held part so repeated notes separate.
  void Note(float atBeat, int midi, float beats, Tone voice, float legato = 0.92f) const;
  // The notes one after another from a beat; returns the beat after the last.
  float Line(float atBeat, const Phrase& phrase, const Tone& voice, float legato = 0.92f) const;
  // The voice as it stands (pitch and length included), moved to a beat.
  void Hit(float atBeat, Tone voice) const;

 private:
  Synth& synth_;
  float beat_;
};

// The music's tempi, and the length of one of its loops (eight bars of four beats).
constexpr float kMainThemeBpm = 72.0f;
constexpr float kBoss2Bpm = 140.0f;
constexpr float kBoss3Bpm = 126.0f;
float LoopSeconds(float bpm);

// The effects' lengths, known before they are rendered (a clip is made at its length and rendered
// when first heard).
constexpr float kCastSeconds = 0.5f;
constexpr float kSplashSeconds = 0.7f;
constexpr float kReelSeconds = 0.6f;
constexpr float kCatchSeconds = 1.0f;
constexpr float kCoinSeconds = 0.5f;
constexpr float kButtonSeconds = 0.12f;
constexpr float kPurchaseSeconds = 0.5f;
constexpr float kRefuseSeconds = 0.25f;
constexpr float kFirstCatchSeconds = 1.0f;

AudioClipPtr RenderMainTheme();
AudioClipPtr RenderBoss2();
AudioClipPtr RenderBoss3();
AudioClipPtr RenderCast();
AudioClipPtr RenderSplash();
AudioClipPtr RenderReel();
AudioClipPtr RenderCatch();
AudioClipPtr RenderCoin();
AudioClipPtr RenderButton();
AudioClipPtr RenderPurchase();
AudioClipPtr RenderRefuse();
AudioClipPtr RenderFirstCatch();

}  // namespace deepcast::sound
