#include "engine/clients/JsonLinesLog.h"

#include <fstream>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"

namespace deepcast {

JsonLinesLog::JsonLinesLog(const std::filesystem::path& relativePath)
    : path_(Application::dataDirectory() / relativePath), mainThread_(std::this_thread::get_id()) {}

double JsonLinesLog::Now() {
  if (std::this_thread::get_id() == mainThread_) {
    lastMainTime_.store(static_cast<double>(Time::realtimeSinceStartup()));
  }
  return lastMainTime_.load();
}

void JsonLinesLog::Append(const nlohmann::ordered_json& fields) {
  nlohmann::ordered_json line;
  line["t"] = Now();
  for (const auto& [key, value] : fields.items()) line[key] = value;
  const std::string text = line.dump() + "\n";

  static std::mutex appendMutex;
  std::lock_guard lock(appendMutex);
  std::error_code ec;
  std::filesystem::create_directories(path_.parent_path(), ec);
  std::ofstream out(path_, std::ios::app | std::ios::binary);
  if (out) out << text;
  if (out) return;
  // One line for the first failure; repeating it for every event would drown the log.
  if (!warned_) {
    warned_ = true;
    Log::Warning("[Clients] Could not append to {}", path_.string());
  }
}

}  // namespace deepcast
