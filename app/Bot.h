#pragma once
// The autoplay bot: plays only through input events, as a capable person would. It taps the
// start control, waits for the touch-to-pull prompt and lets the hook sink to the end of its
// line, holds a finger on the touch field, drags the joystick towards the most valuable fish it
// can see on the screen above the hook, lets go once the rod has reloaded at its tip, buys the
// cheapest upgrade it can afford (open the panel, click, close) and closes the challenge success
// panel and any ad's close button. It decides at most every 0.1 s, looks at the scene to
// decide, but never calls the game's operations.
#include <optional>

#include "app/GameSession.h"
#include "engine/math/Vector2.h"

namespace deepcast {

class Bot {
 public:
  // Seconds between two taps on the interface: a person does not tap every frame.
  static constexpr double kTapPause = 0.25;
  // A person's reaction: one decision at most this often (seconds).
  static constexpr double kDecisionPause = 0.1;
  // The longest wait for the hook to sink before reeling anyway.
  static constexpr double kSinkLimit = 30.0;

  // Looks at the state after the last frame and queues the input for the next one.
  void BeforeFrame(const GameSession& session);

 private:
  enum class Hand { Free, Tapping, Holding };
  bool TapNamed(const char* name, long long frame);
  bool Tap(Vector2 screen, long long frame);
  void StartHold(long long frame);
  void Steer();
  void Release(long long frame);
  bool ClickAdClose(long long frame);
  const char* UpgradeToBuy() const;
  std::optional<Vector2> TouchFieldPoint() const;

  Hand hand_ = Hand::Free;
  Vector2 pointer_;           // screen pixels: where the finger is
  Vector2 holdOrigin_;        // screen pixels: where the hold began (the joystick's centre)
  long long nextAction_ = 0;  // frame from which the next tap may come
  long long holdStart_ = 0;
  long long promptSeen_ = -1;   // frame the touch-to-pull prompt was first seen this round
  long long nextDecision_ = 0;  // frame of the next look at the game
  float lastDepth_ = 0;         // the hook's height at the last look while sinking
  int restingLooks_ = 0;        // looks in a row at which the hook had stopped sinking
};

}  // namespace deepcast
