/*
 * Checks that a button click, an animator trigger and an event each play a named effect through
 * the audio manager. Each test binds a source to a name, fires it and looks at the clip on the
 * fixture's effects source. In the fixture, SFX[0] is "coin" and SFX[1] is "splash".
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "game/audio/AudioBindings.h"
#include "tests/game/audio/AudioFixture.h"

namespace deepcast {
namespace {

using AudioBindingsTest = test::AudioFixture;

TEST_F(AudioBindingsTest, AButtonClickPlaysItsEffect) {
  auto* button = h.Create("UpgradeButton")->AddComponent<Button>();
  AudioBindings::BindButton(*button, "coin");
  button->Press();
  EXPECT_TRUE(effects->isPlaying());
  EXPECT_EQ(effects->playingClip(), manager->SFX[0].clip);
}

TEST_F(AudioBindingsTest, TheRodsTriggersPlayTheirEffectsInTheSameFrame) {
  auto* rod = h.Create("Rod")->AddComponent<Animator>();
  rod->SetTrigger("Idle");  // fired before the binding: not played later
  AudioBindings::BindAnimatorTriggers(*rod, {{"StartFishing", "splash"}, {"Reload", "coin"}});
  h.Frames(1);
  EXPECT_FALSE(effects->isPlaying());

  rod->SetTrigger("StartFishing");
  h.Frames(1);
  EXPECT_EQ(effects->playingClip(), manager->SFX[1].clip);
  rod->SetTrigger("Reload");
  h.Frames(1);
  EXPECT_EQ(effects->playingClip(), manager->SFX[0].clip);
}

TEST_F(AudioBindingsTest, ANotificationPlaysItsEffectAndNeedsNoManager) {
  Event<> moneyChanged;
  AudioBindings::BindEvent(moneyChanged, "coin");
  moneyChanged.Invoke();
  EXPECT_TRUE(effects->isPlaying());

  // Silenced first, so that the last check can only fail because of the second Invoke. The
  // manager's object is gone after the next frame, which also clears the static instance.
  effects->Stop();
  Destroy(&manager->sceneObject());
  h.Frames(1);
  ASSERT_EQ(AudioManager::instance, nullptr);
  moneyChanged.Invoke();  // a scene without the manager stays quiet
  EXPECT_FALSE(effects->isPlaying());
}

}  // namespace
}  // namespace deepcast
