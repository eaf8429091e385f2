#include "engine/clients/JsonLinesLog.h"

#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/Notice.h"

namespace deepcast {

JsonLinesLog::JsonLinesLog(const std::filesystem::path& relativePath)
    : path_(Application::dataDirectory() / relativePath), mainThread_(std::this_thread::get_id()) {
  // A record that a crash or a full disk cut short is the last line, without its newline; the
  // next record would be glued onto it.
  if (const long long cut = FileWriter::CutToLastWholeLine(path_); cut > 0) {
    Notice::Warning("[Clients] {} ended in a record cut short ({} bytes); it is cut back to its last whole line",
                    path_.string(), cut);
  }
}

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
  FileWriter::Append(path_, line.dump() + "\n", "[Clients]");
}

}  // namespace deepcast
