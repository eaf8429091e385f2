/*
 * Checks how the audio manager fades between music tracks, remembers the interrupted one and plays
 * effects. A request names a track at once, but the music source changes clip only when the
 * fade-out of the old one has ended. Tests therefore compare the manager's fields right after a
 * call with the source's state some frames later. The three suite names are aliases of one
 * fixture, and a frame lasts 1/60 s.
 */
#include <gtest/gtest.h>

#include <set>

#include "tests/game/audio/AudioFixture.h"

namespace deepcast {
namespace {

using MusicFade = test::AudioFixture;
using Effects = test::AudioFixture;
using AudioManagerLife = test::AudioFixture;

TEST_F(AudioManagerLife, PublishesItselfAndTakesTheTwoSources) {
  EXPECT_EQ(AudioManager::instance, manager);
  EXPECT_TRUE(AudioManager::Initialized);
  EXPECT_EQ(manager->BGMaudioSource.get(), music);
  EXPECT_EQ(manager->SFXaudioSource.get(), effects);
}

// The Ref turns false once its object is destroyed, so this shows that the whole object goes, not
// just the component, and that the first manager stays published.
TEST_F(AudioManagerLife, ASecondManagerRemovesItself) {
  Ref<SceneObject> second = h.Create("AudioManager (2)");
  second->AddComponent<AudioManager>();
  h.Frames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(AudioManager::instance, manager);
}

TEST_F(MusicFade, TheFirstRequestFadesInAtOnceFromTheTracksTime) {
  // With nothing playing there is no fade-out to wait for: the clip, its start time and volume 0
  // are set inside the call, before any frame runs.
  manager->FindBGM("B");
  EXPECT_EQ(manager->nowBgmName, "B");
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(playingName(), "B");
  EXPECT_FLOAT_EQ(music->time(), 2.0f);
  EXPECT_FLOAT_EQ(music->volume, 0.0f);
  EXPECT_TRUE(music->loop);
  EXPECT_TRUE(manager->previousBgmName.empty());
}

TEST_F(MusicFade, RequestingThePlayingTrackDoesNothing) {
  manager->FindBGM("A");
  h.Seconds(1.0f);
  const float rising = music->volume;
  manager->FindBGM("A");  // during its own fade-in
  h.Frames(1);
  EXPECT_GT(music->volume, rising);  // the fade went on; a restart would have dropped it to 0
  // One second and these four exceed the 3.75 s fade-in, so the volume has settled and any restart
  // would show up in it.
  h.Seconds(4.0f);
  const float full = music->volume;
  const float at = music->time();
  manager->FindBGM("A");
  EXPECT_FALSE(manager->isFadeOut);
  EXPECT_FLOAT_EQ(music->volume, full);
  EXPECT_FLOAT_EQ(music->time(), at);
  EXPECT_EQ(manager->nowBgmName, "A");
  EXPECT_TRUE(manager->previousBgmName.empty());
}

TEST_F(MusicFade, ResumesTheInterruptedTrackWhereItStopped) {
  manager->FindBGM("A");
  h.Seconds(4.0f);
  // A position that differs from the track's own start of 1.5 s, so the resume further down can be
  // told from a fresh start.
  music->SetTime(12.5f);
  const float full = music->volume;

  manager->FindBGM("B");
  EXPECT_EQ(manager->previousBgmName, "A");
  EXPECT_FLOAT_EQ(manager->previousBgmTime, 12.5f);
  EXPECT_EQ(manager->nowBgmName, "B");
  EXPECT_TRUE(manager->isFadeOut);
  EXPECT_EQ(playingName(), "A");  // the old track plays on while it fades
  // The first step of 0.02 is taken inside the call itself; later ones follow every 0.1 s.
  EXPECT_NEAR(music->volume, full - 0.02f, 1e-6f);
  h.Seconds(0.1f);
  EXPECT_NEAR(music->volume, full - 0.04f, 1e-6f);
  // From just under full volume: 48 steps of 0.1 s.
  EXPECT_NEAR(RunFadeOut() + 0.1f, 4.8f, 0.05f);
  EXPECT_EQ(playingName(), "B");
  EXPECT_FLOAT_EQ(music->time(), 2.0f);

  h.Seconds(4.0f);
  const float bAt = music->time();
  manager->PlayPreviousBGM();
  // Resuming swaps the two tracks: B is stored with its position, and A becomes the current one,
  // so a further resume would lead back to B.
  EXPECT_EQ(manager->previousBgmName, "B");
  EXPECT_EQ(manager->nowBgmName, "A");
  EXPECT_FLOAT_EQ(manager->previousBgmTime, bAt);
  RunFadeOut();
  EXPECT_EQ(playingName(), "A");
  EXPECT_FLOAT_EQ(music->time(), 12.5f);
  EXPECT_EQ(manager->previousBgmName, "B");
}

TEST_F(MusicFade, ARequestDuringAFadeOutKeepsTheStoredTime) {
  manager->FindBGM("A");
  h.Seconds(4.0f);
  music->SetTime(12.5f);
  manager->FindBGM("B");
  h.Seconds(0.5f);
  const float fading = music->volume;
  manager->FindBGM("boss2");
  // A has played on for half a second since it was interrupted, yet the stored time stays at the
  // moment of the first request. B never gets to play, because boss2 takes its place as the track
  // waiting for the fade to end.
  EXPECT_FLOAT_EQ(manager->previousBgmTime, 12.5f);
  EXPECT_EQ(manager->nowBgmName, "boss2");
  EXPECT_NEAR(music->volume, fading - 0.02f, 1e-6f);  // goes on from where the fade was
  RunFadeOut();
  EXPECT_EQ(playingName(), "boss2");
  EXPECT_FLOAT_EQ(music->time(), 0.0f);
}

TEST_F(MusicFade, AFadeOutFromJustAboveTheFloorTakesOneStep) {
  manager->FindBGM("A");
  h.Seconds(4.0f);
  music->volume = 0.06f;
  manager->FindBGM("B");
  EXPECT_NEAR(music->volume, 0.04f, 1e-6f);
  // Five frames are about 0.083 s, short of the 0.1 s between steps; the sixth completes it.
  h.Frames(5);
  EXPECT_TRUE(manager->isFadeOut);
  EXPECT_EQ(playingName(), "A");
  EXPECT_NEAR(music->volume, 0.04f, 1e-6f);
  h.Frames(1);  // 0.1 s on: no second step, the new track comes in
  EXPECT_FALSE(manager->isFadeOut);
  EXPECT_EQ(playingName(), "B");
  EXPECT_FLOAT_EQ(music->volume, 0.0f);
}

TEST_F(MusicFade, TheFadeInEndsJustBelowTheTrackVolume) {
  manager->FindBGM("B");  // volume 0.8
  h.Seconds(1.875f);
  EXPECT_NEAR(music->volume, 0.4f, 0.01f);  // halfway through 3.75 s
  h.Seconds(2.0f);
  const float last = music->volume;
  h.Seconds(1.0f);
  EXPECT_FLOAT_EQ(music->volume, last);  // over, and nothing sets the full volume afterwards
  // The rise in one frame: 0.8 / 180 / 1.25 is about 0.0036. The fade stops short of the full
  // volume by no more than that, so the last value lies between about 0.7964 and 0.8.
  const float step = 0.8f * (1.0f / 60.0f / 3.0f) / 1.25f;
  EXPECT_LT(last, 0.8f);
  EXPECT_GE(last, 0.8f - step - 1e-5f);
}

TEST_F(MusicFade, AResumeWhileSilentStartsAtZero) {
  // Filled in by hand, because no track has been interrupted here and the source is silent.
  manager->previousBgmName = "A";
  manager->previousBgmTime = 7.0f;
  manager->PlayPreviousBGM();
  EXPECT_EQ(playingName(), "A");
  EXPECT_FLOAT_EQ(music->time(), 0.0f);  // neither the stored 7 s nor the track's own 1.5 s
}

TEST_F(MusicFade, BossFightPicksBoss2OrBoss3) {
  std::set<std::string> picked;
  // No frames are needed between requests, since the name changes at once. If both tracks are
  // equally likely, 40 picks miss one of them with a chance of about 2 in 2^40.
  for (int i = 0; i < 40; ++i) {
    manager->PlayRandomBossFightBGM();
    picked.insert(manager->nowBgmName);
  }
  EXPECT_EQ(picked, (std::set<std::string>{"boss2", "boss3"}));
}

TEST_F(MusicFade, AnUnknownTrackIsLoggedAndChangesNothing) {
  LogCapture log;
  manager->FindBGM("nope");
  manager->PlayPreviousBGM();  // nothing was interrupted yet
  EXPECT_EQ(log.entries().size(), 2u);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_TRUE(manager->nowBgmName.empty());
}

TEST_F(Effects, PlayTheirRecordOnTheChosenSource) {
  manager->PlaySFX("coin");
  EXPECT_EQ(effects->playingClip(), manager->SFX[0].clip);
  EXPECT_FLOAT_EQ(effects->volume, 0.7f);
  EXPECT_FLOAT_EQ(effects->time(), 0.1f);
  EXPECT_FALSE(effects->loop);
  manager->PlaySFX("splash");  // replaces the coin
  EXPECT_EQ(effects->playingClip(), manager->SFX[1].clip);

  auto* own = h.Create("Rod")->AddComponent<AudioSource>();
  manager->PlaySFXWithAudioSource("coin", own);
  EXPECT_TRUE(own->isPlaying());
  EXPECT_EQ(own->playingClip(), manager->SFX[0].clip);
}

TEST_F(Effects, ATemporaryObjectIsDestroyedASecondAfterItsClip) {
  // Moves the clock off zero, so that the object's age and the absolute time given to Until
  // differ.
  h.Seconds(0.5f);
  const double made = Time::timeAsDouble();
  Ref<AudioSource> temp = manager->GenerateAudioAndPlaySFX("splash", Vector3(4, -2, 0));  // a 2 s clip
  ASSERT_TRUE(temp);
  Ref<SceneObject> holder = &temp->sceneObject();
  EXPECT_TRUE(temp->isPlaying());
  EXPECT_EQ(holder->transform().position(), Vector3(0, 0, 0));
  h.Until(static_cast<float>(made + 2.5));
  EXPECT_FALSE(temp->isPlaying());
  // The clip's 2 s plus one more give a life of 3 s; the two checks lie 0.02 s on either side of
  // it.
  h.Until(static_cast<float>(made + 2.98));
  EXPECT_TRUE(holder);
  h.Until(static_cast<float>(made + 3.02));
  EXPECT_FALSE(holder);
  EXPECT_FALSE(temp);
}

TEST_F(Effects, AnUnknownNameLogsAndPlaysNothing) {
  auto* own = h.Create("Rod")->AddComponent<AudioSource>();
  // Counted after the rod is added, so an equal count at the end means that the failed request
  // left no temporary object behind.
  const size_t objects = h.scene().objects().size();
  LogCapture log;
  manager->PlaySFX("nope");
  manager->PlaySFXWithAudioSource("nope", own);
  EXPECT_FALSE(manager->GenerateAudioAndPlaySFX("nope", Vector3(0, 0, 0)));
  EXPECT_EQ(log.Count("SFX 클립을 찾을 수 없습니다."), 3);
  EXPECT_EQ(log.entries().size(), 3u);
  EXPECT_FALSE(effects->isPlaying());
  EXPECT_FALSE(own->isPlaying());
  EXPECT_EQ(h.scene().objects().size(), objects);
}

TEST_F(Effects, AMissingSourceIsLoggedAfterTheName) {
  LogCapture log;
  manager->PlaySFXWithAudioSource("coin", nullptr);
  EXPECT_EQ(log.Count("Audio Source가 없습니다."), 1);
  log.Clear();
  // Name and source are both bad here, and only the name is reported: the lookup comes first and
  // ends the call.
  manager->PlaySFXWithAudioSource("nope", nullptr);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"SFX 클립을 찾을 수 없습니다."});
}

}  // namespace
}  // namespace deepcast
