#include "engine/clients/JsonLinesLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Notice.h"

namespace deepcast {

namespace {

// Every log shares one lock: several clients append to one file.
std::mutex gAppendMutex;

// A record that a crash or a full disk cut short is the last line, without its newline; the
// next record would be glued onto it. The log is cut back to its last whole line.
void DropTornLastLine(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) {
    ::close(fd);
    return;
  }
  // Back from the end, a block at a time, to the last newline.
  off_t end = st.st_size;
  off_t keep = 0;
  char buffer[4096];
  bool found = false;
  for (off_t at = end; at > 0 && !found;) {
    const off_t from = at > static_cast<off_t>(sizeof buffer) ? at - static_cast<off_t>(sizeof buffer) : 0;
    const ssize_t n = ::pread(fd, buffer, static_cast<size_t>(at - from), from);
    if (n <= 0) break;
    for (ssize_t i = n - 1; i >= 0; --i) {
      if (buffer[i] == '\n') {
        keep = from + i + 1;
        found = true;
        break;
      }
    }
    at = from;
  }
  if (keep < end && ::ftruncate(fd, keep) == 0) {
    Notice::Warning("[Clients] {} ended in a record cut short ({} bytes); it is cut back to its last whole line",
                    path.string(), static_cast<long long>(end - keep));
  }
  ::close(fd);
}

}  // namespace

JsonLinesLog::JsonLinesLog(const std::filesystem::path& relativePath)
    : path_(Application::dataDirectory() / relativePath), mainThread_(std::this_thread::get_id()) {
  std::lock_guard lock(gAppendMutex);
  DropTornLastLine(path_);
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
  const std::string text = line.dump() + "\n";

  std::lock_guard lock(gAppendMutex);
  std::error_code ec;
  std::filesystem::create_directories(path_.parent_path(), ec);
  std::string why;
  const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    why = std::generic_category().message(errno);
  } else {
    // One write per record, so a record is whole or, when the disk is full, taken back whole.
    struct stat st {};
    const off_t before = ::fstat(fd, &st) == 0 ? st.st_size : -1;
    ssize_t n;
    do {
      n = ::write(fd, text.data(), text.size());
    } while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(text.size())) {
      why = n < 0 ? std::generic_category().message(errno) : "only part of the record fitted";
      if (n > 0 && before >= 0) (void)!::ftruncate(fd, before);
    }
    ::close(fd);
  }
  if (why.empty()) {
    warned_ = false;
    return;
  }
  // One line for a run of failures; repeating it for every event would drown the log.
  if (!warned_) {
    warned_ = true;
    Notice::Warning("[Clients] Could not append to {}: {}; the record is dropped", path_.string(), why);
  }
}

}  // namespace deepcast
