// The targets a frame goes to, and a frame with pieces of the scene missing.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "draw_fixture.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputSystem.h"
#include "engine/render/DrawBatch.h"
#include "engine/render/Light.h"
#include "engine/render/SdlCanvas.h"
#include "engine/render/WindowTarget.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace deepcast::test {
namespace {

// Checks the places a frame can be drawn to: an offscreen picture, no target at all, a plain SDL
// software renderer and a window. Two of the tests draw one scene through different targets and
// compare the pixels, since DrawFrame takes its target as an argument and need not use the one set
// on the draw system. The window tests push SDL events or resize the window, let PumpEvents take
// that in and then read the outcome. Input, Application and Screen hold static state, so the
// fixtures reset what they use before and after.
TEST(DrawTargets, OffscreenPicturesHaveTheirSizeAndRefuseNoSize) {
  Log::SetConsole(false);
  OffscreenTarget picture(64, 32);
  EXPECT_TRUE(picture.valid());
  EXPECT_EQ(picture.width(), 64);
  EXPECT_EQ(picture.height(), 32);
  // Columns run from 0 to 63, so 64 is the first one outside; such a read gives zeros.
  EXPECT_EQ(picture.ReadPixel(64, 0), (Pixel{0, 0, 0, 0})) << "outside the picture";

  // With a width of zero there is no canvas, and both saving and drawing report failure by
  // returning false.
  OffscreenTarget none(0, 10);
  EXPECT_FALSE(none.valid());
  EXPECT_EQ(none.canvas(), nullptr);
  EXPECT_FALSE(none.SavePng("/tmp/never.png"));
  Engine engine;
  EXPECT_FALSE(engine.System<DrawSystem>().DrawFrame(none));
  Log::SetConsole(true);
}

TEST_F(DrawTest, TheEngineDrawsEachFrameToItsTargetAtTheTargetsSize) {
  // The screen already has the target's size before the first frame is drawn.
  EXPECT_EQ(Screen::width(), 540);
  EXPECT_EQ(Screen::height(), 960);
  Sprite("red", {0, 0, 0}, Color::red());
  // Tick draws to the target set by the fixture, so no call to Frame is needed.
  engine.Tick(1 / 60.0f);
  EXPECT_TRUE(IsRed(PixelAt({0, 0, 0})));

  // Without a target the frame goes nowhere and nothing breaks.
  draw().SetTarget(nullptr);
  engine.Tick(1 / 60.0f);
  EXPECT_EQ(draw().target(), nullptr);
}

TEST_F(DrawTest, NoCameraStillDrawsTheInterface) {
  // With its object inactive the camera no longer counts, and the frame starts from
  // kNoCameraColor.
  camera->sceneObject().SetActive(false);
  Sprite("red", {0, 0, 0}, Color::red());
  SceneObject* canvasObject = Create("Canvas");
  canvasObject->AddComponent<RectTransform>();
  canvasObject->AddComponent<Canvas>();
  SceneObject* box = engine.activeScene().CreateObject("box", &canvasObject->transform());
  // 200 units at half size are 100 pixels, so the box covers columns 220 to 320 and the probe at
  // 20, 20 is well clear of it.
  box->AddComponent<RectTransform>()->sizeDelta = {200, 200};
  box->AddComponent<Image>()->color = Color::blue();
  Frame();
  EXPECT_TRUE(IsBlue(Px(270, 480)));
  const Pixel background = Px(20, 20);
  EXPECT_EQ(background[0], Rgba8::From(DrawSystem::kNoCameraColor).r);
  EXPECT_EQ(background[2], Rgba8::From(DrawSystem::kNoCameraColor).b);
}

TEST_F(DrawTest, NoCanvasAndAnEmptySceneDrawJustTheBackground) {
  camera->backgroundColor = {0, 1, 0, 1};
  Frame();
  EXPECT_EQ(Px(270, 480), (Pixel{0, 255, 0, 255}));
  // The gradient takes the place of the camera's background colour. Rows 2 and 957, out of 0 to
  // 959, sit almost at its ends, so their colours are nearly pure.
  draw().skyGradient = true;
  draw().skyTop = Color::red();
  draw().skyBottom = Color::blue();
  Frame();
  EXPECT_GT(Px(270, 2)[0], 240);
  EXPECT_GT(Px(270, 957)[2], 240);
}

// The same frame drawn entirely by SDL's software renderer, to hold the offscreen target's own
// fills against.
class SdlOnlyTarget : public RenderTarget {
 public:
  // surface_ is declared first and so is ready when the renderer is made on it; the canvas then
  // wraps that renderer.
  SdlOnlyTarget(int w, int h) : surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    canvas_ = std::make_unique<SdlCanvas>(renderer_, w, h);
  }
  ~SdlOnlyTarget() override {
    // Taken down in the reverse order of creation: the canvas goes while its renderer exists, and
    // the renderer while its surface does. Left to the unique_ptr alone, the canvas would outlive
    // both.
    canvas_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  bool valid() const override { return true; }
  int width() const override { return surface_->w; }
  int height() const override { return surface_->h; }
  SdlCanvas* canvas() override { return canvas_.get(); }
  // SDL can queue drawing commands, so without the flush At might read a surface that lacks the
  // last of them.
  void FinishFrame() override { SDL_RenderFlush(renderer_); }
  Pixel At(int x, int y) const {
    // pitch is in bytes and may include padding, hence the division by 4 to count 32-bit words. At
    // width 540 it is 2160, so pixel (1, 2) is word 2 × 2160 / 4 + 1 = 1081. The caller keeps x
    // and y inside the picture.
    Uint32 word = static_cast<const Uint32*>(surface_->pixels)[y * surface_->pitch / 4 + x];
    Pixel p{};
    SDL_GetRGBA(word, surface_->format, &p[0], &p[1], &p[2], &p[3]);
    return p;
  }

 private:
  // Owned here and freed in the destructor, like renderer_.
  SDL_Surface* surface_;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlCanvas> canvas_;
};

TEST_F(DrawTest, TheOffscreenFillsMatchSdlsOwnSoftwareRenderer) {
  // Dimmer than the fixture's white, so that the lamp makes a difference on the mesh.
  RenderSettings::ambientLight = {0.3f, 0.3f, 0.3f, 1};
  auto* sky = Sprite("sky", {0, 2, 1}, Color(0.4f, 0.7f, 1, 1), {8, 6}, SpriteShape::Gradient);
  sky->gradientEnd = Color(1, 0.8f, 0.6f, 1);
  Sprite("glow", {-1, -1, 0}, Color(1, 1, 0.5f, 0.5f), {3, 3}, SpriteShape::Circle);
  Sprite("card", {1.5f, -3, 0}, Color(0.2f, 0.9f, 0.4f, 0.8f), {2, 1.5f}, SpriteShape::RoundedRect);
  auto* fish = Square("fish", {1, 1, -0.5f}, Color::white());
  // One colour per corner, so the fills have to blend colours across the triangles; the last
  // corner also lets some of the background through.
  fish->mesh()->colors = {Color::red(), Color::green(), Color::blue(), Color(1, 1, 1, 0.6f)};
  fish->transform().SetEulerAngles({0, 0, 30});
  SceneObject* lamp = Create("lamp");
  lamp->transform().SetPosition({1, 1, -1});
  lamp->AddComponent<Light>()->range = 4;
  Frame();

  SdlOnlyTarget reference(540, 960);
  // Nothing moves between the two drawings, so a difference comes from how the targets fill.
  ASSERT_TRUE(draw().DrawFrame(reference));
  int differing = 0;
  for (int y = 0; y < 960; ++y) {
    for (int x = 0; x < 540; ++x) {
      const Pixel a = Px(x, y), b = reference.At(x, y);
      for (int c = 0; c < 3; ++c) {
        // Six steps per channel are tolerated. The break counts a pixel once however many channels
        // differ, and alpha is not compared.
        if (std::abs(a[c] - b[c]) > 6) {
          ++differing;
          break;
        }
      }
    }
  }
  // Only edge pixels may fall the other way.
  EXPECT_LT(differing, 540 * 960 / 200);
}

// The window works with SDL's dummy video driver too, which is enough to check the event mapping;
// under a real or virtual X server (xvfb-run) it is the same code with a visible window.
class WindowTargetTest : public ::testing::Test {
 protected:
  WindowTargetTest() {
    Log::SetConsole(false);
    Input::Reset();
    Application::ResetForTesting();
    Screen::ResetForTesting();
  }
  ~WindowTargetTest() override {
    Input::Reset();
    Application::ResetForTesting();
    Screen::ResetForTesting();
    Log::SetConsole(true);
  }
  // SDL copies the event into its queue, so a local one will do, and returns 1 once it is queued.
  // On failure ASSERT_EQ leaves only this helper; the calling test runs on.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static SDL_Event Key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
  }
};

TEST_F(WindowTargetTest, TurnsWindowEventsIntoInputAndQuitRequests) {
  WindowTarget window(540, 960, "Deepcast test");
  if (!window.valid()) GTEST_SKIP() << "no video driver here";
  EXPECT_EQ(Screen::width(), 540);
  EXPECT_EQ(Screen::height(), 960);

  Push(Key(SDL_KEYDOWN, SDLK_3));
  // The keypad digit has to arrive as an Alpha key code, just as the top-row digit does.
  Push(Key(SDL_KEYDOWN, SDLK_KP_5));
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 100;
  down.button.y = 200;
  Push(down);
  SDL_Event fakeFromTouch = down;
  // SDL makes up mouse events for touches and marks them with this id. They must be dropped, as
  // the finger event already reports the touch.
  fakeFromTouch.button.which = SDL_TOUCH_MOUSEID;
  Push(fakeFromTouch);
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  // SDL's own finger id is not passed on: the mouse is pointer 0 and this finger becomes pointer
  // 1.
  finger.tfinger.fingerId = 77;
  // Finger positions are fractions of the window: 0.5 × 540 = 270 and 0.25 × 960 = 240.
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.25f;
  Push(finger);
  window.PumpEvents();
  // PumpEvents collects the events and BeginFrame makes them this frame's input, so both run
  // before anything is read.
  Input::BeginFrame();

  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Alpha3));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Alpha5));
  const auto& pointers = Input::FramePointerEvents();
  ASSERT_EQ(pointers.size(), 2u) << "the touch's pretend mouse click is not counted twice";
  EXPECT_EQ(pointers[0].type, PointerEvent::Type::Down);
  EXPECT_EQ(pointers[0].pointerId, 0);
  EXPECT_EQ(pointers[0].position, Vector2(100, 200));
  EXPECT_EQ(pointers[1].pointerId, 1);
  EXPECT_NEAR(pointers[1].position.x, 270, 1);
  EXPECT_NEAR(pointers[1].position.y, 240, 1);
  EXPECT_FALSE(Application::quitRequested());

  Push(Key(SDL_KEYDOWN, SDLK_ESCAPE));
  window.PumpEvents();
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  // Escape counts both as a key press and as a request to quit.
  EXPECT_TRUE(Application::quitRequested());

  // Cleared, or the request left by Escape would make the next check pass by itself.
  Application::ResetForTesting();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  window.PumpEvents();
  EXPECT_TRUE(Application::quitRequested());
}

TEST_F(WindowTargetTest, DrawsFramesAndCapturesOne) {
  auto window = std::make_shared<WindowTarget>();
  if (!window->valid()) GTEST_SKIP() << "no video driver here";
  Engine engine;
  engine.System<DrawSystem>().SetTarget(window);
  SceneObject* eye = engine.activeScene().CreateObject("Main Camera");
  eye->transform().SetPosition({0, 0, -10});
  eye->AddComponent<Camera>()->backgroundColor = Color::red();
  const auto path =
      std::filesystem::temp_directory_path() / ("deepcast-window-test-" + std::to_string(::getpid()) + ".png");
  // A file left from an earlier run could otherwise pass for this capture. The process id in the
  // name keeps test processes running side by side apart.
  std::filesystem::remove(path);
  // Asked for before the tick, since it is the next frame drawn that gets saved.
  window->CaptureNextFrame(path.string());
  engine.Tick(1 / 60.0f);
  EXPECT_TRUE(window->lastCaptureSaved());
  EXPECT_GT(std::filesystem::file_size(path), 100u);
  std::filesystem::remove(path);
}

// A window drawn by SDL's software renderer fills its triangles straight into its own surface, as
// the offscreen picture does; a resize gives the window a new surface, and a window bigger than its
// drawing shows it scaled up and centred as SDL shows it.
TEST_F(DrawTest, ASoftwareWindowShowsTheOffscreenPictureThroughResizes) {
  auto window = std::make_shared<WindowTarget>(540, 960, "Deepcast test");
  if (!window->valid() || window->rendererName() != "software") GTEST_SKIP() << "no software-drawn window here";
  SDL_Window* sdlWindow = nullptr;
  // SDL gives null for an id without a window, so this stops at the lowest id in use. The test
  // counts on that being its own window.
  for (Uint32 id = 1; id < 1000 && !sdlWindow; ++id) sdlWindow = SDL_GetWindowFromID(id);
  ASSERT_NE(sdlWindow, nullptr);

  auto* sky = Sprite("sky", {0, 2, 1}, Color(0.4f, 0.7f, 1, 1), {8, 6}, SpriteShape::Gradient);
  sky->gradientEnd = Color(1, 0.8f, 0.6f, 1);
  Sprite("glow", {-1, -1, 0}, Color(1, 1, 0.5f, 0.5f), {3, 3}, SpriteShape::Glow);
  auto* fish = Square("fish", {1, 1, -0.5f}, Color::white());
  fish->mesh()->colors = {Color::red(), Color::green(), Color::blue(), Color(1, 1, 1, 0.6f)};
  fish->transform().SetEulerAngles({0, 0, 30});

  const auto path =
      std::filesystem::temp_directory_path() / ("deepcast-window-direct-" + std::to_string(::getpid()) + ".png");
  // The window's frame as shown, against a fresh offscreen picture of the drawing's size.
  auto compare = [&](const char* what, int expectedDiffering) {
    window->CaptureNextFrame(path.string());
    ASSERT_TRUE(draw().DrawFrame(*window));
    ASSERT_TRUE(window->lastCaptureSaved()) << what;
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    ASSERT_NE(loaded, nullptr) << what;
    // RGBA32 puts the bytes in memory in the order r, g, b, a, which is how they are indexed
    // below.
    SDL_Surface* shown = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(shown, nullptr);
    // Read anew on each call, as a resize can change the size of the drawing.
    const int w = window->width(), h = window->height();
    OffscreenTarget fresh(w, h);
    ASSERT_TRUE(draw().DrawFrame(fresh));
    // Each drawing pixel's centre on the window: scaled to fit, centred.
    const float scale = std::min(static_cast<float>(shown->w) / w, static_cast<float>(shown->h) / h);
    const float left = 0.5f * (shown->w - w * scale), top = 0.5f * (shown->h - h * scale);
    int differing = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int px = std::clamp(static_cast<int>(left + (x + 0.5f) * scale), 0, shown->w - 1);
        const int py = std::clamp(static_cast<int>(top + (y + 0.5f) * scale), 0, shown->h - 1);
        const auto* p = static_cast<const uint8_t*>(shown->pixels) + py * shown->pitch + px * 4;
        const Pixel want = fresh.ReadPixel(x, y);
        if (std::abs(p[0] - want[0]) > 6 || std::abs(p[1] - want[1]) > 6 || std::abs(p[2] - want[2]) > 6) ++differing;
        // For an exact match a difference of a single step counts too. A pixel may then count
        // twice, which does not matter where the total must be zero.
        if (expectedDiffering == 0 && (p[0] != want[0] || p[1] != want[1] || p[2] != want[2])) ++differing;
      }
    }
    SDL_FreeSurface(shown);
    if (expectedDiffering == 0) {
      EXPECT_EQ(differing, 0) << what;
    } else {
      EXPECT_LT(differing, expectedDiffering) << what;
    }
  };
  compare("at its first size", 0);
  SDL_SetWindowSize(sdlWindow, 600, 960);  // wider: more of the world, still one to one
  // The target takes in its new size here, so width() is checked afterwards.
  window->PumpEvents();
  ASSERT_EQ(window->width(), 600);
  compare("widened", 0);
  SDL_SetWindowSize(sdlWindow, 1080, 1920);  // stretched: the drawing scaled up, as SDL scales it
  window->PumpEvents();
  ASSERT_EQ(window->width(), 540);
  // Scaled up, a drawing pixel no longer has one window pixel to itself, so half a percent may
  // differ.
  compare("stretched", 540 * 960 / 200);
  SDL_SetWindowSize(sdlWindow, 1001, 1920);  // a shape the drawing fits only to a pixel: a thin border
  window->PumpEvents();
  compare("stretched into a border", 501 * 960 / 200);
  SDL_SetWindowSize(sdlWindow, 540, 960);
  window->PumpEvents();
  // Exact again: nothing of the stretched drawing may linger.
  compare("back to its first size", 0);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace deepcast::test
