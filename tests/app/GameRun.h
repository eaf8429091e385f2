#pragma once
// Runs scripts against the real game scene in this process, each in a data directory of its own
// that the fixture removes afterwards.
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/StateDump.h"
#include "engine/core/Log.h"

namespace deepcast::test {

class GameRun : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    static std::atomic<int> counter{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("deepcast-app-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    Log::SetConsole(true);
  }

  const std::filesystem::path& dir() const { return dir_; }

  SessionSettings Settings(uint32_t seed = 1) const {
    SessionSettings s;
    s.dataDirectory = dir_;
    s.seed = seed;
    return s;
  }

  // Replays the script on a fresh start of the game and returns the state at its end. Notes the
  // runner wrote (skipped commands) are kept in notes(). `drawn` false plays it as a run that
  // never draws (SessionSettings::drawn).
  nlohmann::ordered_json Play(const std::string& text, uint32_t seed = 1, bool drawn = true) {
    ScriptError error;
    auto script = ParseScript(text, &error);
    EXPECT_TRUE(script) << error.Text();
    if (!script) return {};
    GameSession session;
    std::string problem;
    SessionSettings settings = Settings(script->seed.value_or(seed));
    settings.drawn = drawn;
    EXPECT_TRUE(session.Start(settings, &problem)) << problem;
    EXPECT_TRUE(session.RunUntilGameScene(&problem)) << problem;
    if (!session.gameSceneActive()) return {};
    ScriptRunner runner(session, *script, [this](const std::string& note) { notes_.push_back(note); });
    EXPECT_TRUE(runner.Run());
    // As the program's script run ends: the game saves, then the state is taken.
    session.End();
    return CaptureState(session);
  }

  const std::vector<std::string>& notes() const { return notes_; }

 private:
  std::filesystem::path dir_;
  std::vector<std::string> notes_;
};

}  // namespace deepcast::test
