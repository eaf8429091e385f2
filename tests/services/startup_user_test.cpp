#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/PreferenceStore.h"
#include "service_clients_fixture.h"
#include "services/startup/CustomUser.h"

namespace deepcast {

struct CustomUserTestAccess {
  static std::string HashMd5(const std::string& text) { return CustomUser::HashMd5(text); }
  static std::int64_t UtcTicks() { return CustomUser::UtcTicks(); }
  static void SetClock(std::function<std::int64_t()> clock) { CustomUser::clockForTesting_ = std::move(clock); }
};

namespace {

using Access = CustomUserTestAccess;

// The digest itself is tested against the reference vectors in engine/platform; here, that the
// id is its lowercase hex, taken over the text's bytes as they are.
TEST(CustomUserMd5, IsTheLowercaseHexDigestOfTheBytes) {
  const std::pair<const char*, const char*> cases[] = {
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"\xEB\x82\x9A\xEC\x8B\x9C Deepcast", "bf7e7d897a4fae9d72170f1d223d44a3"},  // UTF-8 bytes as they are
  };
  for (const auto& [text, digest] : cases) EXPECT_EQ(Access::HashMd5(text), digest) << '"' << text << '"';
}

TEST(CustomUserClock, CountsTicksFromYearOne) {
  // 1 January 2020 and 2100, midnight UTC, in 100 ns ticks since 1 January of year 1.
  EXPECT_GT(Access::UtcTicks(), 637134336000000000LL);
  EXPECT_LT(Access::UtcTicks(), 662380416000000000LL);
}

class CustomUserId : public test::ServiceClientsTest {
 protected:
  void TearDown() override {
    Access::SetClock(nullptr);
    test::ServiceClientsTest::TearDown();
  }
};

TEST_F(CustomUserId, FirstLaunchHashesDeviceAndTicksAndStoresAtOnce) {
  Access::SetClock([] { return 638000000000000000LL; });
  PreferenceStore store(dir / "prefs.json");
  PreferenceStore::SetCurrent(&store);
  ASSERT_FALSE(store.HasKey("PREF_IDCU"));

  const std::string id = CustomUser::ID();

  EXPECT_EQ(id, Access::HashMd5(Application::deviceUniqueIdentifier() + "638000000000000000"));
  EXPECT_EQ(id.size(), 32u);
  const auto lowerHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
  EXPECT_TRUE(std::all_of(id.begin(), id.end(), lowerHex));
  // Flushed at once: a fresh read of the file already has it.
  PreferenceStore reread(dir / "prefs.json");
  EXPECT_EQ(reread.GetString("PREF_IDCU"), id);
}

TEST_F(CustomUserId, LaterLaunchesReadTheStoredIdAndAReinstallMakesANewOne) {
  std::int64_t ticks = 638000000000000000LL;
  Access::SetClock([&] { return ticks; });
  std::string first;
  {
    PreferenceStore store(dir / "prefs.json");
    PreferenceStore::SetCurrent(&store);
    first = CustomUser::ID();
    PreferenceStore::SetCurrent(&prefs);
  }
  ticks += 10'000'000;  // a second later
  PreferenceStore relaunched(dir / "prefs.json");
  PreferenceStore::SetCurrent(&relaunched);
  EXPECT_EQ(CustomUser::ID(), first);
  EXPECT_EQ(CustomUser::ID(), first);

  PreferenceStore reinstalled(dir / "other-prefs.json");
  PreferenceStore::SetCurrent(&reinstalled);
  const std::string second = CustomUser::ID();
  EXPECT_NE(second, first);
  EXPECT_EQ(second.size(), 32u);
  PreferenceStore::SetCurrent(&prefs);
}

}  // namespace
}  // namespace deepcast
