/*
 * Keeps one process-wide map from name to type-erased plug-in, with each access under a single
 * mutex. The type stored beside the pointer guards the cast back in Find.
 */
#include "engine/clients/PluginRegistry.h"

#include <map>
#include <mutex>

namespace deepcast {
namespace {

struct Entry {
  std::type_index type;
  std::shared_ptr<void> plugin;
};

struct RegistryState {
  std::mutex mutex;
  std::map<std::string, Entry> plugins;
};

// Built on first use, so registering during static initialisation works too.
RegistryState& State() {
  static RegistryState state;
  return state;
}

}  // namespace

void PluginRegistry::RegisterErased(const std::string& name, std::type_index type, std::shared_ptr<void> plugin) {
  RegistryState& s = State();
  std::lock_guard lock(s.mutex);
  // Registering null removes the name.
  if (!plugin) {
    s.plugins.erase(name);
    return;
  }
  s.plugins.insert_or_assign(name, Entry{type, std::move(plugin)});
}

std::shared_ptr<void> PluginRegistry::FindErased(const std::string& name, std::type_index type) {
  RegistryState& s = State();
  std::lock_guard lock(s.mutex);
  auto it = s.plugins.find(name);
  // The type must match exactly: a plug-in registered as a derived class is not found by its base.
  if (it == s.plugins.end() || it->second.type != type) return nullptr;
  // The caller shares ownership, so the plug-in outlives a later Unregister.
  return it->second.plugin;
}

bool PluginRegistry::Contains(const std::string& name) {
  RegistryState& s = State();
  std::lock_guard lock(s.mutex);
  return s.plugins.count(name) > 0;
}

void PluginRegistry::Unregister(const std::string& name) {
  RegistryState& s = State();
  std::lock_guard lock(s.mutex);
  s.plugins.erase(name);
}

void PluginRegistry::Clear() {
  RegistryState& s = State();
  std::lock_guard lock(s.mutex);
  s.plugins.clear();
}

}  // namespace deepcast
