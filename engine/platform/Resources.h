#pragma once
// Assets by name: settings assets, object templates, clips. The content registers them
// while it builds the scenes; the game loads them by the names it knows.
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace deepcast {

class Resources {
 public:
  // Replaces any asset of the same name.
  template <class T>
  static void Register(const std::string& name, std::shared_ptr<T> asset) {
    RegisterErased(name, typeid(T), std::static_pointer_cast<const void>(std::shared_ptr<const T>(asset)),
                   asset != nullptr);
  }

  // The asset, or nullptr (and one "[Resources] …" log line) when the name is unknown or
  // the asset is of another type.
  template <class T>
  static std::shared_ptr<T> Load(const std::string& name) {
    std::shared_ptr<const void> asset = Find(name, typeid(T));
    return std::const_pointer_cast<T>(std::static_pointer_cast<const T>(asset));
  }

  // Every registered asset of type T, in name order (settings assets that must be unique).
  template <class T>
  static std::vector<std::shared_ptr<T>> LoadAll() {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& asset : FindAll(typeid(T))) {
      out.push_back(std::const_pointer_cast<T>(std::static_pointer_cast<const T>(asset)));
    }
    return out;
  }

  static bool Contains(const std::string& name);
  static void Unregister(const std::string& name);
  static void Clear();

 private:
  static void RegisterErased(const std::string& name, std::type_index type, std::shared_ptr<const void> asset,
                             bool present);
  static std::shared_ptr<const void> Find(const std::string& name, std::type_index type);
  static std::vector<std::shared_ptr<const void>> FindAll(std::type_index type);
};

}  // namespace deepcast
