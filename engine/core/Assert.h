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
#include <string_view>

namespace deepcast {

// Debug: logs `what` and stops the program. Release, or inside ToleratedProgrammerErrors: logs
// `what` as an error and returns.
void ProgrammerError(std::string_view what);

// True in builds that stop at a programmer error (debug builds, unless tolerated).
bool ProgrammerErrorsStop();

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
