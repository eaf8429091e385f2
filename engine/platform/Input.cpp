/*
 * Gathers pointer and key events in queues and turns them into one steady snapshot per frame. The
 * Queue calls only append; BeginFrame drains both queues into the held and edge state that the
 * getters read, so an event queued mid-frame shows from the next BeginFrame on. All of it lives in
 * one function-local static.
 */
#include "engine/platform/Input.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>
#include <array>

namespace deepcast {
namespace {

// Other must stay the last enumerator, since it sizes the arrays: its value 13 gives 14 slots.
constexpr size_t kKeyCount = static_cast<size_t>(KeyCode::Other) + 1;

struct KeyEvent {
  KeyCode key;
  bool down;
};

struct InputState {
  std::vector<PointerEvent> queuedPointers, framePointers;
  std::vector<KeyEvent> queuedKeys;
  std::array<bool, kKeyCount> held{}, wentDown{}, wentUp{};
  std::vector<int> heldPointers;
  Vector2 position;
};

InputState& State() {
  static InputState state;
  return state;
}

// Values past the end land in the Other slot, so none can index outside the arrays.
size_t Index(KeyCode key) { return std::min(static_cast<size_t>(key), kKeyCount - 1); }

}  // namespace

void Input::QueuePointer(PointerEvent event) { State().queuedPointers.push_back(event); }
void Input::QueueKeyDown(KeyCode key) { State().queuedKeys.push_back({key, true}); }
void Input::QueueKeyUp(KeyCode key) { State().queuedKeys.push_back({key, false}); }

bool Input::GetKeyDown(KeyCode key) { return State().wentDown[Index(key)]; }
bool Input::GetKeyUp(KeyCode key) { return State().wentUp[Index(key)]; }
bool Input::GetKey(KeyCode key) { return State().held[Index(key)]; }

Vector2 Input::mousePosition() { return State().position; }
bool Input::GetMouseButton(int button) { return button == 0 && !State().heldPointers.empty(); }
int Input::touchCount() { return static_cast<int>(State().heldPointers.size()); }

void Input::BeginFrame() {
  InputState& s = State();
  s.wentDown.fill(false);
  s.wentUp.fill(false);
  // Key repeat from the window arrives as extra downs; only the first one counts.
  for (const KeyEvent& e : s.queuedKeys) {
    // A down and an up of one key in the same batch set both edges and leave held false.
    size_t i = Index(e.key);
    if (e.down && !s.held[i]) {
      s.held[i] = true;
      s.wentDown[i] = true;
    } else if (!e.down && s.held[i]) {
      s.held[i] = false;
      s.wentUp[i] = true;
    }
  }
  s.queuedKeys.clear();

  // The swap hands last frame's buffer back to the queue; the clear then drops its stale events.
  s.framePointers.swap(s.queuedPointers);
  s.queuedPointers.clear();
  for (const PointerEvent& e : s.framePointers) {
    s.position = e.position;
    auto it = std::find(s.heldPointers.begin(), s.heldPointers.end(), e.pointerId);
    // A repeated Down for a held id is ignored, so touchCount counts distinct pointers.
    if (e.type == PointerEvent::Type::Down && it == s.heldPointers.end()) s.heldPointers.push_back(e.pointerId);
    if (e.type == PointerEvent::Type::Up && it != s.heldPointers.end()) s.heldPointers.erase(it);
  }
}

const std::vector<PointerEvent>& Input::FramePointerEvents() { return State().framePointers; }

KeyCode Input::KeyFromSdl(int sdlKeycode) {
  // SDL's digit codes are consecutive, as are Alpha0 to Alpha9: SDLK_7 minus SDLK_0 is 7, giving
  // Alpha7.
  if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sdlKeycode - SDLK_0));
  }
  switch (sdlKeycode) {
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    default: return KeyCode::Other;
  }
}

void Input::Reset() { State() = InputState{}; }

}  // namespace deepcast
