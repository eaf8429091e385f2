#pragma once
// Pointer and key input as the game reads it. The window (or a script, a bot, a test)
// queues events at any time; the engine calls BeginFrame() once at the start of each frame,
// so every reader in that frame sees the same state.
#include <vector>

#include "engine/math/Vector2.h"

namespace deepcast {

struct PointerEvent {
  enum class Type { Down, Move, Up } type;
  Vector2 position;  // screen pixels, origin top-left, y down
  int pointerId = 0;
};

enum class KeyCode {
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Escape,
  Space,
  Return,
  Other
};

class Input {
 public:
  static void QueuePointer(PointerEvent event);
  static void QueueKeyDown(KeyCode key);
  static void QueueKeyUp(KeyCode key);

  // True only in the frame the key went down (or up); a press and release queued for the
  // same frame still reads as down in it.
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool GetKey(KeyCode key);  // held

  static Vector2 mousePosition();          // where the last pointer event was
  static bool GetMouseButton(int button);  // button 0: some pointer is held
  static int touchCount();                 // pointers held

  static void BeginFrame();
  // This frame's pointer events in the order they happened, for the interface system.
  static const std::vector<PointerEvent>& FramePointerEvents();

  static KeyCode KeyFromSdl(int sdlKeycode);

  static void Reset();
};

}  // namespace deepcast
