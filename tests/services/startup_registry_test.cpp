/*
 * Pins down the registry's rules: entries wait for RunAfterFirstSceneLoad, run once in the order
 * they were registered, and one that arrives after that run is called straight away. The registry
 * is static, so the fixture clears it before and after each test.
 */
#include <gtest/gtest.h>

#include "engine/core/StartupRegistry.h"

namespace deepcast {
namespace {

class StartupRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { StartupRegistry::ClearForTesting(); }
  void TearDown() override { StartupRegistry::ClearForTesting(); }
};

TEST_F(StartupRegistryTest, RunsEachNameOnceInRegistrationOrder) {
  std::vector<std::string> ran;
  StartupRegistry::Register("a", [&] { ran.emplace_back("a"); });
  StartupRegistry::Register("b", [&] { ran.emplace_back("b"); });
  // A name that is already taken keeps its first callback, so "a again" never shows up in the
  // list.
  StartupRegistry::Register("a", [&] { ran.emplace_back("a again"); });
  EXPECT_TRUE(ran.empty());

  StartupRegistry::RunAfterFirstSceneLoad();
  StartupRegistry::RunAfterFirstSceneLoad();

  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(StartupRegistry::Names(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(StartupRegistryTest, LateRegistrationRunsAtOnce) {
  int runs = 0;
  StartupRegistry::RunAfterFirstSceneLoad();
  StartupRegistry::Register("late", [&] { ++runs; });
  EXPECT_EQ(runs, 1);
  StartupRegistry::RunAfterFirstSceneLoad();
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace deepcast
