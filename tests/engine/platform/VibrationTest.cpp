/*
 * Checks that Vibration passes requests on to its backend only while it is enabled, and that the
 * system backend can be called on a machine without a device.
 */
#include "engine/platform/Vibration.h"

#include <gtest/gtest.h>

#include <vector>

namespace deepcast {
namespace {

struct RecordingBackend : VibrationBackend {
  explicit RecordingBackend(std::vector<int>* out) : out(out) {}
  void Rumble(int ms) override { out->push_back(ms); }
  // Points to a list owned by the test, because the backend itself is handed over to Vibration.
  std::vector<int>* out;
};

TEST(Vibration, HonoursTheHapticSwitch) {
  Vibration::ResetForTesting();
  std::vector<int> rumbles;
  Vibration::SetBackend(std::make_unique<RecordingBackend>(&rumbles));
  Vibration::Vibrate(100);
  Vibration::SetEnabled(false);
  Vibration::Vibrate(300);
  EXPECT_FALSE(Vibration::enabled());
  Vibration::SetEnabled(true);
  Vibration::Vibrate(0);
  Vibration::Vibrate(50);
  // 300 came while vibration was off and 0 ms is no rumble, so neither reaches the backend or the
  // call count.
  EXPECT_EQ(rumbles, (std::vector<int>{100, 50}));
  EXPECT_EQ(Vibration::calls(), 2);
  EXPECT_EQ(Vibration::lastMs(), 50);
  Vibration::ResetForTesting();
  EXPECT_EQ(Vibration::calls(), 0);
}

TEST(Vibration, SystemBackendNeverFailsWithoutDevice) {
  auto backend = MakeSystemVibrationBackend();
  ASSERT_NE(backend, nullptr);
  backend->Rumble(100);
}

}  // namespace
}  // namespace deepcast
