#pragma once
// Read by: the game scene's builder (GameCollection.cpp) and the content tests.
//
// What the player sees of the catch log (game/progress/CatchLog.h): the panel that lists every
// species with its model (a dark silhouette until it is caught), the "NEW!" badge that rides a
// trophy on a species' first sale, and the hand that guides a new player through the first round.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/progress/CatchLog.h"
#include "game/round/FishingLogic.h"

namespace deepcast {

class Material;

// One line of the panel: a species (or a chest), its model behind its slot and its labels.
struct CollectionEntry {
  int32_t fishNumber = 0;
  std::string name;
  Ref<Text> nameText;    // the name, "???" until caught
  Ref<Text> recordText;  // "×4  best 13 M" once caught
  Ref<MeshRenderer> model;
  std::vector<std::shared_ptr<Material>> look;  // the species' own materials
  Ref<RectTransform> slot;
  float length = 1.0f;  // the model's length in metres at scale 1
};

class CollectionView : public Component {
 public:
  Ref<CatchLog> log;
  Ref<SceneObject> panel;
  Ref<SceneObject> button;                        // opens the panel
  Ref<SceneObject> upgradeButton;                 // the panel opens only when this shows: between rounds
  Ref<SceneObject> startButton;                   // hidden while the panel is open, so a tap cannot cast
  std::vector<Ref<SceneObject>> hiddenWhileOpen;  // what would show through around the models
  Ref<Text> countText;                            // "N / M species"
  Ref<Text> deepestText;                          // "Deepest: 87 M"
  std::vector<CollectionEntry> entries;
  int speciesCount = 0;  // the first this many entries are species, the rest chests
  std::shared_ptr<Material> silhouette;

  bool open() const { return panel && panel->activeSelf(); }
  void Toggle();
  void Open();
  void Close();
  // Labels and models as the log holds them now.
  void Refresh();

  void Start() override;
  void LateUpdate() override;

 private:
  bool startWasShown_ = false;
  std::vector<Ref<SceneObject>> hidden_;  // hidden by the opening, shown again at the close
};

// A "NEW!" label kept above a trophy on the screen for as long as the trophy lives.
class TrophyBadge : public Component {
 public:
  Ref<Transform> trophy;
  Ref<Camera> camera;
  Ref<Canvas> canvas;
  float lift = 90.0f;  // canvas units above the trophy's centre
  void LateUpdate() override;
};

// The first round's guide on a new game: a hand that taps the start screen, holds on the
// touch-to-pull prompt and drags left and right while the line comes in. Gone for good once the
// first fish is sold.
class FirstRoundGuide : public Component {
 public:
  // Where the hand is measured from: the foot of the screen for the tap (as "TAP TO START" is),
  // the middle for the prompt, whose finger sits kPromptIconY above it (canvas units, y up).
  static constexpr Vector2 kTapAnchor{0.5f, 0.0f}, kPromptAnchor{0.5f, 0.5f};
  static constexpr float kPromptIconY = -300;
  Ref<CatchLog> log;
  Ref<FishingLogic> logic;
  Ref<SceneObject> startButton;
  Ref<SceneObject> touchToPull;
  Ref<SceneObject> pullIcon;      // the prompt's own finger, hidden while the hand holds in its place
  Ref<SceneObject> upgradePanel;  // no guide over an open panel
  Ref<SceneObject> settingPanel;
  Ref<RectTransform> hand;
  Ref<Text> caption;
  void Update() override;

 private:
  float clock_ = 0;
};

}  // namespace deepcast
