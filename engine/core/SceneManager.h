#pragma once
// The build list of scenes and loading between them. A scene is built by a
// function that creates its objects; loading replaces the active scene at the
// end of the frame, keeping the objects marked to survive scene changes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace deepcast {

class Engine;
class Scene;

using SceneBuilder = std::function<void(Scene&)>;

// A background load. The scene is prepared up to 0.9 of progress; with
// activation held it waits there until allowSceneActivation is set.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  int sceneIndex_ = -1;
  float progress_ = 0;
  bool done_ = false;
  int framesLoading_ = 0;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine) : engine_(&engine) {}

  void AddScene(std::string name, SceneBuilder builder);
  void ClearBuildList() { scenes_.clear(); }
  int sceneCountInBuildSettings() const { return static_cast<int>(scenes_.size()); }
  const std::string& SceneName(int index) const { return scenes_.at(index).name; }

  // Loads at the end of the current frame (or at once outside a frame).
  // Returns false and logs when the index is not in the build list.
  bool LoadScene(int buildIndex);
  // Starts a background load; nullptr (and a log line) for an index not in the build list.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

  // Engine side: advances background loads once a frame.
  void Advance();

 private:
  void Activate(int buildIndex);
  struct Entry {
    std::string name;
    SceneBuilder builder;
  };
  Engine* engine_;
  std::vector<Entry> scenes_;
  std::vector<std::shared_ptr<AsyncOperation>> pending_;
  int pendingLoad_ = -1;
};

}  // namespace deepcast
