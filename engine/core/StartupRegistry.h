#pragma once
// Functions that must run once the first scene is up: registered once by name (from a static
// initialiser or by the program), run by the program right after the first scene's components
// have been created. Main thread only.
#include <functional>
#include <string>
#include <vector>

namespace deepcast {

class StartupRegistry {
 public:
  // A second registration under the same name is ignored. A function registered after the
  // run has happened missed its moment, so it runs at once.
  static void Register(const std::string& name, const std::function<void()>& fn);

  // Runs every registered function once, in registration order. Later calls do nothing.
  static void RunAfterFirstSceneLoad();

  static bool hasRun();
  static std::vector<std::string> Names();
  static void ResetForTesting();  // forgets the run, keeps the registrations
  static void ClearForTesting();  // forgets both
};

}  // namespace deepcast
