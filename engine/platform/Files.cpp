#include "engine/platform/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace deepcast {
namespace {

std::optional<std::string>& InjectedWriteFailure() {
  static std::optional<std::string> failure;
  return failure;
}

Files::WriteStageHook& StageHook() {
  static Files::WriteStageHook hook;
  return hook;
}

void Reached(const std::filesystem::path& path, Files::WriteStage stage) {
  if (StageHook()) StageHook()(path, stage);
}

std::string ErrnoText(int err) { return std::generic_category().message(err); }

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

bool WriteFully(int fd, std::string_view text, int* err) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Temporaries are named .<name>.tmp-<pid>-XXXXXX, so one left behind by a writer that was
// killed half way can be told from one another process is still writing.
std::string TemporaryPrefix(const std::filesystem::path& path) { return "." + path.filename().string() + ".tmp-"; }

void RemoveOrphanedTemporaries(const std::filesystem::path& folder, const std::string& prefix) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder.empty() ? std::filesystem::path(".") : folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const char* digits = name.c_str() + prefix.size();
    char* end = nullptr;
    const long pid = std::strtol(digits, &end, 10);
    if (end == digits || *end != '-' || pid <= 0 || pid == ::getpid()) continue;
    // EPERM means the writer lives on under another user: not ours to judge.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    ::unlink(it->path().c_str());
  }
}

// The rename is only durable once the folder entry itself is on disk. Some file systems
// refuse fsync on folders; the data is already safe by then, so that is not an error.
void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool Files::Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

std::optional<std::string> Files::ReadAllText(const std::filesystem::path& path, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    Fail(error, ErrnoText(errno));
    return std::nullopt;
  }
  std::string text;
  char buffer[16384];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  bool failed = std::ferror(f) != 0;
  int err = errno;
  std::fclose(f);
  if (failed) {
    Fail(error, ErrnoText(err));
    return std::nullopt;
  }
  return text;
}

bool Files::WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text, std::string* error) {
  if (path.filename().empty()) return Fail(error, "no file name in '" + path.string() + "'");
  const std::filesystem::path folder = path.parent_path();
  std::error_code ec;
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return Fail(error, "cannot create folder '" + folder.string() + "': " + ec.message());
  }

  // A unique name per write, so two writers never share a temporary file.
  const std::string prefix = TemporaryPrefix(path);
  std::string tempName = (folder / (prefix + std::to_string(::getpid()) + "-XXXXXX")).string();
  int fd = ::mkstemp(tempName.data());
  if (fd < 0) return Fail(error, "cannot create a temporary file in '" + folder.string() + "': " + ErrnoText(errno));
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);

  auto abandon = [&](std::string why) {
    if (fd >= 0) ::close(fd);
    ::unlink(tempName.c_str());
    return Fail(error, std::move(why));
  };

  Reached(path, WriteStage::TemporaryCreated);
  if (InjectedWriteFailure()) return abandon(*InjectedWriteFailure());
  int err = 0;
  // Written in two halves only so a test can stop the process between them.
  const size_t half = StageHook() ? text.size() / 2 : text.size();
  if (!WriteFully(fd, text.substr(0, half), &err)) return abandon(ErrnoText(err));
  Reached(path, WriteStage::HalfWritten);
  if (!WriteFully(fd, text.substr(half), &err)) return abandon(ErrnoText(err));
  if (::fsync(fd) != 0) return abandon(ErrnoText(errno));
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return abandon(ErrnoText(errno));
  Reached(path, WriteStage::Flushed);
  if (::rename(tempName.c_str(), path.c_str()) != 0) return abandon(ErrnoText(errno));
  Reached(path, WriteStage::Renamed);
  SyncFolder(folder);
  RemoveOrphanedTemporaries(folder, prefix);
  return true;
}

bool Files::MoveAside(const std::filesystem::path& path, std::string_view suffix, std::filesystem::path* movedTo) {
  if (!Exists(path)) return false;
  const std::string base = path.string() + std::string(suffix);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string target = attempt == 0 ? base : base + "." + std::to_string(attempt);
    // RENAME_NOREPLACE closes the gap between "is it taken?" and the rename.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      if (movedTo) *movedTo = target;
      return true;
    }
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // The file system cannot refuse to replace; check first instead.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) continue;
    if (::rename(path.c_str(), target.c_str()) != 0) return false;
    if (movedTo) *movedTo = target;
    return true;
  }
  return false;
}

bool Files::KeepAside(const std::filesystem::path& path, std::string_view suffix, std::filesystem::path* keptAs) {
  if (!Exists(path)) return false;
  const std::string base = path.string() + std::string(suffix);
  std::optional<std::string> text;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string target = attempt == 0 ? base : base + "." + std::to_string(attempt);
    if (!text) {
      // A hard link is the second name itself, made in one step and refused when the name is taken.
      if (::link(path.c_str(), target.c_str()) == 0) {
        if (keptAs) *keptAs = target;
        return true;
      }
      if (errno == EEXIST) continue;
      // No hard links on this file system: keep a copy instead.
      if (!(text = ReadAllText(path))) return false;
    }
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) continue;
    if (!WriteAllTextAtomic(target, *text)) return false;
    if (keptAs) *keptAs = target;
    return true;
  }
  return false;
}

void Files::SetWriteFailureForTesting(std::optional<std::string> error) { InjectedWriteFailure() = std::move(error); }

void Files::SetWriteStageHookForTesting(WriteStageHook hook) { StageHook() = std::move(hook); }

}  // namespace deepcast
