#include "game/audio/GameSounds.h"

#include <map>
#include <thread>

#include "game/audio/SoundScore.h"

namespace deepcast {
namespace sound {

void Score::Note(float atBeat, int midi, float beats, Tone voice, float legato) const {
  if (midi == kRest) return;
  voice.start = atBeat * beat_;
  voice.duration = beats * beat_ * legato;
  voice.frequency = Synth::NoteFrequency(static_cast<float>(midi));
  synth_.Add(voice);
}

float Score::Line(float atBeat, const Phrase& phrase, const Tone& voice, float legato) const {
  for (const auto& [midi, beats] : phrase) {
    Note(atBeat, midi, beats, voice, legato);
    atBeat += beats;
  }
  return atBeat;
}

void Score::Hit(float atBeat, Tone voice) const {
  voice.start = atBeat * beat_;
  synth_.Add(voice);
}

}  // namespace sound

namespace {

struct Entry {
  AudioClipPtr (*render)();
  float volume;
  bool music;
  float seconds;  // the clip's length, which is known before it is rendered
};

const std::map<std::string, Entry>& Catalogue() {
  static const std::map<std::string, Entry> catalogue = {
      {GameSounds::kMainTheme, {&sound::RenderMainTheme, 0.6f, true, sound::LoopSeconds(sound::kMainThemeBpm)}},
      {GameSounds::kBoss2, {&sound::RenderBoss2, 0.6f, true, sound::LoopSeconds(sound::kBoss2Bpm)}},
      {GameSounds::kBoss3, {&sound::RenderBoss3, 0.6f, true, sound::LoopSeconds(sound::kBoss3Bpm)}},
      {GameSounds::kCast, {&sound::RenderCast, 0.8f, false, sound::kCastSeconds}},
      {GameSounds::kSplash, {&sound::RenderSplash, 0.9f, false, sound::kSplashSeconds}},
      {GameSounds::kReel, {&sound::RenderReel, 0.7f, false, sound::kReelSeconds}},
      {GameSounds::kCatch, {&sound::RenderCatch, 0.9f, false, sound::kCatchSeconds}},
      {GameSounds::kCoin, {&sound::RenderCoin, 0.8f, false, sound::kCoinSeconds}},
      {GameSounds::kButton, {&sound::RenderButton, 0.7f, false, sound::kButtonSeconds}},
      {GameSounds::kPurchase, {&sound::RenderPurchase, 0.8f, false, sound::kPurchaseSeconds}},
      {GameSounds::kRefuse, {&sound::RenderRefuse, 0.8f, false, sound::kRefuseSeconds}},
      {GameSounds::kFirstCatch, {&sound::RenderFirstCatch, 0.9f, false, sound::kFirstCatchSeconds}},
  };
  return catalogue;
}

Sound Record(const std::string& name, const AudioMixerGroupPtr& group) {
  const Entry& e = Catalogue().at(name);
  Sound s;
  s.name = name;
  s.clip = GameSounds::Clip(name);
  s.volume = e.volume;
  s.loop = e.music;
  s.bgm = e.music;
  s.audioMixerGroup = group;
  return s;
}

// Renders clips on their own thread. The thread is not waited for when the program ends (a
// window closed during the splash must not wait for the music): it touches only the clips it
// holds and the synthesiser's tables, which are never freed.
void StartRenderWorker(std::vector<AudioClipPtr> clips) {
  std::thread([clips = std::move(clips)] {
    for (const AudioClipPtr& c : clips) {
      if (c) c->Render();
    }
  }).detach();
}

}  // namespace

AudioClipPtr GameSounds::Clip(const std::string& name) {
  // Made once per run on first use; the game's thread is the only caller. Every clip, music or
  // effect, is made at its known length and its samples are rendered when first played through a
  // device, or ahead of that by RenderAhead; a headless run, which plays them silently, never
  // renders them (the effects alone were a sixth of a headless start-up).
  static std::map<std::string, AudioClipPtr> made;
  auto done = made.find(name);
  if (done != made.end()) return done->second;
  auto it = Catalogue().find(name);
  if (it == Catalogue().end()) return nullptr;
  const Entry& e = it->second;
  const auto frames = static_cast<int>(Synth::SampleCount(e.seconds, sound::kSampleRate));
  AudioClipPtr clip = AudioClip::CreateRendered(name, 1, sound::kSampleRate, frames, [render = e.render] {
    const AudioClipPtr whole = render();
    return whole ? whole->samples() : std::vector<float>();
  });
  made.emplace(name, clip);
  return clip;
}

void GameSounds::RenderAhead() {
  static bool started = false;
  if (started) return;
  started = true;
  // The effects first: they are short, and a button may be pressed while the splash shows.
  StartRenderWorker({Clip(kButton), Clip(kCast), Clip(kSplash), Clip(kReel), Clip(kCatch), Clip(kCoin), Clip(kPurchase),
                     Clip(kRefuse), Clip(kFirstCatch), Clip(kMainTheme), Clip(kBoss2), Clip(kBoss3)});
}

std::vector<Sound> GameSounds::MusicTracks(const AudioMixerGroupPtr& group) {
  return {Record(kMainTheme, group), Record(kBoss2, group), Record(kBoss3, group)};
}

std::vector<Sound> GameSounds::Effects(const AudioMixerGroupPtr& group) {
  return {Record(kCast, group),     Record(kSplash, group), Record(kReel, group),
          Record(kCatch, group),    Record(kCoin, group),   Record(kButton, group),
          Record(kPurchase, group), Record(kRefuse, group), Record(kFirstCatch, group)};
}

}  // namespace deepcast
