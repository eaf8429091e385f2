#include "game/audio/AnimatorSoundCues.h"

#include "game/audio/AudioManager.h"

namespace deepcast {

void AnimatorSoundCues::Awake() {
  if (!animator) animator = GetComponent<Animator>();
  // Triggers fired before the cues were bound are not ours to play.
  seen_ = animator ? animator->firedTriggers().size() : 0;
}

void AnimatorSoundCues::LateUpdate() {
  if (!animator) return;
  const auto& fired = animator->firedTriggers();
  if (fired.size() < seen_) seen_ = 0;  // someone cleared the record
  for (; seen_ < fired.size(); ++seen_) {
    for (const TriggerCue& cue : cues) {
      if (cue.trigger == fired[seen_] && AudioManager::instance) AudioManager::instance->PlaySFX(cue.sfxName);
    }
  }
}

}  // namespace deepcast
