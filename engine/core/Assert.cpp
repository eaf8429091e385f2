/*
 * Reports programmer errors and decides whether they abort. Tolerance scopes form a stack for each
 * thread, linked through previous_ with Tolerated() as its top, so they have to end in the reverse
 * order of their creation.
 */
#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace deepcast {
namespace {
// Returns a reference so that the scope's constructor and destructor can replace the top. A scope
// on one thread does not cover errors raised on another.
ToleratedProgrammerErrors*& Tolerated() {
  thread_local ToleratedProgrammerErrors* scope = nullptr;
  return scope;
}
}  // namespace

ToleratedProgrammerErrors::ToleratedProgrammerErrors() : previous_(Tolerated()) { Tolerated() = this; }
ToleratedProgrammerErrors::~ToleratedProgrammerErrors() { Tolerated() = previous_; }

bool ProgrammerErrorsStop() {
#ifdef NDEBUG
  return false;
#else
  return Tolerated() == nullptr;
#endif
}

void ProgrammerError(std::string_view what) {
  // Enclosing scopes count too: one error inside two nested scopes adds 1 to both.
  for (ToleratedProgrammerErrors* s = Tolerated(); s; s = s->previous_) ++s->count_;
  Log::Error("{}", what);
  if (ProgrammerErrorsStop()) {
    // The log may be switched off or captured; the reason must still reach the console.
    std::fprintf(stderr, "programmer error: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
  }
}

bool CheckWired(std::string_view owner, std::string_view object, std::initializer_list<Wire> wires) {
  std::string missing;
  for (const Wire& w : wires) {
    if (w.wired) continue;
    if (!missing.empty()) missing += ", ";
    missing += w.field;
  }
  if (missing.empty()) return true;
  ProgrammerError(std::string(owner) + " " + std::string(object) + " is not wired: " + missing);
  return false;
}

}  // namespace deepcast
