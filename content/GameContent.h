#pragma once
// Read by: the program (app/) and the content tests.
//
// The whole game put together: the content tables, the local service clients, the two scenes
// (0 = splash, 1 = game) and the start-up functions, installed into one engine.
#include <filesystem>
#include <string>
#include <string_view>

namespace deepcast {

class Engine;
class SceneObject;

struct ContentOptions {
  std::filesystem::path dataDirectory;     // already applied to Application by the app; informative
  double adFill = 1.0;                     // sandbox ad network fill rate (--ad-fill)
  double adLatency = 1.0;                  // seconds to load an ad (--ad-latency)
  bool headless = true;                    // placeholder ads close themselves after a set time
  std::filesystem::path contentDirectory;  // where content/data/*.json lie (default: DEEPCAST_CONTENT_DIR)
};

// Loads and validates the tables, installs the local service clients and the adapters, registers the two
// scenes (0 = splash, 1 = game) in the engine's build list and the start-up functions. Returns false with a
// one-line message naming file, entry and problem when a table is bad.
bool InstallGameContent(Engine& engine, const ContentOptions& options, std::string* error);

// Undoes the installs (clients, adapters, registries) so a test can install again.
void UninstallGameContent();

// Finds an interface object of the live game scene by the name the scripts use; "TouchToStartPanel"
// is another name of "StartButton".
SceneObject* FindNamedInterfaceObject(std::string_view name);

}  // namespace deepcast
