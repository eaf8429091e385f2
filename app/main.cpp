// Deepcast's program entry: the command line, then the game.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  CLI::App app{"Deepcast — a side-view fishing game"};
  bool version = false;
  app.add_flag("--version", version, "Print the version and exit");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (version) {
    std::printf("deepcast %s\n", DEEPCAST_VERSION);
    return 0;
  }
  std::printf("deepcast %s: the playable game is not built yet; try --version\n", DEEPCAST_VERSION);
  return 0;
}
