/*
 * Drives the challenge manager through whole rounds in a ProgressScene and checks what it shows,
 * stores and pays. Preference keys carry the stage and the catch counts, so a test sets them
 * before the first Frame(), when the manager builds its challenge from them. Sales raise the
 * count. A met goal opens the success panel, and only closing that panel pays the reward and sets
 * up the next challenge. Destroyed objects stay attached until a frame has run, which is why many
 * checks follow a Frame() or count live children only.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/progress/ProgressScene.h"

namespace deepcast::test {
namespace {

using CatchTarget = ChallengeManager::CatchTarget;
using CatchAnyTarget = ChallengeManager::CatchAnyTarget;

TEST(Challenges, FirstRunClearsStageZeroAndAsksForTheFirstTarget) {
  ProgressScene s;
  // No frame has run yet, so the report and both keys come from building and wiring the scene
  // alone.
  EXPECT_EQ(s.r.services.calls, std::vector<std::string>{"ClearStage 0 Stage"});
  EXPECT_EQ(s.prefs().GetInt("ClearZero"), 1);
  EXPECT_EQ(s.prefs().GetInt("ChallengeNum"), 1);
  LogCapture log;
  s.Frame();

  auto* c = s.Current<CatchTarget>();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->catchAmount, 5);
  EXPECT_EQ(c->targetFishNumber, 1);
  // Ten times the price is twice the price for each of the five fish: 2 * 10 * 5 = 100.
  EXPECT_EQ(c->reward, 10 * ProgressScene::kSpecies[0].cost);
  EXPECT_EQ(s.challengeText->text, "(0 / 5)");
  EXPECT_EQ(log.Count("Current Stage : 1"), 1);
  EXPECT_FALSE(s.catchAnyImage->activeSelf());
  EXPECT_EQ(s.challenges->challengeList.size(), 1u);

  // The preferences outlive the manager, so the new one finds ClearZero already at 1 and must not
  // report stage 0 again.
  s.RestartChallenges();
  s.Frame();
  EXPECT_EQ(s.r.services.calls, std::vector<std::string>{"ClearStage 0 Stage"}) << "only once";
}

TEST(Challenges, CatchAmountAndRewardFollowTheStage) {
  ProgressScene s;
  // Thirty copies of one template make stages 1 to 30 target stages of equal price, so a change in
  // reward can only come from the amount.
  s.challenges->fishList2.assign(30, s.targets[1]);  // cost 20
  s.Frame();
  // The stages sit on both sides of each step in the amount: 7 and 8, 13 and 14, 22 and 23, 24 and
  // 25, 27 and 28. The amount does not only fall: it is 1 at stage 24 and 2 again at stage 25. At
  // stage 14 the reward is 2 * 20 * 3 = 120.
  const std::pair<int, int> table[] = {{1, 5},  {7, 5},  {8, 4},  {13, 4}, {14, 3}, {22, 3},
                                       {23, 1}, {24, 1}, {25, 2}, {27, 2}, {28, 1}, {30, 1}};
  for (const auto& [stage, amount] : table) {
    s.prefs().SetInt("ChallengeNum", stage);
    // The stage is read from the key at this call, so no frame or restart is needed between the
    // rows.
    s.challenges->GenerateNewChallenge();
    auto* c = s.Current<CatchTarget>();
    ASSERT_TRUE(c) << stage;
    EXPECT_EQ(c->catchAmount, amount) << "stage " << stage;
    EXPECT_EQ(c->reward, 2 * 20 * amount) << "stage " << stage;
  }
  s.prefs().SetInt("ChallengeNum", 31);
  s.challenges->GenerateNewChallenge();
  EXPECT_TRUE(s.Current<CatchAnyTarget>()) << "past the list every challenge is catch-any";
  EXPECT_TRUE(s.catchAnyImage->activeSelf());
}

TEST(Challenges, MarkersGlowOnActiveTargetFish) {
  ProgressScene s;
  // The two bounds differ so that the glow sizes below tell the fish apart. Each size is 2.5 times
  // the bound's x, 2.5 for 1 and 5.0 for 2, and the z of 7 leaves no trace.
  Fish* a = s.AddSeaFish(1, 10, {1, 0.5f, 7});
  Fish* b = s.AddSeaFish(1, 10, {2, 2, 0});
  Fish* other = s.AddSeaFish(2);
  Fish* resting = s.AddSeaFish(1);
  // Of the right species but inactive, so it must be passed over when the markers are handed out.
  resting->sceneObject().SetActive(false);
  s.Frame();

  EXPECT_EQ(ProgressScene::Markers(*a), 1);
  EXPECT_EQ(ProgressScene::Markers(*b), 1);
  EXPECT_EQ(ProgressScene::Markers(*other), 0);
  EXPECT_EQ(ProgressScene::Markers(*resting), 0);
  auto* c = s.Current<CatchTarget>();
  ASSERT_EQ(c->targetMarkerList.size(), 2u);
  SceneObject& marker = *c->targetMarkerList[0];
  EXPECT_EQ(marker.transform().parent(), &a->transform());
  EXPECT_EQ(marker.GetComponent<SkinnedMeshRenderer>()->sharedMaterial(), s.outline);
  // Each marker carries its own copy of the glow template, sized to its fish.
  const ParticleSystem* glow = marker.GetComponentInChildren<ParticleSystem>();
  const ParticleSystem* secondGlow = c->targetMarkerList[1]->GetComponentInChildren<ParticleSystem>();
  ASSERT_TRUE(glow && secondGlow) << "a marker without the glow";
  // A marker that held the template itself would share one start size among all fish, and the
  // second fish would resize the first one's glow.
  EXPECT_NE(&glow->sceneObject(), s.glowTemplate);
  EXPECT_FLOAT_EQ(glow->startSize, 2.5f);
  EXPECT_FLOAT_EQ(secondGlow->startSize, 5.0f);

  // The stage stays the same, so the same species is marked a second time and each fish ends up
  // with two markers.
  s.challenges->ChallengeChange();
  s.Frame();
  EXPECT_EQ(ProgressScene::Markers(*a), 2) << "earlier markers stay";
  EXPECT_EQ(ProgressScene::LiveChildren(*s.fishAnchor), 1) << "the model is replaced";

  // One call clears the markers of both rounds. Markers() also counts condemned ones, so the frame
  // has to pass before the count can reach 0.
  c->DeleteParticle();
  s.Frame();
  EXPECT_EQ(ProgressScene::Markers(*a), 0);
  EXPECT_EQ(ProgressScene::Markers(*b), 0);
  EXPECT_TRUE(c->targetMarkerList.empty());
}

TEST(Challenges, TheDisplayModelStandsStillAndFits) {
  struct Case {
    float width, scale;
  };
  // A model 1.8 wide is halved to 0.9. The widths 0.8 and 0.5 keep scale 1.0: a model is shrunk to
  // fit but not enlarged.
  for (const Case c : {Case{1.8f, 0.5f}, Case{0.8f, 1.0f}, Case{0.5f, 1.0f}}) {
    SCOPED_TRACE(c.width);
    ProgressScene s;
    // The width has to be set before the first frame, because the display model is copied from
    // this template then.
    s.SetTargetWidth(0, c.width);
    s.Frame();
    SceneObject* model = s.Current<CatchTarget>()->fishObject.get();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->transform().parent(), s.fishAnchor);
    EXPECT_EQ(model->transform().localPosition(), Vector3::zero());
    ExpectNear(model->transform().localScale(), Vector3(c.scale, c.scale, c.scale));
    // The template brings a lamp, a body, an animator and a Fish component. In the copy each is
    // still there but switched off, so the model neither lights the scene, falls, swims nor plays
    // its animation.
    EXPECT_FALSE(model->GetComponentInChildren<Light>(true)->enabled());
    EXPECT_FALSE(model->GetComponent<Rigidbody>()->useGravity());
    EXPECT_FALSE(model->GetComponent<Fish>()->enabled());
    EXPECT_FALSE(model->GetComponent<Animator>()->enabled());
    // The copy carries a Fish component too, but it must not be listed among the fish of the sea,
    // where it would pass for one that can be caught.
    const auto& swimming = s.r.pools->generatedFishList;
    EXPECT_TRUE(
        std::none_of(swimming.begin(), swimming.end(), [&](const Ref<Fish>& f) { return &f->sceneObject() == model; }));
  }
}

TEST(Challenges, ASaleCountsTargetsAndStoresAfterEveryFish) {
  ProgressScene s;
  Fish* t1 = s.AddSeaFish(1);
  Fish* t2 = s.AddSeaFish(1);
  Fish* other = s.AddSeaFish(2);
  s.Frame();
  s.Sell({t1, other, t2});
  EXPECT_EQ(s.Current<CatchTarget>()->currentCatchCount, 2);
  EXPECT_EQ(s.prefs().GetInt("currentCatchCount"), 2);
  EXPECT_EQ(s.challengeText->text, "(2 / 5)");

  // Every sold fish stores the count, matched or not.
  auto* c = s.Current<CatchTarget>();
  // The count starts at 2 from the sale above. The -1 written before each fish shows that a store
  // took place even when the count did not move: species 2 leaves it at 3, and 3 is still written.
  // It ends at 4, one short of the goal.
  for (const auto& [species, count] : {std::pair{1, 3}, std::pair{2, 3}, std::pair{1, 4}}) {
    s.prefs().SetInt("currentCatchCount", -1);
    c->ChangeChallengeProgress({10, 1, species});
    EXPECT_EQ(s.prefs().GetInt("currentCatchCount"), count);
  }
  EXPECT_FALSE(s.challenges->challengeSuccessPanelOn);
}

TEST(Challenges, ATargetGoalMetMidSaleSucceedsAfterTheSaleWithoutCarryOver) {
  ProgressScene s;
  // One short of the goal of 5, so the first fish sold meets it and two more follow in the same
  // sale. Those two must not count towards anything, hence the 0 below.
  s.prefs().SetInt("currentCatchCount", 4);
  std::vector<Fish*> fish{s.AddSeaFish(1), s.AddSeaFish(1), s.AddSeaFish(1)};
  s.Frame();
  // Drops the stage 0 report made while the scene was built, so that only this clear is left to
  // compare.
  s.r.services.calls.clear();
  s.Sell(fish);

  auto* c = s.Current<CatchTarget>();
  EXPECT_TRUE(s.challenges->challengeSuccessPanelOn);
  EXPECT_EQ(c->currentCatchCount, 0);
  EXPECT_EQ(s.prefs().GetInt("currentCatchCount"), 0);
  EXPECT_TRUE(c->targetMarkerList.empty());
  EXPECT_EQ(s.r.services.calls, std::vector<std::string>{"ClearStage 1 Stage"});
  EXPECT_EQ(s.rewardText->text, "+100");
}

TEST(Challenges, TheSuccessPanelIsShownTwiceAndKeepsOneModel) {
  ProgressScene s;
  s.Frame();
  // The count is set by hand and the check called directly, so the clear is reached without a
  // sale.
  s.Current<CatchTarget>()->currentCatchCount = 5;
  s.Current<CatchTarget>()->CheckingChallengeClear();

  // The first copy is condemned but still attached here, so only live children are counted. After
  // the next frame the plain child count is 1 as well.
  EXPECT_EQ(ProgressScene::LiveChildren(*s.successAnchor), 1) << "the second showing replaces the first copy";
  s.Frame();
  EXPECT_EQ(s.successAnchor->children().size(), 1u);
  EXPECT_TRUE(s.successPanel->activeSelf());
  EXPECT_TRUE(s.challenges->challengeSuccessPanelOn);
  EXPECT_EQ(s.challenges->currentReward, 100);
  for (SceneObject* hidden : {s.r.tapToStart, s.challengeImage, s.r.upgradeButton, s.successAnyImage}) {
    EXPECT_FALSE(hidden->activeSelf()) << hidden->name;
  }
}

TEST(Challenges, ClosingPaysAndAdvancesOnlyAfterATargetChallenge) {
  struct Case {
    bool catchAny;
    int stageAfter;
  };
  // A target clear moves from stage 1 to 2, while a catch-any clear stays on its stage. The
  // rewards are 2 * 10 * 5 = 100 and, for a goal of 6, 45 * 6 = 270.
  for (const Case c : {Case{false, 2}, Case{true, ProgressScene::kCatchAnyStage}}) {
    SCOPED_TRACE(c.catchAny);
    ProgressScene s;
    if (c.catchAny) s.SetUpCatchAny(6, 0);
    s.Frame();
    s.challenges->currentChallenge->ChallengeSuccess();
    const int reward = s.challenges->currentReward;
    EXPECT_EQ(reward, c.catchAny ? 270 : 100);
    EXPECT_EQ(s.successAnyImage->activeSelf(), c.catchAny);

    s.challenges->CloseChallengeSuccessPanel();
    s.challenges->CloseChallengeSuccessPanel();  // a closed panel pays nothing more
    s.Frame();
    EXPECT_EQ(s.r.hook->money, reward);
    EXPECT_EQ(s.prefs().GetInt("ChallengeNum"), c.stageAfter);
    EXPECT_FALSE(s.challenges->challengeSuccessPanelOn);
    EXPECT_FALSE(s.successPanel->activeSelf());
    EXPECT_EQ(s.successAnchor->children().size(), 0u);
    for (SceneObject* shown : {s.r.tapToStart, s.challengeImage, s.r.upgradeButton}) {
      EXPECT_TRUE(shown->activeSelf()) << shown->name;
    }
    if (c.catchAny) {
      ASSERT_TRUE(s.Current<CatchAnyTarget>());
      EXPECT_TRUE(s.prefs().HasKey("catchGoalAmount_Any")) << "a fresh goal is drawn";
    } else {
      ASSERT_TRUE(s.Current<CatchTarget>());
      EXPECT_EQ(s.Current<CatchTarget>()->targetFishNumber, 2);
      EXPECT_EQ(ProgressScene::LiveChildren(*s.fishAnchor), 1);
    }
  }
}

// The game ends while the success panel is up (the clear already reported, the count already
// back to 0 or the catch-any goal already gone) and starts again: the panel comes back with the
// same reward, and closing it pays once and moves on as before.
TEST(Challenges, ARestartWithTheSuccessPanelUpBringsTheClearBack) {
  struct Case {
    bool catchAny;
    int reward, stageAfter;
  };
  // Both cases need one more fish to reach 5. The target reward is 2 * 30 * 5 = 300 and the
  // catch-any reward 45 * 5 = 225.
  for (const Case c : {Case{false, 2 * 30 * 5, 4}, Case{true, 45 * 5, ProgressScene::kCatchAnyStage}}) {
    SCOPED_TRACE(c.catchAny ? "catch any" : "catch a target");
    ProgressScene s;
    if (c.catchAny) {
      s.SetUpCatchAny(5, 4);
    } else {
      s.prefs().SetInt("ChallengeNum", 3);
      s.prefs().SetInt("currentCatchCount", 4);
    }
    Fish* fifth = s.AddSeaFish(3, 30);
    Fish* another = s.AddSeaFish(3, 30);
    s.Frame();
    s.r.services.calls.clear();
    s.Sell({fifth});
    ASSERT_TRUE(s.challenges->challengeSuccessPanelOn);
    // Only a target stage is reported when cleared; a catch-any clear makes no service call.
    EXPECT_EQ(s.r.services.calls.size(), c.catchAny ? 0u : 1u);
    s.r.services.calls.clear();
    // Read after the sale, so it holds the price of the fish but not yet the reward. The checks
    // below can then add the reward exactly once.
    const int moneyAtClear = s.r.hook->money;

    // A fresh start: the scene's panels as built, a new manager.
    s.successPanel->SetActive(false);
    s.successAnyImage->SetActive(false);
    for (SceneObject* shown : {s.r.tapToStart, s.challengeImage, s.r.upgradeButton}) shown->SetActive(true);
    // The child list is copied first, because destroying a copy changes the list that would
    // otherwise be walked.
    const std::vector<Transform*> copies(s.successAnchor->children().begin(), s.successAnchor->children().end());
    for (Transform* copy : copies) s.r.h.scene().DestroyNow(&copy->sceneObject());
    s.RestartChallenges();
    s.Frame();

    EXPECT_TRUE(s.challenges->challengeSuccessPanelOn);
    EXPECT_TRUE(s.successPanel->activeSelf());
    EXPECT_EQ(s.challenges->currentReward, c.reward);
    EXPECT_EQ(s.rewardText->text, "+" + std::to_string(c.reward));
    for (SceneObject* hidden : {s.r.tapToStart, s.challengeImage, s.r.upgradeButton}) {
      EXPECT_FALSE(hidden->activeSelf()) << hidden->name;
    }
    EXPECT_EQ(s.successAnyImage->activeSelf(), c.catchAny);
    EXPECT_EQ(ProgressScene::LiveChildren(*s.successAnchor), c.catchAny ? 0 : 1) << "the target's model";
    // This fish is of the stage's own species, so it would be marked if the restart had set the
    // stage up as still open.
    EXPECT_EQ(ProgressScene::Markers(*another), 0) << "a cleared stage marks no fish";
    EXPECT_EQ(s.r.services.calls, std::vector<std::string>{}) << "the clear was reported once, before the restart";

    s.challenges->CloseChallengeSuccessPanel();
    s.challenges->CloseChallengeSuccessPanel();
    s.Frame();
    EXPECT_EQ(s.r.hook->money, moneyAtClear + c.reward) << "paid once";
    EXPECT_EQ(s.prefs().GetInt("ChallengeNum"), c.stageAfter);
    // Closing the panel removes this key, and the restart further down then brings no panel back.
    EXPECT_FALSE(s.prefs().HasKey("challengeSuccessReward"));
    EXPECT_TRUE(s.Current<CatchAnyTarget>()) << "stage 4 lies past the targets";
    if (c.catchAny) {
      EXPECT_TRUE(s.prefs().HasKey("catchGoalAmount_Any")) << "a fresh goal";
    }

    // Closed, the clear is spent: the next start has no panel.
    s.RestartChallenges();
    s.Frame();
    EXPECT_FALSE(s.challenges->challengeSuccessPanelOn);
    EXPECT_EQ(s.r.hook->money, moneyAtClear + c.reward);
  }
}

TEST(Challenges, ResetValuesGoesBackToStageOneWithNoMoney) {
  ProgressScene s;
  s.prefs().SetInt("ChallengeNum", 3);
  s.prefs().SetInt("currentCatchCount", 2);
  s.prefs().SetInt("catchGoalAmount_Any", 7);
  s.prefs().SetInt("currentCatchCount_Any", 1);
  Fish* target = s.AddSeaFish(3);
  s.Frame();
  s.r.hook->ChangeMoney(700);
  EXPECT_EQ(ProgressScene::Markers(*target), 1);

  // Only the stage, the target count and the money go back. The two catch-any keys keep their 7
  // and 1.
  s.challenges->ResetValues();
  s.Frame();
  EXPECT_EQ(s.prefs().GetInt("ChallengeNum"), 1);
  EXPECT_EQ(s.prefs().GetInt("currentCatchCount"), 0);
  EXPECT_EQ(s.prefs().GetInt("catchGoalAmount_Any"), 7);
  EXPECT_EQ(s.prefs().GetInt("currentCatchCount_Any"), 1);
  EXPECT_EQ(ProgressScene::Markers(*target), 0);
  EXPECT_EQ(s.Current<CatchTarget>()->targetFishNumber, 1);
  EXPECT_EQ(s.r.hook->money, 0);
  EXPECT_EQ(ProgressScene::LiveChildren(*s.fishAnchor), 1);
}

TEST(Challenges, NextStageReportsItsOwnCounter) {
  ProgressScene s;
  s.Frame();
  s.r.services.calls.clear();
  // Each call reports stageNum and then raises it, giving 0, then 1, and ending at 2. The count
  // does not follow ChallengeNum, which is already 1 here, so stage 0 is named again.
  s.challenges->NextStage();
  s.challenges->NextStage();
  EXPECT_EQ(s.r.services.calls, (std::vector<std::string>{"ClearStage 0 Stage", "ClearStage 1 Stage"}));
  EXPECT_EQ(s.challenges->stageNum, 2);
}

TEST(Challenges, TheOutlinePulsesTowardsOrangeAndBack) {
  ProgressScene s;
  s.Frame();
  const Color start(0, 0, 0, 1);
  const Color orange(1.0f, 0.69803923f, 0.023529412f, 0.0f);
  // The pulse takes one second each way, and the extra sixtieth lets the frame at the turn run.
  // The alpha moves as well, from 1 to 0 and back.
  s.r.h.Until(1.0f + 1.0f / 60.0f);
  Color c = s.outline->GetColor("_Outline_Color");
  EXPECT_NEAR(c.r, orange.r, 0.05f);
  EXPECT_NEAR(c.g, orange.g, 0.05f);
  EXPECT_NEAR(c.a, orange.a, 0.05f);
  s.r.h.Until(2.0f + 1.0f / 60.0f);
  c = s.outline->GetColor("_Outline_Color");
  EXPECT_NEAR(c.r, start.r, 0.05f);
  EXPECT_NEAR(c.a, start.a, 0.05f);
}

}  // namespace
}  // namespace deepcast::test
