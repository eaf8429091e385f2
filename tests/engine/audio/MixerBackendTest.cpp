/*
 * Opens the real mixer backend on a chosen SDL driver and checks both outcomes, a working device
 * and none at all. The driver is picked through an environment variable, so it has to be set
 * before the device is opened. Failure gives a silent backend and a log entry, not a null pointer,
 * and game code plays on as before.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixerBackend.h"
#include "tests/support/Harness.h"

namespace deepcast {
namespace {

// Chooses SDL's audio driver for one test and puts the old choice back.
class AudioDriver {
 public:
  explicit AudioDriver(const char* driver) {
    // The old value is copied into a string, because the pointer from getenv may not survive the
    // setenv that follows.
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
    setenv("SDL_AUDIODRIVER", driver, 1);
  }
  ~AudioDriver() {
    if (old_) {
      setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
    } else {
      unsetenv("SDL_AUDIODRIVER");
    }
  }

 private:
  // Empty means the variable wasn't set, which is different from being set to an empty string and
  // is undone by unsetting it.
  std::optional<std::string> old_;
};

TEST(MixerBackend, OpensOnADeviceAndThereIsOnlyOne) {
  AudioDriver dummy("dummy");  // a device that plays to nowhere, on its own thread
  auto backend = OpenMixerBackend();
  ASSERT_TRUE(backend);
  EXPECT_EQ(backend->name(), "SDL audio");
  EXPECT_TRUE(backend->audible());
  auto clip = AudioClip::Create("dc", std::vector<float>(1000, 0.1f), 1, 1000);
  backend->Submit({{.id = 1, .clip = clip, .gain = 0.5f, .loop = true}});

  LogCapture log;
  // The first backend is still alive and holds the device, so the second call returns one that
  // can't be heard.
  auto second = OpenMixerBackend();
  EXPECT_FALSE(second->audible());
  EXPECT_TRUE(log.Contains("already open"));
}

TEST(MixerBackend, WithoutADeviceTheGamePlaysOnSilently) {
  AudioDriver none("no-such-driver");
  test::Harness h;
  auto* source = h.Create("Speaker")->AddComponent<AudioSource>();
  source->clip = AudioClip::Create("dc", std::vector<float>(1000, 0.1f), 1, 1000);
  source->Play();
  LogCapture log;
  auto& system = h.engine().System<AudioSystem>();
  // The source is already playing when the device fails to open. The silent backend stays in
  // place, and 30 frames still move the clip by 0.5 s.
  EXPECT_FALSE(system.OpenDevice());
  EXPECT_EQ(system.backend().name(), "silent");
  EXPECT_TRUE(log.Contains("[Audio]"));
  h.Frames(30);
  EXPECT_NEAR(source->time(), 0.5f, 1e-4f);
}

TEST(MixerBackend, TheAudioSystemFeedsAnOpenDevice) {
  AudioDriver dummy("dummy");
  // Declared after the driver choice, so the harness and its audio system are torn down before the
  // variable is put back.
  test::Harness h;
  auto& system = h.engine().System<AudioSystem>();
  ASSERT_TRUE(system.OpenDevice());
  auto* source = h.Create("Speaker")->AddComponent<AudioSource>();
  source->clip = AudioClip::Create("dc", std::vector<float>(1000, 0.1f), 1, 1000);
  source->Play();
  h.Frames(30);
  EXPECT_TRUE(system.backend().audible());
  EXPECT_EQ(system.voices().size(), 1u);
  // A null backend makes the system fall back to the silent one, so there is still a backend to
  // ask for its name.
  system.SetBackend(nullptr);  // closes the device
  EXPECT_EQ(system.backend().name(), "silent");
}

}  // namespace
}  // namespace deepcast
