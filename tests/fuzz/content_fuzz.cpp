// Any text in place of one content table: the tables load, or they are refused with one line
// that starts with the name of a table file. The first line of the input names the table it
// stands for; the other tables are the ones the game ships.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "content/ContentTables.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace {

const std::map<std::string, std::string>& ShippedTables() {
  static const std::map<std::string, std::string> tables = [] {
    deepcast::Log::SetConsole(false);
    std::map<std::string, std::string> t;
    for (const std::string& name : deepcast::ContentFileNames()) {
      auto text = deepcast::Files::ReadAllText(std::string(DEEPCAST_CONTENT_DIR) + "/" + name);
      if (!text) __builtin_trap();  // the harness runs from a checkout
      t[name] = *text;
    }
    return t;
  }();
  return tables;
}

bool NamesATable(std::string_view error) {
  for (const std::string& name : deepcast::ContentFileNames()) {
    if (error.substr(0, name.size() + 1) == name + ":") return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t end = input.find('\n');
  if (end == std::string_view::npos) return 0;
  std::map<std::string, std::string> files = ShippedTables();
  const auto table = files.find(std::string(input.substr(0, end)));
  if (table == files.end()) return -1;  // not a table name: not worth keeping
  table->second = std::string(input.substr(end + 1));

  std::string error;
  const auto tables = deepcast::ParseContentTables(files, &error);
  if (!tables && (!NamesATable(error) || error.find('\n') != std::string::npos)) __builtin_trap();
  return 0;
}
