#include "app/Program.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/Script.h"

namespace deepcast {

int RunProgram(const Options& options) {
  if (!options.script.empty()) {
    std::ifstream in(options.script, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "deepcast: cannot read script %s\n", options.script.c_str());
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    ScriptError error;
    if (!ParseScript(text.str(), &error)) {
      std::fprintf(stderr, "deepcast: %s: %s\n", options.script.c_str(), error.Text().c_str());
      return 2;
    }
  }
  std::fprintf(stderr, "deepcast %s: the game scene is not assembled yet; try --version\n", DEEPCAST_VERSION);
  return 1;
}

}  // namespace deepcast
