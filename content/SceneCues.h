#pragma once
// Read by: the scene builders.
//
// Small behaviours the two scenes need for their look and sound, apart from the game's own
// components: the splash's fade, the hook's catch and splash sounds, the music at the start, the
// start-up run once the splash is up, a pulsing prompt, the rise of a "+price" label, the
// upgrade cards' pop and shake, and the line's end-depth marker.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/round/FishingHook.h"
#include "game/round/FishingLogic.h"

namespace deepcast {

class Camera;
class Canvas;
class Upgrades;

// Drives the splash canvas from its animator: the logo fades in during "LogoIn", the whole
// canvas fades out during "FadeOut".
class SplashFade : public Component {
 public:
  Ref<Animator> animator;
  Ref<CanvasGroup> group;
  Ref<Graphic> logo;
  void Update() override;
};

// Plays "catch" whenever the hook takes a fish and "splash" whenever it crosses the surface.
class HookSoundCues : public Component {
 public:
  Ref<FishingHook> hook;
  void LateUpdate() override;

 private:
  int lastCount_ = 0;
  bool lastInWater_ = false;
};

// Starts a music track once the scene is up.
class MusicCue : public Component {
 public:
  std::string track = "main";
  void Start() override;
};

// Runs the start-up functions once the first scene's components all exist (later calls do
// nothing, so a program that runs them itself is not answered twice).
class StartupRunner : public Component {
 public:
  void Start() override;
};

// Breathes a label's alpha in and out ("TAP TO START").
class TextPulse : public Component {
 public:
  Ref<Graphic> graphic;
  float period = 1.6f;  // seconds per breath
  void Update() override;
};

// Shows a piece of the interface only on the idle screen (while `idleScreen` is up) with none of
// `panels` open, by fading its group out and letting pointers through; the piece itself stays
// enabled, so whatever runs on it (a clip playing) keeps its own rules.
class IdleOnly : public Component {
 public:
  Ref<CanvasGroup> group;
  Ref<SceneObject> idleScreen;
  std::vector<Ref<SceneObject>> panels;
  void LateUpdate() override;
  bool shown() const;
};

// A floating "+price" label rises and fades over its short life.
class FloatingLabel : public Component {
 public:
  float riseSpeed = 160.0f;  // canvas units per second
  float life = 1.5f;         // seconds until it has faded
  void Update() override;

 private:
  float age_ = 0;
};

// A card's answer to a tap: a short pop when a level is bought, a short shake when it is not.
class CardBounce : public Component {
 public:
  float popSeconds = 0.22f;
  float shakeSeconds = 0.32f;
  void Pop();
  void Shake();
  void Update() override;

 private:
  void Settle();
  float popLeft_ = 0;
  float shakeLeft_ = 0;
  bool moved_ = false;
  Vector2 home_;
};

// While the hook sinks, a thin line at the depth the line reaches, with its label ("MAX 46 M")
// kept beside it on the screen.
class LineEndMarker : public Component {
 public:
  Ref<FishingRod> rod;
  Ref<FishingLogic> logic;
  Ref<Upgrades> upgrades;  // the line's end depth
  Ref<SceneObject> line;   // in the world, across the sea
  Ref<Text> label;         // in the interface
  Ref<Camera> camera;
  Ref<Canvas> canvas;
  void LateUpdate() override;
};

}  // namespace deepcast
