/*
 * Opens a window, gives the drawer a canvas for it, and turns SDL's events into pointer input, key
 * input and quit requests. The constructor builds video, window, renderer and canvas in that
 * order, each needing the one before. For a frame, canvas() is asked for before drawing and
 * FinishFrame shows the result, saving a picture first if one was requested. PumpEvents empties
 * SDL's queue through Impl::Handle, which also refits the drawing when the window changes size.
 */
#include "engine/render/WindowTarget.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/SdlCanvas.h"

namespace deepcast {
namespace {

constexpr int kMaxFingers = 10;

// SDL's keypad codes run from 1 to 9 and then 0, so 0 needs a case of its own. Keypad 3 becomes
// Alpha1 + 2, which relies on Alpha1 to Alpha9 being consecutive.
KeyCode KeyOf(SDL_Keycode sym) {
  // The number pad's digits do what the row above the letters does.
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sym - SDLK_KP_1));
  if (sym == SDLK_KP_0) return KeyCode::Alpha0;
  return Input::KeyFromSdl(sym);
}

}  // namespace

struct WindowTarget::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlCanvas> canvas;
  bool videoStarted = false;
  int drawingHeight = kDefaultHeight;
  bool mouseHeld = false;
  std::array<SDL_FingerID, kMaxFingers> fingers{};
  // Says which slots of fingers are live; a freed slot keeps its old id, so the id alone proves
  // nothing.
  std::array<bool, kMaxFingers> fingerUsed{};
  std::string capturePath;
  bool captureSaved = false;
  bool software = false;  // SDL's software renderer, drawing into the window's own surface

  // Takes things down in the reverse of the order they were made: the canvas draws through the
  // renderer, and the renderer draws to the window. Each step checks its handle because the
  // constructor may have stopped halfway.
  ~Impl() {
    canvas.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // The drawing keeps its height and follows the window's shape, so nothing is letterboxed.
  void FitDrawingToWindow() {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    const int h = drawingHeight;
    // With a drawing height of 720, a window of 1000 × 500 gives a drawing 1440 wide. Both guards
    // cover a window with no height or almost no width.
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<double>(h) * ww / std::max(wh, 1))));
    SDL_RenderSetLogicalSize(renderer, w, h);
    if (canvas) canvas->SetSize(w, h);
    Screen::SetSize(w, h);
  }

  // Finds the finger's slot, or takes the first free one when `claim` is set. Looking for the id
  // first means a finger already tracked never holds two slots.
  int FingerSlot(SDL_FingerID id, bool claim) {
    for (int i = 0; i < kMaxFingers; ++i) {
      if (fingerUsed[static_cast<size_t>(i)] && fingers[static_cast<size_t>(i)] == id) return i;
    }
    if (!claim) return -1;
    for (int i = 0; i < kMaxFingers; ++i) {
      if (!fingerUsed[static_cast<size_t>(i)]) {
        fingerUsed[static_cast<size_t>(i)] = true;
        fingers[static_cast<size_t>(i)] = id;
        return i;
      }
    }
    return -1;  // more fingers than a phone tracks: the extra ones are ignored
  }

  void Finger(const SDL_TouchFingerEvent& f, PointerEvent::Type type) {
    const int slot = FingerSlot(f.fingerId, type == PointerEvent::Type::Down);
    if (slot < 0) return;
    // Touches come normalised to the drawing; scale them to its pixels.
    const Vector2 at(f.x * static_cast<float>(canvas->width()), f.y * static_cast<float>(canvas->height()));
    // Pointer 0 is the mouse, so fingers count from 1. When the finger in slot 0 lifts, the next
    // one to land takes that slot and is pointer 1 again, while the other fingers keep their
    // numbers.
    Input::QueuePointer({type, at, 1 + slot});
    if (type == PointerEvent::Type::Up) fingerUsed[static_cast<size_t>(slot)] = false;
  }

  void Handle(const SDL_Event& e, const std::function<void(bool)>& onFocus) {
    switch (e.type) {
      case SDL_QUIT: Application::RequestQuit(); break;
      case SDL_WINDOWEVENT:
        if (e.window.windowID != SDL_GetWindowID(window)) break;
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) Application::RequestQuit();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) FitDrawingToWindow();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && onFocus) onFocus(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && onFocus) onFocus(false);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // A touch also arrives as a pretend mouse; the finger events carry it already.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // A release without a press seen here is dropped, so the mouse never queues an Up that has
        // no Down before it.
        if (!down && !mouseHeld) break;
        mouseHeld = down;
        // SDL has already turned the mouse position into drawing pixels, because the renderer has
        // a logical size.
        Input::QueuePointer({down ? PointerEvent::Type::Down : PointerEvent::Type::Up,
                             Vector2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), 0});
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld) break;
        Input::QueuePointer(
            {PointerEvent::Type::Move, Vector2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), 0});
        break;
      case SDL_FINGERDOWN: Finger(e.tfinger, PointerEvent::Type::Down); break;
      case SDL_FINGERMOTION: Finger(e.tfinger, PointerEvent::Type::Move); break;
      case SDL_FINGERUP: Finger(e.tfinger, PointerEvent::Type::Up); break;
      case SDL_KEYDOWN: {
        if (e.key.repeat) break;
        const KeyCode key = KeyOf(e.key.keysym.sym);
        Input::QueueKeyDown(key);
        if (key == KeyCode::Escape) Application::RequestQuit();
        break;
      }
      case SDL_KEYUP: Input::QueueKeyUp(KeyOf(e.key.keysym.sym)); break;
      default: break;
    }
  }

  // With SDL's software renderer the frame is the window's surface itself, so the canvas fills
  // its triangles straight into it, as the offscreen picture does, placed as SDL places the
  // drawing on the window (scaled up to a bigger window, centred). Asked again every frame: a
  // resize makes a new surface and a new scale.
  void PickDirectSurface() {
    if (!software || !canvas) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    int ow = 0, oh = 0, ww = 0, wh = 0, left = 0, top = 0;
    float sx = 0, sy = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_RenderGetScale(renderer, &sx, &sy);
    // Where the drawing's corner lands: in window points, which are the surface's pixels here.
    SDL_RenderLogicalToWindow(renderer, 0, 0, &left, &top);
    // SDL keeps the drawing's shape, so it scales both ways alike; anything else is left to SDL.
    const bool placeable =
        surface && surface->w == ow && surface->h == oh && ow == ww && oh == wh && sx > 0 && sx == sy;
    // Drawing directly needs window points, renderer output and surface pixels to be the same
    // size, or the corner and scale found above would not fit the surface. On a high-density
    // screen they can differ.
    if (placeable) {
      canvas->DrawDirectlyInto(surface, sx, static_cast<float>(left), static_cast<float>(top));
    } else {
      canvas->DrawDirectlyInto(nullptr);
    }
  }

  void Capture() {
    // Cleared first, so a failed capture does not leave an earlier success showing.
    captureSaved = false;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_RGBA32);
    if (shot && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0 &&
        IMG_SavePNG(shot, capturePath.c_str()) == 0) {
      captureSaved = true;
    } else {
      Log::Error("[Draw] Cannot save the window's picture to {}: {}", capturePath, SDL_GetError());
    }
    if (shot) SDL_FreeSurface(shot);
    // Cleared after a failure too, so one request makes one attempt and not one every frame.
    capturePath.clear();
  }
};

// Each failed step logs and returns early, which leaves the canvas null and valid() false; Impl's
// destructor then releases whatever was made. Callers have to check valid(), as nothing is thrown
// for these failures.
WindowTarget::WindowTarget(int width, int height, const std::string& title) : impl_(std::make_unique<Impl>()) {
  if (width < 1 || height < 1) {
    Log::Error("[Draw] A window of {} × {} pixels cannot be made", width, height);
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error("[Draw] No window: the video system did not start ({})", SDL_GetError());
    return;
  }
  impl_->videoStarted = true;
  impl_->drawingHeight = height;
  impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl_->window) {
    Log::Error("[Draw] Cannot open a window: {}", SDL_GetError());
    return;
  }
  impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!impl_->renderer) {
    Log::Info("[Draw] No accelerated renderer ({}); drawing in software", SDL_GetError());
    impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!impl_->renderer) {
    Log::Error("[Draw] Cannot draw to the window: {}", SDL_GetError());
    return;
  }
  impl_->canvas = std::make_unique<SdlCanvas>(impl_->renderer, width, height);
  // Decided by the renderer's own name and not by which of the two calls above succeeded. It is
  // set before the first canvas() call, which depends on it.
  impl_->software = rendererName() == "software";
  impl_->FitDrawingToWindow();
  Log::Info("[Draw] Window {} × {} drawn by the {} renderer", width, height, rendererName());
}

// Defined here, where Impl is a complete type, so that impl_ can delete it.
WindowTarget::~WindowTarget() = default;

bool WindowTarget::valid() const { return impl_->canvas != nullptr; }
int WindowTarget::width() const { return impl_->canvas ? impl_->canvas->width() : 0; }
int WindowTarget::height() const { return impl_->canvas ? impl_->canvas->height() : 0; }
// Picks the surface again on each call, so ask for the canvas every frame before drawing; a
// pointer kept from an earlier frame would miss a resize. Null when the window could not be set
// up.
SdlCanvas* WindowTarget::canvas() {
  impl_->PickDirectSurface();
  return impl_->canvas.get();
}

void WindowTarget::FinishFrame() {
  if (!impl_->renderer) return;
  // Read before presenting, because the renderer's picture is not guaranteed to survive
  // SDL_RenderPresent.
  if (!impl_->capturePath.empty()) impl_->Capture();
  SDL_RenderPresent(impl_->renderer);
}

void WindowTarget::PumpEvents() {
  if (!impl_->window) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) impl_->Handle(e, onFocusChanged);
}

// Only notes the path; the picture is taken in the next FinishFrame, and lastCaptureSaved speaks
// for it only after that. A second request before then replaces the first.
void WindowTarget::CaptureNextFrame(const std::string& path) { impl_->capturePath = path; }
bool WindowTarget::lastCaptureSaved() const { return impl_->captureSaved; }

std::string WindowTarget::rendererName() const {
  SDL_RendererInfo info{};
  if (!impl_->renderer || SDL_GetRendererInfo(impl_->renderer, &info) != 0 || !info.name) return "";
  return info.name;
}

// The window's size in SDL's window units, which may differ from width(), the size of the drawing.
// 0 without a window.
int WindowTarget::windowWidth() const {
  int w = 0;
  if (impl_->window) SDL_GetWindowSize(impl_->window, &w, nullptr);
  return w;
}

int WindowTarget::windowHeight() const {
  int h = 0;
  if (impl_->window) SDL_GetWindowSize(impl_->window, nullptr, &h);
  return h;
}

}  // namespace deepcast
