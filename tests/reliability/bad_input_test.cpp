// Bad input gets one clear line, never a crash: a content table with a value that does not fit
// stops the start of the game with a message naming the file, the entry and the problem.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "engine/platform/Files.h"

namespace deepcast::test {
namespace {

TEST(BadInput, ABadContentTableStopsTheStartWithOneLine) {
  std::string pattern = (std::filesystem::temp_directory_path() / "deepcast-bad-input-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  std::filesystem::copy(DEEPCAST_CONTENT_DIR, dir / "content");
  const auto species = dir / "content" / "fish.json";
  nlohmann::json table = nlohmann::json::parse(Files::ReadAllText(species).value_or(""), nullptr, false);
  ASSERT_TRUE(table.is_object());
  table["species"][0]["cost"] = "cheap";
  ASSERT_TRUE(Files::WriteAllTextAtomic(species, table.dump()));

  {
    SessionSettings settings;
    settings.dataDirectory = dir / "data";
    settings.contentDirectory = dir / "content";
    GameSession session;
    std::string error;
    EXPECT_FALSE(session.Start(settings, &error));
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    for (const char* piece : {"fish.json", "species 1", "\"cost\" must be a whole number"}) {
      EXPECT_NE(error.find(piece), std::string::npos) << error;
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

}  // namespace
}  // namespace deepcast::test
