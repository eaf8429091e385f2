// Any text must parse or be refused with a line number; never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  deepcast::ScriptError error;
  auto script = deepcast::ParseScript(text, &error);
  if (script) {
    double last = 0;
    for (const auto& c : script->commands) {
      if (c.time < last || c.time < 0) __builtin_trap();
      last = c.time;
    }
  } else if (error.line <= 0) {
    __builtin_trap();
  }
  return 0;
}
