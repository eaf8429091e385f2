/*
 * Checks a requested index against the build list, then reaches Activate by one of two ways:
 * LoadScene at the frame's end or at once, LoadSceneAsync through pending_, which Advance steps.
 * Activate swaps the new scene in before its builder runs, so the builder works on a scene already
 * handed to the engine.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace deepcast {

void SceneManager::AddScene(std::string name, SceneBuilder builder) {
  scenes_.push_back({std::move(name), std::move(builder)});
}

bool SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    Log::Error("[SceneManager] Scene index {} is not in the build list", buildIndex);
    return false;
  }
  if (engine_->inFrame()) {
    engine_->AtFrameEnd([this, buildIndex] { Activate(buildIndex); });
  } else {
    Activate(buildIndex);
  }
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    Log::Error("[SceneManager] Scene index {} is not in the build list", buildIndex);
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->sceneIndex_ = buildIndex;
  pending_.push_back(op);
  return op;
}

void SceneManager::Advance() {
  // Loading takes a few frames; a held load waits at 0.9 until it may activate.
  auto pending = pending_;
  for (auto& op : pending) {
    if (op->done_) continue;
    op->framesLoading_++;
    // Progress runs 0.3, 0.6, 0.9, so a load that is not held activates on its third Advance.
    op->progress_ = std::min(0.9f, 0.3f * static_cast<float>(op->framesLoading_));
    if (op->progress_ >= 0.9f && op->allowSceneActivation) {
      op->progress_ = 1.0f;
      op->done_ = true;
      // Taken off the list before Activate, whose builder may start loads of its own; the loop
      // walks a copy, so pending_ can change meanwhile.
      std::erase(pending_, op);
      Activate(op->sceneIndex_);
    }
  }
}

void SceneManager::Activate(int buildIndex) {
  const Entry& entry = scenes_.at(buildIndex);
  auto next = std::make_unique<Scene>(*engine_, entry.name, buildIndex);
  Scene* raw = next.get();
  engine_->SwapActiveScene(std::move(next));
  raw->BeginBuild();
  if (entry.builder) entry.builder(*raw);
  raw->EndBuild();
}

}  // namespace deepcast
