#pragma once
// The stage challenges. While the stage number is within the authored list of stage
// targets, a stage asks for a number of fish of one species (a model of it shows in the
// interface and every such fish in the sea glows); past the list, any fish will do. Sold
// fish count; a met goal opens the success panel, whose closing pays the reward and moves
// on. The stage and the counts live in the preference store, so a restart continues.
// Developer keys 1, 2, 3, 5 and 6 are polled here every frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Text.h"
#include "game/round/FishingHook.h"
#include "game/sea/FishType.h"

namespace deepcast {

class ChallengeManager : public Component {
 public:
  enum class challengeType : int { catchTarget = 0, catchAnyTarget = 1, catchManyFishAtTime = 2 };

  // The running challenge, as the sale and the manager see it.
  class IChallenge {
   public:
    virtual ~IChallenge() = default;
    virtual challengeType GetChallengeType() = 0;
    virtual void SetChallengeInit() = 0;
    virtual void ChangeChallengeProgress(FishType fish) = 0;
    virtual bool CheckingChallengeClear() = 0;
    virtual void ChallengeSuccess() = 0;
    virtual void DeleteParticle() = 0;
  };

  class Challenge {
   public:
    challengeType ChallengeType = challengeType::catchTarget;  // kept for the scene; not read
    virtual ~Challenge() = 0;
  };

  // Catch `catchAmount` fish of species `targetFishNumber`.
  class CatchTarget : public Challenge, public IChallenge {
   public:
    challengeType type = challengeType::catchTarget;
    int32_t catchAmount = 0;
    int32_t currentCatchCount = 0;
    int32_t targetFishNumber = 0;
    int32_t reward = 0;
    Ref<SceneObject> fishObject;                     // the target's model in the interface
    std::vector<Ref<SceneObject>> targetMarkerList;  // glowing outlines on target fish in the sea

    challengeType GetChallengeType() override { return type; }
    void SetChallengeInit() override;
    void ChangeChallengeProgress(FishType fish) override;
    bool CheckingChallengeClear() override;
    void ChallengeSuccess() override;
    void DeleteParticle() override;
    void GenerateTargetMarker();

   private:
    void ShowProgress() const;
  };

  // Catch `catchGoalAmount` fish of any kind.
  class CatchAnyTarget : public Challenge, public IChallenge {
   public:
    challengeType type = challengeType::catchAnyTarget;
    int32_t catchGoalAmount = 0;
    int32_t currentCatchAmount = 0;
    int32_t reward = 0;

    challengeType GetChallengeType() override { return type; }
    void SetChallengeInit() override;
    void ChangeChallengeProgress(FishType fish) override;
    bool CheckingChallengeClear() override;
    void ChallengeSuccess() override;
    void DeleteParticle() override {}

   private:
    void ShowProgress() const;
  };

  struct targetFish {
    int32_t fishNumber = 0;
    Ref<SceneObject> fish;  // the fish's template
  };
  struct fishClass {
    int32_t tier = 1;
    std::vector<targetFish> fishList;
  };

  static inline ChallengeManager* instance = nullptr;

  // The preference keys of the stage and the counts.
  static constexpr const char* kChallengeNum = "ChallengeNum";
  static constexpr const char* kClearZero = "ClearZero";
  static constexpr const char* kCurrentCatchCount = "currentCatchCount";
  static constexpr const char* kCurrentCatchCountAny = "currentCatchCount_Any";
  static constexpr const char* kCatchGoalAmountAny = "catchGoalAmount_Any";
  // The reward of a clear whose success panel is up and not yet closed: present from the
  // showing to the close, so a restart in between shows the panel again and the close still pays.
  static constexpr const char* kChallengeSuccessReward = "challengeSuccessReward";

  std::vector<std::shared_ptr<IChallenge>> challengeList;  // not read
  std::vector<fishClass> fishList;                         // a catalogue by tier; not read
  std::vector<Ref<SceneObject>> fishList2;                 // stage n targets the fish template at n - 1
  std::shared_ptr<IChallenge> currentChallenge;
  Ref<Transform> fishObjectParent;  // where the target's model is placed
  Ref<FishingHook> hook;            // not read: the wallet is FishingHook::instance
  Ref<Transform> fishObectParent;   // searched for the old model at each new challenge
  Ref<SceneObject> catchAnyTargetImage;
  Ref<SceneObject> challengeSuccessPanel;
  Ref<Text> rewardText;
  Ref<SceneObject> challengeSuccess_CatchAnyTargetImage;
  Ref<Transform> challengeSuccess_TargetTransform;
  Ref<SceneObject> fishObject;  // the model's copy on the success panel
  int32_t currentReward = 0;
  Ref<SceneObject> currentChallengeImage;
  Ref<SceneObject> upgradeButton;
  Ref<SceneObject> tapToStartText;
  Ref<SceneObject> tapToContinueText;    // not read
  Ref<SceneObject> targetMarkerPrefab;   // not read
  std::shared_ptr<Material> outlineMat;  // given to the markers; pulses in "_Outline_Color"
  Ref<SceneObject> glowparticlePrefab;   // a particle system copied onto every marker
  int32_t stageNum = 0;                  // NextStage's counter; not stored
  bool challengeSuccessPanelOn = false;  // the success panel is up

  void GenerateNewChallenge();
  void ShowChallengeSuccessPanel(int reward, SceneObject* model);
  void CloseChallengeSuccessPanel();
  void ResetValues();  // the developer key: stage 1, money 0
  void NextStage();
  void ChallengeChange();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // After a restart: the clear that was waiting on its panel comes back, to be closed as before.
  void RestoreWaitingClear();
};

inline ChallengeManager::Challenge::~Challenge() = default;

}  // namespace deepcast
