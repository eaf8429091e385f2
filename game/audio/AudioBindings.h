#pragma once
// The scene's ties from what happens in the game to the audio manager: no component plays
// sounds itself, so the scene builder binds buttons, the rod's animation triggers and
// notifications (the sale's money change) to named effects here. Each binding looks the
// manager up when it fires, so it outlives a manager that is replaced.
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "game/audio/AnimatorSoundCues.h"
#include "game/audio/AudioManager.h"

namespace deepcast::AudioBindings {

// Plays the effect through the current manager, if there is one.
inline void PlayEffect(const std::string& sfxName) {
  if (AudioManager::instance) AudioManager::instance->PlaySFX(sfxName);
}

// A click plays the effect. Returns the listener id.
inline int BindButton(Button& button, std::string sfxName) {
  return button.onClick.AddListener([name = std::move(sfxName)] { PlayEffect(name); });
}

// Every raise of the event plays the effect. Returns the listener id.
template <class... Args>
int BindEvent(Event<Args...>& event, std::string sfxName) {
  return event.AddListener([name = std::move(sfxName)](Args...) { PlayEffect(name); });
}

// Each listed trigger fired on the animator plays its effect; the cues live on the animator's object.
inline AnimatorSoundCues* BindAnimatorTriggers(Animator& animator, std::vector<TriggerCue> cues) {
  auto* sounds = animator.sceneObject().AddComponent<AnimatorSoundCues>();
  sounds->animator = &animator;
  sounds->cues.insert(sounds->cues.end(), std::make_move_iterator(cues.begin()), std::make_move_iterator(cues.end()));
  return sounds;
}

}  // namespace deepcast::AudioBindings
