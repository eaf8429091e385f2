/*
 * Checks the table of shared assets that are registered under a name and loaded by name and type,
 * including what a failed load returns.
 */
#include "engine/platform/Resources.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"

namespace deepcast {
namespace {

struct VideoList {
  std::vector<std::string> urls;
};

TEST(Resources, LoadsByNameAndType) {
  Resources::Clear();
  auto list = std::make_shared<VideoList>();
  Resources::Register("VideoList", list);
  EXPECT_EQ(Resources::Load<VideoList>("VideoList"), list);

  LogCapture log;
  // The name exists but holds another type, so the load gives null. It logs one line, as does the
  // unknown name after it, which makes two.
  EXPECT_EQ(Resources::Load<int>("VideoList"), nullptr);
  EXPECT_EQ(Resources::Load<VideoList>("Missing"), nullptr);
  ASSERT_EQ(log.entries().size(), 2u);
  EXPECT_TRUE(log.Contains("[Resources] No asset named \"Missing\""));

  // Registering a taken name replaces the asset; the list loaded next has one url where the first
  // had none.
  Resources::Register("VideoList", std::make_shared<VideoList>(VideoList{{"https://x"}}));
  EXPECT_EQ(Resources::Load<VideoList>("VideoList")->urls.size(), 1u);
  Resources::Unregister("VideoList");
  EXPECT_FALSE(Resources::Contains("VideoList"));
  Resources::Clear();
}

}  // namespace
}  // namespace deepcast
