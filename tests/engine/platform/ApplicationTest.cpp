/*
 * Checks the process-wide settings in Application (data paths, link opening, the device id, frame
 * rate and quit flag), then the SHA-256 helper against fixed digests. Application keeps its state
 * in statics, so the fixture resets it before and after each of its tests, and no test there
 * depends on what another left behind. Tests that need files write them in a temporary directory
 * and point Application at it.
 */
#include "engine/platform/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "TempDir.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Sha256.h"

namespace deepcast {
namespace {

using testing::TempDir;

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override { Application::ResetForTesting(); }
  void TearDown() override { Application::ResetForTesting(); }
};

TEST_F(ApplicationTest, DataDirectoryComposesPaths) {
  Application::SetDataDirectory("/tmp/run");
  EXPECT_EQ(Application::dataDirectory(), "/tmp/run");
  EXPECT_EQ(Application::persistentDataPath(), "/tmp/run/player");
  // The path has no trailing slash, so a bare append names a sibling of the player directory, not
  // a file inside it.
  EXPECT_EQ(Application::persistentDataPath() + "FishingData", "/tmp/run/playerFishingData");
  EXPECT_EQ(Application::preferencesFile(), "/tmp/run/prefs.json");
}

TEST_F(ApplicationTest, DefaultDataDirectoryFollowsXdgThenHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copied into strings because a later setenv or unsetenv may invalidate the pointers getenv
  // returned.
  std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

  ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
  // There is no reset between these checks, so the default has to follow the environment as it
  // stands at each call; a value cached here would fail the next two.
  EXPECT_EQ(Application::persistentDataPath(), "/xdg/data/deepcast/player");
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", "/home/angler", 1);
  EXPECT_EQ(Application::dataDirectory(), "/home/angler/.local/share/deepcast");
  ::setenv("XDG_DATA_HOME", "relative", 1);  // ignored, as the XDG rules say
  EXPECT_EQ(Application::persistentDataPath(), "/home/angler/.local/share/deepcast/player");

  // The old pointers serve only as "was it set" flags; the values come from the copies. The checks
  // above are EXPECT, not ASSERT, so a failed one still reaches this restore.
  oldXdg ? ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
  oldHome ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");
}

TEST_F(ApplicationTest, OpenUrlPassesLinkAsOneArgumentAndLogsWhenHeadless) {
  Application::SetHeadless(true);
  LogCapture log;
  // Spaces, a semicolon, && and $( ) would be split or expanded by a shell; the recorded link must
  // equal this string byte for byte.
  const std::string url = "https://example.com/app?id=1; rm -rf ~ && echo $(id)";
  Application::OpenURL(url);
  EXPECT_EQ(Application::openedUrls(), std::vector<std::string>{url});
  EXPECT_EQ(log.Count("[Application] OpenURL " + url), 1);
}

TEST_F(ApplicationTest, OpenUrlRefusesNonWebLinks) {
  Application::SetHeadless(true);
  LogCapture log;
  // The last link has a web scheme but holds a newline, so a scheme check alone would not refuse
  // it.
  for (const char* url : {"", "--help", "file:///etc/passwd", "javascript:alert(1)", "no scheme", "https://a\nb"}) {
    Application::OpenURL(url);
  }
  EXPECT_TRUE(Application::openedUrls().empty());
  // One log entry for each of the six refused links, the empty one included.
  EXPECT_EQ(log.entries().size(), 6u);
}

TEST_F(ApplicationTest, DeviceIdHashesMachineId) {
  TempDir dir;
  ASSERT_TRUE(Files::WriteAllTextAtomic(dir / "machine-id", "b08dfa6083e7567a1921a715000001fb\n"));
  Application::SetMachineIdFileForTesting(dir / "machine-id");
  const std::string id = Application::deviceUniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find("b08dfa6083e7567a"), std::string::npos);  // the machine id stays private
  Application::SetMachineIdFileForTesting(dir / "machine-id");
  EXPECT_EQ(Application::deviceUniqueIdentifier(), id);
}

TEST_F(ApplicationTest, DeviceIdWithoutMachineIdIsKeptInDataDirectory) {
  TempDir dir;
  Application::SetMachineIdFileForTesting(dir / "no-machine-id");
  Application::SetDataDirectory(dir.path());
  const std::string id = Application::deviceUniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  // The first request writes the id to the file with a newline, which must be stripped again when
  // it is read back.
  EXPECT_EQ(Files::ReadAllText(dir / "device-id"), id + "\n");
  Application::SetDataDirectory(dir.path());  // drops the cached id: it must come from the file
  EXPECT_EQ(Application::deviceUniqueIdentifier(), id);
}

TEST_F(ApplicationTest, SettingsDefaultsAndReset) {
  EXPECT_EQ(Application::targetFrameRate(), -1);
  EXPECT_EQ(Application::platformName(), "Linux");
  EXPECT_FALSE(Application::version().empty());
  Application::SetTargetFrameRate(60);
  Application::RequestQuit();
  EXPECT_EQ(Application::targetFrameRate(), 60);
  EXPECT_TRUE(Application::quitRequested());
  Application::ResetForTesting();
  EXPECT_EQ(Application::targetFrameRate(), -1);
  EXPECT_FALSE(Application::quitRequested());
}

// Padding adds one marker byte and an eight-byte length. "abc" takes 3 + 1 + 8 = 12 bytes and fits
// one 64-byte block; the 56-character message needs 65 and spills into a second.
TEST(Sha256, MatchesKnownDigests) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Two blocks once padded.
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

}  // namespace
}  // namespace deepcast
