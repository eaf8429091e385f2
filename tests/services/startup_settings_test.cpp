/*
 * Checks the accepted shapes of the three service keys and how ServiceSettings::Load picks each
 * value: the environment variable first, then the JSON file. A value of the wrong form becomes an
 * empty string, with a log line that names its source but not the value. Load still returns a
 * settings object when the file is damaged. The environment belongs to the whole process, so the
 * fixture clears the three variables before and after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "services/ServiceSettings.h"
#include "tests/engine/platform/TempDir.h"

namespace deepcast {
namespace {

// 43 + 41 + 2 = 86 characters, with lower case, upper case and both signs present.
const std::string kSdkKey = std::string(43, 'a') + std::string(41, 'Z') + "-_";
const std::string kApiKey = "kelvanegm_0a1b2c3d";
const std::string kSecret = "0123456789abcdef0123456789abcdef";

TEST(ServiceSettingsForm, AcceptsOnlyTheGivenShapes) {
  EXPECT_TRUE(ServiceSettings::IsValidAdsSdkKey(kSdkKey));
  // Cut to 85 characters, so only the length is wrong.
  EXPECT_FALSE(ServiceSettings::IsValidAdsSdkKey(kSdkKey.substr(1)));
  // This key and the next keep the length of 86, so it is the last character that gets them
  // refused: "+" and "=" belong to standard base64, not to its URL form.
  EXPECT_FALSE(ServiceSettings::IsValidAdsSdkKey(std::string(85, 'a') + "+"));
  EXPECT_FALSE(ServiceSettings::IsValidAdsSdkKey(std::string(85, 'a') + "="));

  EXPECT_TRUE(ServiceSettings::IsValidAttributionKey(kApiKey));
  // Each refused key breaks one part: an upper-case letter, a hyphen for the underscore, a "g"
  // that is no hex digit, and a shorter prefix.
  EXPECT_FALSE(ServiceSettings::IsValidAttributionKey("Kelvanegm_0a1b2c3d"));
  EXPECT_FALSE(ServiceSettings::IsValidAttributionKey("kelvanegm-0a1b2c3d"));
  EXPECT_FALSE(ServiceSettings::IsValidAttributionKey("kelvanegm_0a1b2c3g"));
  EXPECT_FALSE(ServiceSettings::IsValidAttributionKey("kelvane_0a1b2c3d"));

  EXPECT_TRUE(ServiceSettings::IsValidAttributionSecret(kSecret));
  // Still 32 characters; only the upper-case A to F is wrong.
  EXPECT_FALSE(ServiceSettings::IsValidAttributionSecret("0123456789ABCDEF0123456789abcdef"));
  // 30 characters in place of 32.
  EXPECT_FALSE(ServiceSettings::IsValidAttributionSecret(kSecret.substr(2)));
}

class ServiceSettingsLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    // Silences the console only; LogCapture still receives the lines.
    Log::SetConsole(false);
    // A variable set in the shell that runs the tests would win over the file and change the
    // outcome.
    ClearEnv();
  }
  void TearDown() override {
    ClearEnv();
    Log::SetConsole(true);
  }
  static void ClearEnv() {
    ::unsetenv("DEEPCAST_ADS_SDK_KEY");
    ::unsetenv("DEEPCAST_ATTRIBUTION_KEY");
    ::unsetenv("DEEPCAST_ATTRIBUTION_SECRET");
  }
  void WriteFile(const std::string& text) { ASSERT_TRUE(Files::WriteAllTextAtomic(file, text)); }

  testing::TempDir dir;
  // Built from dir, so it has to stay declared after it: members are initialised in the order of
  // declaration.
  std::filesystem::path file = dir / "service-settings.json";
};

TEST_F(ServiceSettingsLoad, EnvironmentComesBeforeTheFile) {
  // Both sources hold a valid ads key, the file's being 86 times "f", so the result tells which
  // one won. The other two values come from the file alone.
  WriteFile(R"({"adsSdkKey": ")" + std::string(86, 'f') + R"(", "attributionKey": ")" + kApiKey +
            R"(", "attributionSecret": ")" + kSecret + R"("})");
  ::setenv("DEEPCAST_ADS_SDK_KEY", kSdkKey.c_str(), 1);
  LogCapture log;
  ServiceSettings s = ServiceSettings::Load(file);
  EXPECT_EQ(s.adsSdkKey, kSdkKey);
  EXPECT_EQ(s.attributionKey, kApiKey);
  EXPECT_EQ(s.attributionSecret, kSecret);
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(ServiceSettingsLoad, MalformedOrMissingValuesAreDroppedWithoutShowingThem) {
  // Right in length and made of hex digits, so only the upper case makes it malformed.
  const std::string badSecret = "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF";
  ::setenv("DEEPCAST_ATTRIBUTION_SECRET", badSecret.c_str(), 1);
  // The ads key is in neither source, which covers the missing case beside the two malformed ones.
  WriteFile(R"({"attributionKey": "not a key"})");
  LogCapture log;
  ServiceSettings s = ServiceSettings::Load(file);
  EXPECT_EQ(s.adsSdkKey, "");
  EXPECT_EQ(s.attributionKey, "");
  EXPECT_EQ(s.attributionSecret, "");
  EXPECT_TRUE(log.Contains("No ad mediation SDK key is set"));
  EXPECT_TRUE(log.Contains("The attribution API key from service-settings.json has the wrong form"));
  EXPECT_TRUE(log.Contains("The attribution secret from DEEPCAST_ATTRIBUTION_SECRET has the wrong form"));
  // A mistyped secret may differ from the real one by a single character, so not even a refused
  // value may reach the log.
  EXPECT_FALSE(log.Contains(badSecret));
  EXPECT_FALSE(log.Contains("not a key"));
}

TEST_F(ServiceSettingsLoad, ADamagedFileIsSaidAndIgnored) {
  WriteFile("{not json");
  LogCapture log;
  ServiceSettings s = ServiceSettings::Load(file);
  // A damaged file counts as one without values: Load returns normally and the key stays empty.
  EXPECT_EQ(s.adsSdkKey, "");
  EXPECT_TRUE(log.Contains("is not a JSON object; it is ignored"));
}

}  // namespace
}  // namespace deepcast
