#include "engine/core/StartupRegistry.h"

#include <algorithm>

namespace deepcast {
namespace {

struct Entry {
  std::string name;
  std::function<void()> fn;
};

struct RegistryState {
  std::vector<Entry> entries;
  bool ran = false;
};

// Built on first use: registrations may come from static initialisers of other files.
RegistryState& State() {
  static RegistryState state;
  return state;
}

}  // namespace

void StartupRegistry::Register(const std::string& name, const std::function<void()>& fn) {
  RegistryState& s = State();
  const bool known = std::any_of(s.entries.begin(), s.entries.end(), [&](const Entry& e) { return e.name == name; });
  if (known || !fn) return;
  s.entries.push_back({name, fn});
  if (s.ran) fn();
}

void StartupRegistry::RunAfterFirstSceneLoad() {
  RegistryState& s = State();
  if (s.ran) return;
  s.ran = true;
  // A function may register another; that one runs at once from Register.
  const auto entries = s.entries;
  for (const auto& e : entries) e.fn();
}

bool StartupRegistry::hasRun() { return State().ran; }

std::vector<std::string> StartupRegistry::Names() {
  std::vector<std::string> out;
  for (const auto& e : State().entries) out.push_back(e.name);
  return out;
}

void StartupRegistry::ResetForTesting() { State().ran = false; }

void StartupRegistry::ClearForTesting() {
  State().entries.clear();
  State().ran = false;
}

}  // namespace deepcast
