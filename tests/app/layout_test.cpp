// The interface holds on every phone shape: on each screen below, at each moment a player sees
// most (the idle screen, a dive, the reel-in, the settings, the upgrades, the catch log, the stage
// clear), every
// shown named object lies wholly on screen (from the dump's `layout`), no two pieces of the
// heads-up display overlap, and every label's text fits its box.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "app/GameView.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InterfacePainter.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace deepcast {
namespace {

// Six digits of money, the longest line (its card at the top level) and a few upgrades.
constexpr const char* kRichSave =
    R"({"money":987654,"needleUpgrade":4,"lineUpgrade":20,"reelUpgrade":3,"sound":1.0,"haptic":1.0})";

// A catch log with every species, the turtle and the chests caught many times, deep: every name
// and the longest records show.
std::string FullCatchLog() {
  std::string species;
  std::vector<int> numbers;
  for (int n = 1; n <= 16; ++n) numbers.push_back(n);
  for (int n : {100, 101, 102, 103}) numbers.push_back(n);
  for (int n : numbers) {
    species +=
        (species.empty() ? "" : ",") + std::string("\"") + std::to_string(n) + "\":{\"caught\":9999,\"deepest\":108.5}";
  }
  return R"({"species":{)" + species + R"(},"deepest":118.0,"guideDone":true})";
}

// The heads-up display: none of these may overlap another while both are shown.
const char* const kHud[] = {"MoneyIcon",     "MoneyText",   "ChallengeCard",   "CollectionButton",
                            "SettingButton", "DepthText",   "HookedCountText", "UpgradeButton",
                            "CPButton",      "VersionText", "TapToStartText"};

struct Moment {
  const char* name;
  const char* script;  // game-scene times continue from the moment before
};
const Moment kMoments[] = {
    {"idle", "at 1 move 1 1\n"},
    {"settings", "at 1.5 click SettingButton\nat 2 move 1 1\n"},
    {"idle again", "at 2.5 click SettingButton\nat 3 move 1 1\n"},
    {"upgrades", "at 3.5 click UpgradeButton\nat 4 move 1 1\n"},
    {"idle after the upgrades", "at 4.5 click CloseUpgradeButton\nat 5 move 1 1\n"},
    {"catch log", "at 5.1 click CollectionButton\nat 5.2 move 1 1\n"},
    {"idle after the catch log", "at 5.3 click CloseCollectionButton\nat 5.4 move 1 1\n"},
    {"stage clear", "at 5.5 key 1\nat 6.5 move 1 1\n"},
    {"idle after the claim", "at 7 click SuccessCloseButton\nat 7.5 move 1 1\n"},
    {"diving", "at 8 tap StartButton\nat 10 move 1 1\n"},
    {"reeling", "at 10.2 down TouchField\nat 10.6 move 1 1\n"},
};

std::optional<Rect> ShownRect(const SceneObject* o) {
  if (!o || !o->activeInHierarchy() || CanvasGroup::GroupAlpha(*o) <= 0) return std::nullopt;
  return InterfacePainter::DrawnRect(*o);
}

std::string Show(const Rect& r) {
  return "[" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
         std::to_string(r.height) + "]";
}

class InterfaceLayout : public test::GameRun, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  // The game on this test's screen shape, opened at the game scene.
  void Open(GameSession& session) {
    const auto [w, h] = GetParam();
    SessionSettings settings = Settings();
    settings.screenWidth = w;
    settings.screenHeight = h;
    std::string problem;
    ASSERT_TRUE(session.Start(settings, &problem)) << problem;
    ASSERT_TRUE(session.RunUntilGameScene(&problem)) << problem;
  }
};

TEST_P(InterfaceLayout, EverythingShownIsOnScreenApartAndFits) {
  const auto [w, h] = GetParam();
  std::ofstream(dir() / "playerFishingData") << kRichSave;
  std::ofstream(dir() / "collection.json") << FullCatchLog();
  GameSession session;
  ASSERT_NO_FATAL_FAILURE(Open(session));
  const Rect screen(0, 0, static_cast<float>(w), static_cast<float>(h));

  for (const Moment& m : kMoments) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + ", " + m.name);
    ScriptError error;
    auto script = ParseScript(m.script, &error);
    ASSERT_TRUE(script) << error.Text();
    std::vector<std::string> notes;
    ScriptRunner(session, *script, [&](const std::string& note) { notes.push_back(note); }).Run();
    EXPECT_TRUE(notes.empty()) << notes.front();
    const nlohmann::ordered_json state = CaptureState(session);
    ASSERT_EQ(state["screen"], nlohmann::ordered_json::array({w, h}));

    // Every shown named object, as the dump reports it, lies on the screen.
    ASSERT_TRUE(state["layout"].is_object());
    EXPECT_FALSE(state["layout"].empty());
    for (const auto& [name, r] : state["layout"].items()) {
      const Rect rect(r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>());
      EXPECT_TRUE(Layout::Inside(rect, screen)) << name << " at " << Show(rect);
    }

    // The heads-up display's pieces keep apart.
    std::vector<std::pair<std::string, Rect>> hud;
    for (const char* name : kHud) {
      if (std::optional<Rect> r = ShownRect(UISystem::FindInterfaceObject(name))) hud.emplace_back(name, *r);
    }
    for (size_t i = 0; i < hud.size(); ++i) {
      for (size_t j = i + 1; j < hud.size(); ++j) {
        EXPECT_FALSE(Layout::Overlap(hud[i].second, hud[j].second))
            << hud[i].first << " " << Show(hud[i].second) << " overlaps " << hud[j].first << " " << Show(hud[j].second);
      }
    }

    // Every label shown on the game's canvases fits its box, and its text lies on the screen.
    int labels = 0;
    for (Canvas* canvas : session.engine().System<UISystem>().RootCanvases()) {
      for (Text* text : canvas->sceneObject().GetComponentsInChildren<Text>()) {
        if (text->text.empty() || !text->isActiveAndEnabled() || text->EffectiveAlpha() <= 0) continue;
        std::optional<LabelLayout> laid = InterfacePainter::LayOutLabel(*text);
        ASSERT_TRUE(laid) << text->name();
        ++labels;
        EXPECT_TRUE(laid->fit.fits) << text->name() << " \"" << text->text << "\" does not fit its box "
                                    << Show(laid->box) << " (drawn at " << laid->fit.pixelSize << " px as "
                                    << Show(laid->drawn) << ")";
        EXPECT_EQ(laid->fit.text.find(' ') == std::string::npos && text->text.find(' ') == std::string::npos
                      ? laid->fit.lines
                      : 1,
                  1)
            << text->name() << " \"" << text->text << "\" is broken inside a word";
        EXPECT_TRUE(Layout::Inside(laid->drawn, screen)) << text->name() << " at " << Show(laid->drawn);
      }
    }
    EXPECT_GT(labels, 3);
  }
  // The moments really happened: a round started and the rich save's money shows in full.
  EXPECT_EQ(CaptureState(session)["labels"]["MoneyText"]["text"].get<std::string>().size(), 6u);
}

// On a new game the first round's hand shows the way: it taps under "TAP TO START", holds on the
// reel prompt in place of the prompt's own finger, and drags while the line comes in, covering
// none of the words and buttons it points at.
TEST_P(InterfaceLayout, TheFirstRoundsHandCoversNoneOfThePrompts) {
  const auto [w, h] = GetParam();
  GameSession session;
  ASSERT_NO_FATAL_FAILURE(Open(session));
  struct Step {
    const char* name;
    const char* script;
    const char* prompt;  // shown at that moment, or the moment did not come
  };
  const Step steps[] = {
      {"tap", "at 1 move 1 1\n", "TapToStartText"},
      {"hold", "at 1.5 tap StartButton\nat 9 move 1 1\n", "TouchToPullButton"},
      {"drag", "at 9.2 down TouchField\nat 9.6 move 1 1\n", "JoystickBackground"},
  };
  const char* const kPointedAt[] = {"TapToStartText", "TouchToPullText", "UpgradeButton", "DepthText",
                                    "HookedCountText"};
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + ", " + step.name);
    ScriptError error;
    auto script = ParseScript(step.script, &error);
    ASSERT_TRUE(script) << error.Text();
    ScriptRunner(session, *script, [](const std::string&) {}).Run();
    ASSERT_TRUE(ShownRect(UISystem::FindInterfaceObject(step.prompt))) << step.prompt << " is not shown";
    const std::optional<Rect> hand = ShownRect(UISystem::FindInterfaceObject("GuideHand"));
    ASSERT_TRUE(hand) << "the guide's hand is not shown";
    for (const char* name : kPointedAt) {
      if (std::optional<Rect> r = ShownRect(UISystem::FindInterfaceObject(name))) {
        EXPECT_FALSE(Layout::Overlap(*hand, *r)) << "the hand " << Show(*hand) << " covers " << name << " " << Show(*r);
      }
    }
    const bool promptFinger = ShownRect(UISystem::FindInterfaceObject("TouchToPullIcon")).has_value();
    EXPECT_EQ(promptFinger, false) << "two fingers on the reel prompt";
  }
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, InterfaceLayout,
                         ::testing::Values(std::pair{540, 960}, std::pair{443, 960}, std::pair{360, 800},
                                           std::pair{720, 1600}, std::pair{768, 1024}, std::pair{960, 540}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace deepcast
