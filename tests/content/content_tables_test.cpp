// The content tables as shipped, and the one-line refusals of bad values.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "content/ContentTables.h"
#include "engine/platform/Files.h"

namespace deepcast {
namespace {

using Json = nlohmann::json;

// Gives each test its own copy of the shipped texts, keyed by file name, so a test can damage one
// table and leave the rest as shipped.
std::map<std::string, std::string> ShippedFiles() {
  std::map<std::string, std::string> files;
  for (const std::string& name : ContentFileNames()) {
    // A file that cannot be read becomes an empty text under its name, not a missing key. The two
    // are different inputs to ParseContentTables; the missing key is tried at the end of the last
    // test.
    files[name] = Files::ReadAllText(std::filesystem::path(DEEPCAST_CONTENT_DIR) / name).value_or("");
  }
  return files;
}

TEST(ContentTables, ShippedTablesLoad) {
  std::string error;
  auto t = LoadContentTables(DEEPCAST_CONTENT_DIR, &error);
  ASSERT_TRUE(t) << error;
  EXPECT_GE(t->species.size(), 15u);
  EXPECT_GE(t->stageTargets.size(), 30u);
  EXPECT_GE(t->rows.size(), 14u);
  ASSERT_EQ(t->chests.size(), 3u);
  // The longest line is 20 + 20 * 4.7 = 114. The row depth check in the next test measures against
  // the same length.
  EXPECT_FLOAT_EQ(t->MaxLineLength(), 20.0f + 20.0f * 4.7f);
  std::set<int> tiers;
  for (const SpeciesEntry& s : t->species) tiers.insert(s.tier);
  EXPECT_EQ(tiers, (std::set<int>{1, 2, 3, 4, 5}));
}

// Each band pays for the next: every species of a tier is worth more than any of the tier
// above, every chest more than the fish of its band, and the stages ask for deeper fish only
// as the line comes to them: the first for a shallow one, each later one at most one tier below
// the deepest asked for so far.
TEST(ContentTables, PricesRiseWithDepth) {
  auto t = LoadContentTables(DEEPCAST_CONTENT_DIR, nullptr);
  ASSERT_TRUE(t);
  for (int tier = 1; tier < 5; ++tier) {
    // The starting values are the neutral ones for max and min. A tier without species would
    // therefore pass unnoticed here; the test above covers that by requiring tiers 1 to 5 to be
    // present.
    int highest = 0, lowestBelow = 1 << 30;
    for (const SpeciesEntry& s : t->species) {
      if (s.tier == tier) highest = std::max(highest, s.cost);
      if (s.tier == tier + 1) lowestBelow = std::min(lowestBelow, s.cost);
    }
    EXPECT_LT(highest, lowestBelow) << "tier " << tier;
  }
  for (const ChestEntry& c : t->chests) {
    for (const SpeciesEntry& s : t->species) {
      if (s.tier == c.tier) {
        EXPECT_GT(c.cost, s.cost) << c.name << " against " << s.name;
      }
    }
  }
  ASSERT_FALSE(t->stageTargets.empty());
  // The lookup result is used without a null check. That rests on the loader refusing a stage
  // target that names no species, which the "unknown stage target" case below checks.
  EXPECT_EQ(t->FindSpecies(t->stageTargets[0])->tier, 1);
  int deepest = 1;
  for (size_t stage = 0; stage < t->stageTargets.size(); ++stage) {
    const int tier = t->FindSpecies(t->stageTargets[stage])->tier;
    // The bound is the deepest tier so far, not the previous stage's tier. Tiers 1, 2, 1, 3 pass,
    // because 3 <= 2 + 1, while 1, 3 fails at stage 2, because 3 > 1 + 1.
    EXPECT_LE(tier, deepest + 1) << "stage " << stage + 1;
    deepest = std::max(deepest, tier);
  }
  for (const SpeciesEntry& s : t->species) {
    // Heights are negative below the surface, so the rod tip's height less the longest line is the
    // lowest point the hook can reach. The upper edge of each species' row must not lie below it,
    // or that fish could never be caught.
    EXPECT_GE(t->rows[static_cast<size_t>(s.row)].max.y, kRodTipHeight - t->MaxLineLength()) << s.name;
  }
}

// One way to spoil a table: edit changes the parsed JSON of the named file in place, and expected
// lists texts that must all occur in the refusal, in no set order.
struct BadCase {
  const char* what;
  const char* file;
  std::function<void(Json&)> edit;
  std::vector<std::string> expected;  // pieces of the one-line message
};

TEST(ContentTables, BadValueNamesFileEntryAndProblem) {
  // The messages count species, stages, chests and videos from 1, so index 0 in an edit is
  // "species 1". Rows keep their index, because species refer to them by it: rows[7] is "row 7".
  const std::vector<BadCase> cases = {
      {"wrong type",
       "fish.json",
       [](Json& j) { j["species"][0]["cost"] = "cheap"; },
       {"fish.json", "species 1 (\"sardine\")", "\"cost\" must be a whole number"}},
      {"missing field",
       "fish.json",
       [](Json& j) { j["species"][1].erase("tier"); },
       {"fish.json", "species 2 (\"clownfish\")", "\"tier\" is missing"}},
      {"negative price",
       "fish.json",
       [](Json& j) { j["species"][2]["cost"] = -5; },
       {"fish.json", "species 3 (\"blue tang\")", "\"cost\" must not be negative"}},
      {"tier out of 1-5",
       "fish.json",
       [](Json& j) { j["species"][3]["tier"] = 6; },
       {"fish.json", "species 4", "\"tier\" must lie between 1 and 5"}},
      {"row out of range",
       "fish.json",
       [](Json& j) { j["species"][4]["row"] = 14; },
       {"fish.json", "species 5 (\"red snapper\")", "\"row\" 14 is out of range"}},
      {"fewer than 30 stages",
       "stages.json",
       [](Json& j) {
         while (j["targets"].size() > 29) j["targets"].erase(j["targets"].size() - 1);
       },
       {"stages.json", "the file", "at least 30 stages, has 29"}},
      {"unknown stage target",
       "stages.json",
       [](Json& j) { j["targets"][2] = 77; },
       {"stages.json", "stage 3", "no species has the number 77"}},
      {"chest row missing",
       "rows.json",
       [](Json& j) { j["rows"].erase(13); },
       {"rows.json", "the file", "at least 14 rows"}},
      {"row beyond the line",
       "rows.json",
       [](Json& j) {
         // Both corners move, which keeps min below max (-111.5 under -110.5), so the row is
         // refused for its depth and not for being upside down.
         j["rows"][7]["min"] = Json::array({-8, -111.5});
         j["rows"][7]["max"] = Json::array({14, -110.5});
       },
       {"rows.json", "row 7", "deeper than the longest line"}},
      {"bad colour",
       "chests.json",
       [](Json& j) { j["chests"][1]["trim"] = "silver"; },
       {"chests.json", "chest 2", "#rrggbb"}},
      {"unsafe store link",
       "services.json",
       [](Json& j) { j["videos"][0]["androidUrl"] = "file:///etc/passwd"; },
       {"services.json", "video 1", "https: or market:"}},
  };
  for (const BadCase& c : cases) {
    // The files are read afresh for each case, so one edit cannot leak into the next and the error
    // must come from this edit alone.
    auto files = ShippedFiles();
    Json j = Json::parse(files[c.file]);
    c.edit(j);
    files[c.file] = j.dump();
    std::string error;
    EXPECT_FALSE(ParseContentTables(files, &error)) << c.what;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
    for (const std::string& piece : c.expected)
      EXPECT_NE(error.find(piece), std::string::npos) << c.what << ": " << error;
  }
}

TEST(ContentTables, DamagedFilesAreRefusedNotCrashedOn) {
  // The three texts fail in different ways: JSON cut off midway, valid JSON of the wrong top-level
  // type, and bytes that are no JSON at all. The last one contains a newline, so a message that
  // quoted it raw would break the one-line check below.
  for (const std::string& text : {std::string("{\"species\": [1, 2"), std::string("[]"), std::string("\n\x01")}) {
    auto files = ShippedFiles();
    files["world.json"] = text;
    std::string error;
    EXPECT_FALSE(ParseContentTables(files, &error));
    EXPECT_EQ(error.rfind("world.json: ", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
  auto files = ShippedFiles();
  // Here the key itself is gone, and the whole message is compared, not just pieces of it.
  files.erase("upgrades.json");
  std::string error;
  EXPECT_FALSE(ParseContentTables(files, &error));
  EXPECT_EQ(error, "upgrades.json: the table is missing");
}

}  // namespace
}  // namespace deepcast
