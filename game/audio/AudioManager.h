#pragma once
// The game's audio front: named music tracks on one music source, with fades between them and
// a memory of the track that was interrupted (and where), and named effects on the shared
// effects source, a given source or a throwaway object. Nothing in the game calls it directly;
// the scene binds buttons, the rod's animation and the sale to these operations.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "game/audio/Sound.h"

namespace deepcast {

class AudioManager : public Component {
 public:
  std::vector<Sound> Bgm;           // the music tracks
  Ref<SceneObject> bgmPrefab;       // holds the music source
  Ref<AudioSource> BGMaudioSource;  // taken from bgmPrefab on creation
  std::string previousBgmName;      // the track playing before the current one
  float previousBgmTime = 0.0f;     // where, in seconds, that track was interrupted
  std::string nowBgmName;           // the current (or incoming) track
  bool isFadeOut = false;           // a fade-out is under way
  std::vector<Sound> SFX;           // the sound effects
  Ref<SceneObject> SFXPrefab;       // holds the shared effects source
  Ref<AudioSource> SFXaudioSource;  // taken from SFXPrefab on creation

  static inline AudioManager* instance = nullptr;
  static inline bool Initialized = false;

  void Awake() override;
  void OnDestroy() override;

  // Plays the first track named `name`, or, with isPreviousBgm, resumes the first track named
  // previousBgmName where it was interrupted (`name` is then not used).
  void FindBGM(const std::string& name, bool isPreviousBgm = false);
  void PlayPreviousBGM();
  // "boss2" or "boss3", evenly.
  void PlayRandomBossFightBGM();

  void PlaySFX(const std::string& name);
  void PlaySFXWithAudioSource(const std::string& name, AudioSource* audio);
  // Plays on a new object that removes itself a second after the clip ends; none when the
  // name is unknown. The object sits at the world origin: effects are not placed in space.
  Ref<AudioSource> GenerateAudioAndPlaySFX(const std::string& name, const Vector3& position);

 private:
  void PlayBGM(const Sound& s, bool isPrevious);
  // The fades keep their own copies: a track list edited mid-fade cannot pull them apart.
  Routine FadeOutBgm(Sound s, bool isPreviousBgm, float previousBgmTime);
  Routine FadeInBgm(Sound s, bool isPreviousBgm, float previousBgmTime);
  const Sound* FindTrack(const std::string& name) const;
  const Sound* FindEffect(const std::string& name) const;
  static void PlayOn(AudioSource& audio, const Sound& s);
};

}  // namespace deepcast
