/*
 * Feeds Input the way a main loop does: events are queued, BeginFrame turns the queue into the
 * state of one frame, and the queries read that state until the next BeginFrame. Pressing and
 * releasing are edges that last one frame, while held keys and the pointer position carry over. A
 * last test checks how Screen treats its size.
 */
#include "engine/platform/Input.h"

#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include "engine/platform/Screen.h"

namespace deepcast {
namespace {

// Input is static, so a key or finger left down by one test would still be down in the next.
// Resetting on both sides also protects tests outside this fixture.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
};

TEST_F(InputTest, KeyDownLastsExactlyOneFrame) {
  Input::QueueKeyDown(KeyCode::Alpha3);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Alpha3));  // not before the frame begins
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Alpha3));
  EXPECT_TRUE(Input::GetKey(KeyCode::Alpha3));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Alpha4));
  Input::QueueKeyDown(KeyCode::Alpha3);  // key repeat while held
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Alpha3));
  EXPECT_TRUE(Input::GetKey(KeyCode::Alpha3));
  Input::QueueKeyUp(KeyCode::Alpha3);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Alpha3));
  EXPECT_FALSE(Input::GetKey(KeyCode::Alpha3));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Alpha3));
}

// Press and release fall into the same frame. Both edges are reported although the key is not held
// when the frame is read, so code that polls only GetKey would miss the tap.
TEST_F(InputTest, TapWithinOneFrameStillReadsAsDown) {
  Input::QueueKeyDown(KeyCode::Alpha1);
  Input::QueueKeyUp(KeyCode::Alpha1);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Alpha1));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Alpha1));
  EXPECT_FALSE(Input::GetKey(KeyCode::Alpha1));
}

TEST_F(InputTest, PointerEventsReachTheFrameInOrder) {
  Input::QueuePointer({PointerEvent::Type::Down, {100, 200}});
  Input::QueuePointer({PointerEvent::Type::Move, {110, 250}});
  Input::BeginFrame();
  ASSERT_EQ(Input::FramePointerEvents().size(), 2u);
  EXPECT_EQ(Input::FramePointerEvents()[0].type, PointerEvent::Type::Down);
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButton(1));
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 250);

  // The third field tells fingers apart, and the first finger, queued without it, is lifted as 0.
  // One goes down while the other lifts, so the count is 1 + 1 - 1 = 1.
  Input::QueuePointer({PointerEvent::Type::Down, {500, 500}, 1});
  Input::QueuePointer({PointerEvent::Type::Up, {110, 250}, 0});
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 1);
  Input::QueuePointer({PointerEvent::Type::Up, {500, 500}, 1});
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetMouseButton(0));
  // A frame without events empties the list instead of showing the last frame's events again.
  Input::BeginFrame();
  EXPECT_TRUE(Input::FramePointerEvents().empty());
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 500);  // the last position stays
}

TEST_F(InputTest, SdlKeysMapToKeyCodes) {
  EXPECT_EQ(Input::KeyFromSdl(SDLK_0), KeyCode::Alpha0);
  EXPECT_EQ(Input::KeyFromSdl(SDLK_9), KeyCode::Alpha9);
  EXPECT_EQ(Input::KeyFromSdl(SDLK_ESCAPE), KeyCode::Escape);
  EXPECT_EQ(Input::KeyFromSdl(SDLK_a), KeyCode::Other);
}

TEST(Screen, DefaultsToPortraitAndIgnoresEmptySizes) {
  Screen::ResetForTesting();
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 1920);
  Screen::SetSize(540, 960);
  // A zero width drops the whole call, so the 540 set just before stays.
  Screen::SetSize(0, 960);
  EXPECT_EQ(Screen::width(), 540);
  EXPECT_GT(Screen::dpi(), 0);
  Screen::ResetForTesting();
}

}  // namespace
}  // namespace deepcast
