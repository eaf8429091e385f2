#pragma once
// Read by: services/ EventsManager and EventTracker (they look up optional plug-ins), the program
// that registers the plug-ins present in a build, and tests.
//
// Optional modules, found at run time by name. A module that is not registered is simply not
// part of this build; asking for it is a normal case, not an error. Safe from any thread: the
// analytics tracker looks the ad module up from a worker thread.
#include <memory>
#include <string>
#include <typeindex>

namespace deepcast {

class PluginRegistry {
 public:
  // Replaces any plug-in of the same name.
  template <class T>
  static void Register(const std::string& name, std::shared_ptr<T> plugin) {
    RegisterErased(name, typeid(T), std::static_pointer_cast<void>(std::move(plugin)));
  }

  // The plug-in, or nullptr when none of that name and type is registered.
  template <class T>
  static std::shared_ptr<T> Find(const std::string& name) {
    return std::static_pointer_cast<T>(FindErased(name, typeid(T)));
  }

  static bool Contains(const std::string& name);
  static void Unregister(const std::string& name);
  static void Clear();

 private:
  static void RegisterErased(const std::string& name, std::type_index type, std::shared_ptr<void> plugin);
  static std::shared_ptr<void> FindErased(const std::string& name, std::type_index type);
};

}  // namespace deepcast
