/*
 * Sells the hooked fish and checks the money, the challenge calls, the labels and trophies shown
 * over the next seconds, and the reset of the round. Sale extends SeaScene with a recording
 * challenge and a money listener, so a test can compare whole sequences and not just end values.
 * The payment happens inside Sell, while the labels and trophies are spread over time and are
 * sampled with At. Sell has to come before At, because At counts from the moment Sell noted.
 */
#include <gtest/gtest.h>

#include "tests/game/sea/SeaScene.h"

namespace deepcast::test {
namespace {

// Writes down what the sale asks of the running challenge, with the money at that moment.
struct RecordingChallenge : ChallengeManager::IChallenge {
  // Kept in call order, with the balance written into the entry, so comparing the vector checks
  // order and timing together.
  std::vector<std::string> calls;
  std::string Money() const { return std::to_string(FishingHook::instance->money); }
  ChallengeManager::challengeType GetChallengeType() override { return ChallengeManager::challengeType::catchTarget; }
  void SetChallengeInit() override { calls.emplace_back("init"); }
  void ChangeChallengeProgress(FishType fish) override {
    calls.push_back("progress " + std::to_string(fish.fishNumber) + " at " + Money());
  }
  bool CheckingChallengeClear() override {
    calls.push_back("clear at " + Money());
    // The challenge is never cleared, so the expected lists contain no "success".
    return false;
  }
  void ChallengeSuccess() override { calls.emplace_back("success"); }
  void DeleteParticle() override { calls.emplace_back("delete"); }
};

struct Sale : SeaScene {
  std::shared_ptr<RecordingChallenge> challenge = std::make_shared<RecordingChallenge>();
  std::vector<int> notified;  // the money at each notification
  double soldAt = 0;

  Sale() {
    // The listener captures this, so a Sale has to stay where it was constructed.
    hook->OnMoneyChangeEvent.AddListener([this] { notified.push_back(hook->money); });
  }

  // Live copies of a template, in creation order.
  std::vector<SceneObject*> Copies(const std::string& name) {
    std::vector<SceneObject*> out;
    for (const auto& o : h.engine().activeScene().objects()) {
      // Inactive objects are left out, and so are those marked for destruction that are still in
      // the scene's list.
      if (o->name == name && o->activeInHierarchy() && !o->destroyRequested()) out.push_back(o.get());
    }
    return out;
  }
  std::vector<std::string> Labels() {
    std::vector<std::string> out;
    for (SceneObject* o : Copies("MoneyLabel")) out.push_back(o->GetComponent<Text>()->text);
    return out;
  }
  // Takes the time since the sale, not since the last call, so successive calls in a test use
  // growing values.
  void At(double secondsAfterSale) { h.Until(static_cast<float>(soldAt + secondsAfterSale)); }
  void Sell() {
    // Noted before SellFish runs, so that effects started inside it count from 0.
    soldAt = Time::timeAsDouble();
    challenges->currentChallenge = challenge;  // in place of the stage's own challenge
    hook->SellFish();
  }
};

TEST(HookSale, ThreeFishPayLabelAndRiseInCatchOrder) {
  Sale sale;
  // Raises the capacity from 2 to 3, which makes the third fish the one that fills the hook.
  sale.hook->UpgradeHookMaxCount(1);
  std::vector<Fish*> fish;
  for (int i = 1; i <= 3; ++i) {
    fish.push_back(sale.AddFish({.at = {5.0f + i, -10, 0}, .cost = 10 * i, .tier = i}));
    fish.back()->fishType.fishNumber = i;
    sale.Catch({fish.back()});
  }
  ASSERT_TRUE(sale.hook->fullHooked);
  const Vector3 trophyScale = fish[0]->transform().localScale() * 8.0f;  // × 4 × the skin's own 2

  sale.Sell();
  EXPECT_EQ(sale.hook->money, 60);
  EXPECT_EQ(sale.moneyText->text, "60");
  // The balance grows fish by fish, 10, then 10 + 20, then 30 + 30, with one notification for
  // each.
  EXPECT_EQ(sale.notified, (std::vector<int>{10, 30, 60}));
  // Progress is reported before that fish is paid: fish 2 still sees 10. The clear check comes
  // once, after the last payment, and sees 60.
  EXPECT_EQ(sale.challenge->calls,
            (std::vector<std::string>{"progress 1 at 0", "progress 2 at 10", "progress 3 at 30", "clear at 60"}));
  // The money is already complete here, but the labels follow one at a time.
  EXPECT_EQ(sale.Labels(), (std::vector<std::string>{"+10"}));

  const std::vector<SceneObject*> trophies = sale.Copies("FishSkin");
  ASSERT_EQ(trophies.size(), 3u);
  const auto* skin = fish[0]->sceneObject().GetComponentInChildren<SkinnedMeshRenderer>();
  EXPECT_EQ(trophies[0]->GetComponent<MeshRenderer>()->materials, skin->materials);
  EXPECT_EQ(trophies[0]->GetComponent<MeshFilter>()->sharedMesh, skin->sharedMesh);
  ExpectVectorNear(trophies[0]->transform().localScale(), trophyScale);
  EXPECT_TRUE(Quaternion::Approximately(trophies[0]->transform().rotation(), Quaternion::Euler(0, 270, 0), 1e-4f));
  ExpectVectorNear(trophies[0]->transform().position(), {0, 6, 0});
  // The trophies are created together; one that is waiting for its turn is parked far above the
  // scene, while the first already stands at its starting height of 6.
  ExpectVectorNear(trophies[2]->transform().position(), {0, 10000, 0});
  // Held as Ref because the trophies are destroyed during the test, and a raw pointer could not be
  // asked whether its object is still there.
  Ref<SceneObject> first = trophies[0], last = trophies[2];

  // Labels are due 0.3 s apart, at 0, 0.3 and 0.6 s. The samples lie 0.05 s to either side of a
  // due time, which leaves room for the frame length.
  sale.At(0.25);
  EXPECT_EQ(sale.Labels(), (std::vector<std::string>{"+10"}));
  sale.At(0.35);
  EXPECT_EQ(sale.Labels(), (std::vector<std::string>{"+10", "+20"}));
  sale.At(0.5);
  // Halfway through the rise: 6 + 6 × 0.5 = 9. At 6 units a second the tolerance of 0.25 is about
  // 0.04 s.
  EXPECT_NEAR(first->transform().position().y, 9.0f, 0.25f);  // linear, 6 to 12 in 1 s
  sale.At(0.65);
  EXPECT_EQ(sale.Labels(), (std::vector<std::string>{"+10", "+20", "+30"}));
  // The third trophy has been rising for about 0.05 s, which puts it near 6.3.
  EXPECT_GE(last->transform().position().y, 6.0f);  // shown, and only starting to rise
  EXPECT_LT(last->transform().position().y, 6.6f);
  for (SceneObject* label : sale.Copies("MoneyLabel")) {
    const Vector3 p = label->transform().localPosition();
    // The spot may vary, so the test checks the allowed range and not a position.
    EXPECT_TRUE(p.x >= -100 && p.x <= 100 && p.y >= -50 && p.y <= 50 && p.z == 0) << p;
    EXPECT_EQ(label->transform().parent(), sale.hook->moneyTextSpawnTransform.get());
  }
  sale.At(0.95);
  EXPECT_TRUE(first);
  sale.At(1.05);
  EXPECT_FALSE(first);  // destroyed when its rise ends
  // A label lasts 1.5 s from its own appearance. The first goes between these two samples, the
  // others at about 1.8 and 2.1 s, so none is left at 2.2 s.
  sale.At(1.45);
  EXPECT_EQ(sale.Labels().size(), 3u);
  sale.At(1.55);
  EXPECT_EQ(sale.Labels(), (std::vector<std::string>{"+20", "+30"}));
  sale.At(2.2);
  EXPECT_TRUE(sale.Labels().empty());
  EXPECT_TRUE(sale.Copies("FishSkin").empty());
  // Still three: the effects that run after the sale pay nothing more.
  EXPECT_EQ(sale.notified.size(), 3u);
}

TEST(HookSale, SoldFishGoHomeFreedOfTheHook) {
  Sale sale;
  Fish* fish = sale.AddFish({.at = {5, -10, 0}, .cost = 10, .tier = 2, .mouth = true});
  sale.Catch({fish});
  Ref<CharacterJoint> joint = fish->tempJoint;
  ASSERT_TRUE(joint);
  sale.Sell();
  EXPECT_TRUE(!joint || !joint->enabled());  // off at once, so no later step this frame pulls the fish
  EXPECT_FALSE(fish->GetComponent<Rigidbody>()->useGravity());
  // The joint is switched off during the sale, but its object reference is expected to be empty
  // only after a frame has passed.
  sale.Frame();
  EXPECT_FALSE(joint);
  EXPECT_TRUE(fish->sceneObject().activeInHierarchy());
  EXPECT_FALSE(fish->hooked);
  EXPECT_EQ(fish->transform().parent(), sale.pools->poolParent.get());
  // Undoes the catch, which had switched these colliders off.
  for (Collider* c : fish->sceneObject().GetComponentsInChildren<Collider>(true)) EXPECT_TRUE(c->enabled());
  const Vector3 p = fish->transform().position();
  // The fish may return to either of two spawn points, so both are accepted.
  EXPECT_TRUE(Vector3::Distance(p, SeaScene::SpawnPoint(-20, 0)) < 0.1f ||
              Vector3::Distance(p, SeaScene::SpawnPoint(-20, 1)) < 0.1f)
      << p;
  EXPECT_EQ(sale.hook->currentHookedCount, 0);
  EXPECT_TRUE(sale.hook->hookedFish.empty());

  // A leftover hooked flag, disabled collider or stale count would make this second catch fail.
  sale.Catch({fish});  // back in the sea, it can be caught again
  EXPECT_TRUE(fish->hooked);
  EXPECT_EQ(sale.hook->currentHookedCount, 1);
}

TEST(HookSale, TrophyTemplateLosesItsFishAndColliderWhenShown) {
  Sale sale;
  SceneObject* model = sale.hook->fishSkinPrefab.get();
  // Added to the template itself, so that the copies made by the sale carry both components.
  model->AddComponent<SphereCollider>();
  model->AddComponent<Fish>();
  sale.hook->UpgradeHookMaxCount(1);
  for (int i = 0; i < 2; ++i) sale.Catch({sale.AddFish({.at = {5, -10, 0}})});
  {
    LogCapture quiet;  // the template's fish has no swim row
    sale.Sell();
    sale.Frame();
  }
  const std::vector<SceneObject*> trophies = sale.Copies("FishSkin");
  ASSERT_EQ(trophies.size(), 2u);
  EXPECT_EQ(trophies[0]->GetComponent<Fish>(), nullptr);
  EXPECT_EQ(trophies[0]->GetComponent<Collider>(), nullptr);
  EXPECT_NE(trophies[1]->GetComponent<Fish>(), nullptr);  // not yet shown
}

TEST(HookSale, EmptySaleResetsTheRoundAndShowsNothing) {
  // Nothing is caught. The lines below put the round into a mid-catch state by hand, with values
  // that differ from those expected after the reset.
  Sale sale;
  sale.PlaceHook({0, -10, 0}, {4, -6, 0});
  sale.hookBody->SetUseGravity(false);
  sale.hook->fullHooked = true;
  sale.hook->targetHookZoomOffset = 7;
  sale.hookedCount->text = "MAX!";
  sale.depthText->sceneObject().SetActive(true);
  sale.upgradeButton->SetActive(false);
  sale.joystickBackground->SetActive(true);
  sale.rodSkin->SetBlendShapeWeight(1, 100);
  sale.hookCam->Priority = 3;

  sale.Sell();
  // The sale halves the hook's velocity, here from (4, -6, 0).
  ExpectVectorNear(sale.hookBody->velocity(), {2, -3, 0});
  EXPECT_TRUE(sale.hookBody->useGravity());
  EXPECT_FALSE(sale.hook->fullHooked);
  EXPECT_EQ(sale.hook->targetHookZoomOffset, 0.0f);
  EXPECT_EQ(sale.hookedCount->text, "");
  EXPECT_FALSE(sale.depthText->sceneObject().activeSelf());
  EXPECT_TRUE(sale.upgradeButton->activeSelf());
  EXPECT_FALSE(sale.joystickBackground->activeSelf());
  EXPECT_EQ(sale.rodSkin->GetBlendShapeWeight(1), 0.0f);
  EXPECT_TRUE(Quaternion::Approximately(sale.hook->playerModel->rotation(), Quaternion::Euler(0, 90, 0)));
  EXPECT_EQ(sale.hookCam->Priority, 1);
  // Even an empty sale asks once whether the challenge is cleared, but reports no progress.
  EXPECT_EQ(sale.challenge->calls, (std::vector<std::string>{"clear at 0"}));

  // Waits past the times at which labels would have followed, so a late effect would be seen too.
  sale.At(1.0);
  EXPECT_TRUE(sale.Labels().empty());
  EXPECT_TRUE(sale.Copies("FishSkin").empty());
  EXPECT_TRUE(sale.notified.empty());
  EXPECT_EQ(sale.hook->money, 0);
}

}  // namespace
}  // namespace deepcast::test
