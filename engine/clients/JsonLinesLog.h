#pragma once
// Read by: the local sandbox clients of the analytics and attribution services.
//
// Appends one JSON object a line to a file under the data directory, stamped with the engine's
// realtime clock. The line is handed to the file writer (engine/platform/FileWriter), which in
// the game appends it off the frame thread, in order, and has it on disk by every pause, quit,
// exit and stop signal; two clients may share one file. Safe from any thread; a line written
// from a worker thread carries the clock as the main thread last saw it, because the clock
// itself is the main thread's.
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace deepcast {

class JsonLinesLog {
 public:
  // `relativePath` lies under Application::dataDirectory() as it is when the log is made.
  explicit JsonLinesLog(const std::filesystem::path& relativePath);

  // Adds "t" in front of `fields` and appends the line.
  void Append(const nlohmann::ordered_json& fields);

  // Called on the main thread before work that will log from a worker, so that those lines
  // carry the moment the work began rather than an older one.
  void RefreshClock() { Now(); }

  const std::filesystem::path& path() const { return path_; }

 private:
  double Now();

  std::filesystem::path path_;
  std::thread::id mainThread_;
  std::atomic<double> lastMainTime_{0};
};

}  // namespace deepcast
