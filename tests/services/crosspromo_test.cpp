// The cross-promotion button: cleaning the list, the weighted draw, playback and the store link.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Resources.h"
#include "engine/ui/Button.h"
#include "services/crosspromo/CPButton.h"
#include "services/crosspromo/PromoClips.h"
#include "tests/support/Harness.h"

namespace deepcast::test {
namespace {

// The name is what counts here, since it tells the tests which entry is playing.
std::shared_ptr<VideoClip> Clip(const std::string& name) {
  return std::make_shared<VideoClip>(name, 2, 2, 4, 4.0f, nullptr);
}

// The name is added to the link, so an opened URL shows which entry it came from. An empty url
// stays empty and stands for an entry without a link, and withClip = false gives one without a
// clip.
VideoAndUrl Entry(const std::string& name, float weight, bool withClip = true,
                  const std::string& url = "https://store.example/") {
  return VideoAndUrl{name, withClip ? Clip(name) : nullptr, weight, "", url.empty() ? url : url + name};
}

class CrossPromoTest : public ::testing::Test {
 protected:
  // The application state and the resources are global, so they are reset before and after each
  // test. A leftover video list would otherwise be picked up by a button that has none.
  CrossPromoTest() {
    Application::ResetForTesting();
    Application::SetHeadless(true);  // links are recorded, never handed to a desktop opener
    Resources::Clear();
  }
  ~CrossPromoTest() override {
    Resources::Clear();
    Application::ResetForTesting();
  }

  // The list and the index are set inside the Build callback because the first draw has already
  // taken place when Build returns. Each call also points player at the newest button's player.
  CPButton* MakeButton(std::vector<VideoAndUrl> entries, int mediaIndex = 0) {
    auto list = std::make_shared<CPVideoList>();
    list->list = std::move(entries);
    CPButton* button = nullptr;
    h.Build([&](Scene& s) {
      SceneObject* o = s.CreateObject("CPButton");
      o->AddComponent<Button>();
      player = o->AddComponent<VideoPlayer>();
      button = o->AddComponent<CPButton>();
      button->_videoList = list;
      button->_mediaIndex = mediaIndex;
    });
    return button;
  }
  std::string Showing() const { return player->clip ? player->clip->name() : ""; }
  // Draws again as a fresh enable does; the name of the entry then playing.
  std::string Redraw(CPButton& button) {
    // Enabling a button that is already enabled would not count as a fresh enable, so it is
    // switched off first.
    button.SetEnabled(false);
    button.SetEnabled(true);
    return Showing();
  }

  Harness h;
  VideoPlayer* player = nullptr;
};

TEST_F(CrossPromoTest, WeightsOneOneTwoAreDrawnAQuarterAQuarterAndAHalf) {
  CPButton* button = MakeButton({Entry("a", 1), Entry("b", 1), Entry("c", 2)});
  // The expected counts are about 2000, 2000 and 4000. The tolerance of 0.02 is 160 draws, while
  // the usual spread for the half share is about 45, so a chance failure is rare.
  constexpr int kDraws = 8000;
  std::map<std::string, int> drawn;
  for (int i = 0; i < kDraws; ++i) ++drawn[Redraw(*button)];
  EXPECT_NEAR(drawn["a"] / double(kDraws), 0.25, 0.02);
  EXPECT_NEAR(drawn["b"] / double(kDraws), 0.25, 0.02);
  EXPECT_NEAR(drawn["c"] / double(kDraws), 0.50, 0.02);
}

TEST_F(CrossPromoTest, WeightZeroIsNeverDrawnBesidePositiveWeights) {
  // The zero entry comes first in the list, where a draw that landed exactly on the lower edge
  // could pick it by mistake.
  CPButton* button = MakeButton({Entry("never", 0), Entry("a", 1), Entry("b", 3)});
  for (int i = 0; i < 4000; ++i) ASSERT_NE(Redraw(*button), "never");
}

TEST_F(CrossPromoTest, AllZeroWeightsKeepTheIndexThatWasShowing) {
  // With a total weight of zero there is nothing to draw from, so the index stays as it was set: 0
  // shows "a" here and 2 shows "c" below. This also needs the sort to leave entries of equal
  // weight in their order.
  CPButton* button = MakeButton({Entry("a", 0), Entry("b", 0), Entry("c", 0)});
  EXPECT_EQ(Showing(), "a");
  EXPECT_TRUE(player->isPlaying());
  // From here on player belongs to this second button, so Redraw reports its clip and not the
  // first one's.
  CPButton* other = MakeButton({Entry("a", 0), Entry("b", 0), Entry("c", 0)}, 2);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Redraw(*other), "c");
  EXPECT_EQ(button->_mediaIndex, 0);
}

TEST_F(CrossPromoTest, EntriesWithoutLinkOrClipAreDroppedAndTheRestSortedHeaviestFirst) {
  LogCapture log;
  CPButton* button =
      MakeButton({Entry("light", 1), Entry("noclip", 5, false), Entry("heavy", 4), Entry("nolink", 5, true, "")});
  // The last entry is reported first because the list is walked from the end, so removing one
  // doesn't shift those still to be visited.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Removing nolink because it does not contain store url or video",
                                                   "Removing noclip because it does not contain store url or video"}));
  // The two dropped entries had the highest weight, so weight doesn't save an entry that lacks a
  // clip or a link.
  ASSERT_EQ(button->_videoList->count(), 2);
  EXPECT_EQ((*button->_videoList)[0].name, "heavy");
  EXPECT_EQ((*button->_videoList)[1].name, "light");
}

TEST_F(CrossPromoTest, ListWithNothingUsableWarnsPerEntryThenRemovesTheButton) {
  LogCapture log;
  CPButton* button = MakeButton({Entry("first", 1, false), Entry("second", 1, true, "")});
  Ref<SceneObject> object(&button->sceneObject());
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Removing second because it does not contain store url or video",
                                                   "Removing first because it does not contain store url or video",
                                                   "No CP video and url found!"}));
  EXPECT_EQ(log.entries().back().level, LogLevel::Error);
  // The player is left untouched when nothing is usable. The object itself goes only as the next
  // frames run.
  EXPECT_EQ(player->clip, nullptr);
  EXPECT_FALSE(player->isPlaying());
  h.Frames(2);
  EXPECT_FALSE(object);
}

TEST_F(CrossPromoTest, MissingListIsLoadedFromTheResourcesWithoutChangingTheAsset) {
  auto asset = std::make_shared<CPVideoList>();
  asset->list = {Entry("only", 1), Entry("broken", 1, false)};
  Resources::Register("VideoList", asset);
  CPButton* button = nullptr;
  // Neither a list nor a player is assigned here: the button takes the list from the resources and
  // the player from its own object. It also works without a Button component.
  h.Build([&](Scene& s) {
    SceneObject* o = s.CreateObject("CPButton");
    player = o->AddComponent<VideoPlayer>();
    button = o->AddComponent<CPButton>();
  });
  EXPECT_EQ(button->_vp.get(), player);
  EXPECT_EQ(Showing(), "only");
  // The broken entry is still in the asset, so the button cleans a copy of its own. Cleaning the
  // shared asset would change it for every other user.
  EXPECT_EQ(asset->count(), 2);

  // With the resources emptied as well, a missing list ends in the same error as a list with
  // nothing usable.
  Resources::Clear();
  LogCapture log;
  h.Build([&](Scene& s) { s.CreateObject("Lonely")->AddComponent<CPButton>(); });
  EXPECT_TRUE(log.Contains("No CP video and url found!"));
}

TEST_F(CrossPromoTest, FocusAndEnableStopAndRestartPlayback) {
  CPButton* button = MakeButton({Entry("a", 1)});
  EXPECT_TRUE(player->isPlaying());
  // Losing focus stops playback and regaining it starts it again, as long as the button is
  // enabled.
  h.engine().SetApplicationFocus(false);
  EXPECT_FALSE(player->isPlaying());
  h.engine().SetApplicationFocus(true);
  EXPECT_TRUE(player->isPlaying());
  button->SetEnabled(false);
  EXPECT_FALSE(player->isPlaying());
  h.engine().SetApplicationFocus(true);  // a disabled button stays quiet
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(CrossPromoTest, TapOpensTheStoreLinkOfTheEntryShowingOnlyForSafeSchemes) {
  CPButton* button = MakeButton({Entry("game", 1)});
  Button* tap = button->sceneObject().GetComponent<Button>();
  tap->Press();
  EXPECT_EQ(Application::openedUrls(), (std::vector<std::string>{"https://store.example/game"}));

  // Of these four links, only the market one is opened. Plain http is refused as well as file and
  // javascript, so the list of opened URLs grows by one.
  for (const char* link :
       {"market://details?id=com.example.game", "http://plain.example/", "file:///etc/passwd", "javascript:alert(1)"}) {
    SCOPED_TRACE(link);
    (*button->_videoList)[0].androidUrl = link;
    // The link was changed after the entry was drawn, so the tap has to read it from the list at
    // that moment.
    tap->Press();
  }
  EXPECT_EQ(Application::openedUrls(),
            (std::vector<std::string>{"https://store.example/game", "market://details?id=com.example.game"}));
}

TEST(PromoClips, AreShortLoopsThatMoveFromFrameToFrame) {
  for (const auto& clip : {PromoClips::SkylineRun(), PromoClips::OrbitPop(), PromoClips::TideTiles()}) {
    SCOPED_TRACE(clip->name());
    EXPECT_EQ(clip->frameCount(), PromoClips::kFrames);
    EXPECT_NEAR(clip->length(), 2.0, 1e-9);
    // The first frame is compared with the middle one, so a clip that stood still would fail.
    EXPECT_NE(clip->Frame(0).pixels, clip->Frame(PromoClips::kFrames / 2).pixels);
  }
}

}  // namespace
}  // namespace deepcast::test
