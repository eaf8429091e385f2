// Whatever lies in the preference file, the store opens: the file is read, or
// moved aside and the store starts empty. A store it accepted saves and reads back the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("deepcast-fuzz-prefs-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    deepcast::Log::SetConsole(false);
    return d;
  }();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto file = dir / "prefs.json";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  deepcast::PreferenceStore store(file);
  auto keys = store.Keys();
  if (!keys.empty()) {
    if (!store.Save()) __builtin_trap();
    deepcast::PreferenceStore again(file);
    if (again.Keys() != keys) __builtin_trap();
    for (const auto& k : keys) {
      if (again.GetInt(k, -7) != store.GetInt(k, -7) || again.GetString(k, "?") != store.GetString(k, "?"))
        __builtin_trap();
    }
  }
  return 0;
}
