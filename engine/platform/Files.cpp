#include "engine/platform/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/platform/Notice.h"

namespace deepcast {
namespace {

// Set by tests on one thread, read by the writer's thread.
std::mutex gInjectedMutex;
std::optional<std::string> gInjectedFailure;

std::optional<std::string> InjectedWriteFailure() {
  std::lock_guard lock(gInjectedMutex);
  return gInjectedFailure;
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

// The numbers of the copies <base>, <base>.1, <base>.2 … beside `base` (0 for <base> itself).
std::vector<long> CopyNumbers(const std::string& base) {
  std::vector<long> numbers;
  const std::filesystem::path basePath(base);
  const std::string name = basePath.filename().string();
  const std::filesystem::path folder = basePath.parent_path();
  std::error_code ec;
  std::filesystem::directory_iterator it(folder.empty() ? std::filesystem::path(".") : folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry.compare(0, name.size(), name) != 0) continue;
    if (entry.size() == name.size()) {
      numbers.push_back(0);
      continue;
    }
    if (entry[name.size()] != '.' || entry.size() == name.size() + 1) continue;
    const char* digits = entry.c_str() + name.size() + 1;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(digits, &end, 10);
    if (*end == '\0' && n > 0 && errno == 0 && digits[0] != '+' && digits[0] != '-') numbers.push_back(n);
  }
  return numbers;
}

std::string CopyName(const std::string& base, long n) { return n == 0 ? base : base + "." + std::to_string(n); }

// The name past the newest copy: numbers only grow, so the highest is always the newest.
std::string NextCopyName(const std::string& base) {
  long newest = -1;
  for (long n : CopyNumbers(base)) newest = std::max(newest, n);
  return CopyName(base, newest + 1);
}

void PruneCopies(const std::string& base) {
  std::vector<long> numbers = CopyNumbers(base);
  if (numbers.size() <= static_cast<size_t>(Files::kKeptAside)) return;
  std::sort(numbers.begin(), numbers.end());
  std::string removed;
  for (size_t i = 0; i + Files::kKeptAside < numbers.size(); ++i) {
    const std::string name = CopyName(base, numbers[i]);
    // Only regular files: anything else there is not a copy of ours.
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::unlink(name.c_str()) != 0) continue;
    removed += (removed.empty() ? "" : ", ") + std::filesystem::path(name).filename().string();
  }
  if (!removed.empty()) {
    Notice::Info("[Files] Removed older copies set aside ({}); the newest {} are kept", removed, Files::kKeptAside);
  }
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  // RENAME_NOREPLACE closes the gap between "is it taken?" and the rename.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot refuse to replace; check first instead.
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(to, ec))) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

const char* KindOf(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

Files::GameFileRead Files::ReadGameFile(const std::filesystem::path& path, size_t limit) {
  GameFileRead r;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int err = errno;
    struct stat st {};
    if (err == ENOENT) {
      r.status = ReadStatus::Missing;
    } else if (err == ELOOP && ::lstat(path.c_str(), &st) == 0) {
      r.status = ReadStatus::NotRegular;
      r.error = "it is a symbolic link, not a regular file";
      return r;
    } else {
      r.status = ReadStatus::Failed;
    }
    r.error = ErrnoText(err);
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    r.error = ErrnoText(errno);
    ::close(fd);
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    r.status = ReadStatus::NotRegular;
    r.error = std::string("it is ") + KindOf(st.st_mode) + ", not a regular file";
    ::close(fd);
    return r;
  }
  // A regular file never blocks; reads may go on normally.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string text;
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      r.error = ErrnoText(errno);
      ::close(fd);
      return r;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
    // The size in the folder entry may lie (a file still growing); the bytes read decide.
    if (text.size() > limit) {
      r.status = ReadStatus::TooLarge;
      r.error = "it is larger than " + std::to_string(limit) + " bytes";
      ::close(fd);
      return r;
    }
  }
  ::close(fd);
  r.status = ReadStatus::Read;
  r.text = std::move(text);
  return r;
}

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
  if (struct stat st{}; ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    return Fail(error,
                "'" + path.string() + "' is " + KindOf(st.st_mode) + ", not a regular file; it is left as it is");
  }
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
  if (const std::optional<std::string> injected = InjectedWriteFailure()) return abandon(*injected);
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

bool Files::WriteOutput(const std::filesystem::path& path, std::string_view text, std::string* error) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return WriteAllTextAtomic(path, text, error);
  if (S_ISDIR(st.st_mode)) return Fail(error, "'" + path.string() + "' is a folder");
  // Written where it stands: through a link to its target, into a device or a FIFO as it is.
  // Only a regular file at the end of a link is cut short first.
  struct stat target {};
  const bool regularTarget = ::stat(path.c_str(), &target) != 0 || S_ISREG(target.st_mode);
  const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | (regularTarget ? O_CREAT | O_TRUNC : 0);
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return Fail(error, ErrnoText(errno));
  int err = 0;
  const bool wrote = WriteFully(fd, text, &err);
  if (::close(fd) != 0 && wrote) err = errno;
  if (!wrote || err != 0) return Fail(error, ErrnoText(err));
  return true;
}

bool Files::MoveAside(const std::filesystem::path& path, std::string_view suffix, std::filesystem::path* movedTo) {
  // Only a regular file is ours to move: a link, a FIFO or a device stays where it is.
  if (struct stat st{}; ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const std::string base = path.string() + std::string(suffix);
  // Another writer may take the name between the look and the rename: then look again.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string target = NextCopyName(base);
    if (RenameNoReplace(path.string(), target)) {
      if (movedTo) *movedTo = target;
      PruneCopies(base);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool Files::KeepAside(const std::filesystem::path& path, std::string_view suffix, std::filesystem::path* keptAs) {
  if (!Exists(path)) return false;
  const std::string base = path.string() + std::string(suffix);
  std::optional<std::string> text;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string target = NextCopyName(base);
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

void Files::SetWriteFailureForTesting(std::optional<std::string> error) {
  std::lock_guard lock(gInjectedMutex);
  gInjectedFailure = std::move(error);
}

void Files::SetWriteStageHookForTesting(WriteStageHook hook) { StageHook() = std::move(hook); }

}  // namespace deepcast
