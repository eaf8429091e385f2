#pragma once
// Plays named effects when triggers are fired on an animator on the same object (the rod's
// "StartFishing" swish, say). It watches the animator's record of fired triggers after each
// frame's updates, so the sound lands in the frame the trigger was fired.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

namespace deepcast {

struct TriggerCue {
  std::string trigger;  // animator trigger name
  std::string sfxName;  // effect played through the audio manager
};

class AnimatorSoundCues : public Component {
 public:
  Ref<Animator> animator;  // empty: the animator on this object
  std::vector<TriggerCue> cues;

  void Awake() override;
  void LateUpdate() override;

 private:
  size_t seen_ = 0;  // fired triggers already looked at
};

}  // namespace deepcast
