#pragma once
// Programmer errors: a mistake in the code or in a scene's wiring, never bad input from a player or
// a file. A debug build stops at the first one with its message, so it is found where it happens;
// a release build writes it as one error line and the caller takes its "nothing to do" branch.
//
//   if (!hook) {
//     ProgrammerError("[FishingRod] the hook is not wired");
//     return;
//   }
//
// Tests that provoke such an error on purpose (to see the release branch hold) do it inside a
// ToleratedProgrammerErrors scope, which turns the debug stop into the release line.
#include <initializer_list>
#include <string_view>

namespace deepcast {

// Debug: logs `what` and stops the program. Release, or inside ToleratedProgrammerErrors: logs
// `what` as an error and returns.
void ProgrammerError(std::string_view what);

// True in builds that stop at a programmer error (debug builds, unless tolerated).
bool ProgrammerErrorsStop();

// One reference a component needs its scene to wire, by the field's name.
struct Wire {
  std::string_view field;
  bool wired;
};

// The check a component makes as it starts of the references its scene must have wired: true
// when they all are, otherwise one programmer error naming the missing ones
// ("[FishingRod] Rod is not wired: pivot, touchField") and false, so the caller returns.
bool CheckWired(std::string_view owner, std::string_view object, std::initializer_list<Wire> wires);

class ToleratedProgrammerErrors {
 public:
  ToleratedProgrammerErrors();
  ~ToleratedProgrammerErrors();
  ToleratedProgrammerErrors(const ToleratedProgrammerErrors&) = delete;
  ToleratedProgrammerErrors& operator=(const ToleratedProgrammerErrors&) = delete;
  // How many programmer errors were reported while this scope lived.
  int count() const { return count_; }

 private:
  friend void ProgrammerError(std::string_view);
  ToleratedProgrammerErrors* previous_;
  int count_ = 0;
};

}  // namespace deepcast
