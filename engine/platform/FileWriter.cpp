#include "engine/platform/FileWriter.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/platform/Notice.h"

namespace deepcast {
namespace {

struct Entry {
  std::string text;
  std::string what;
  FileWriter::Done done;
  bool onlyIfChanged = false;
};

// Records waiting to be appended to one file, oldest first.
struct AppendBatch {
  std::vector<std::string> records;
  std::string what;
};

// What waits, oldest first: a whole text for a path, or the records for a path.
struct Job {
  std::filesystem::path path;
  bool append = false;
};

struct WriterState {
  std::mutex mutex;
  std::condition_variable wake;     // the worker: something to write, or stop
  std::condition_variable settled;  // Flush(): a write ended
  std::map<std::filesystem::path, Entry> pending;
  std::map<std::filesystem::path, AppendBatch> appending;
  std::deque<Job> order;
  std::map<std::filesystem::path, Entry> failed;
  std::map<std::filesystem::path, std::string> lastError;  // said once per problem
  std::set<std::filesystem::path> appendWarned;            // a run of failed appends is said once
  int writing = 0;                                         // writes under way outside the lock
  bool background = false;
  bool stop = false;
  std::thread worker;
};

// Never destroyed: the exit flush and the signal watcher may use it while statics go away.
WriterState& State() {
  static WriterState* state = new WriterState;
  return *state;
}

// One write, outside the lock. Says a new problem once and clears it on success.
bool WriteNow(WriterState& s, const std::filesystem::path& path, Entry& entry) {
  std::string error;
  if (entry.onlyIfChanged) {
    const Files::GameFileRead onDisk = Files::ReadGameFile(path);
    if (onDisk.status == Files::ReadStatus::Read && onDisk.text == entry.text) {
      std::lock_guard lock(s.mutex);
      s.lastError.erase(path);
      return true;
    }
  }
  const bool ok = Files::WriteAllTextAtomic(path, entry.text, &error);
  bool say = false;
  {
    std::lock_guard lock(s.mutex);
    if (ok) {
      s.lastError.erase(path);
    } else if (s.lastError[path] != error) {
      s.lastError[path] = error;
      say = true;
    }
  }
  if (say) {
    Notice::Error("{} {} could not be written: {}; the game goes on and tries again at the next save", entry.what,
                  path.string(), error);
  }
  if (entry.done) entry.done(ok);
  return ok;
}

// Every append and every cut holds this, whichever thread does it: several logs share a file,
// and a cut must never land in the middle of a record being written.
std::mutex gAppendMutex;

// The records in order, in one opening of the file, one write each. Says a run of failures once.
void AppendNow(WriterState& s, const std::filesystem::path& path, const AppendBatch& batch) {
  std::vector<bool> fitted;
  std::string why;  // the newest failure
  {
    std::lock_guard append(gAppendMutex);
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
      why = std::generic_category().message(errno);
      fitted.assign(batch.records.size(), false);
    } else {
      for (const std::string& record : batch.records) {
        struct stat st {};
        const off_t before = ::fstat(fd, &st) == 0 ? st.st_size : -1;
        ssize_t n;
        do {
          n = ::write(fd, record.data(), record.size());
        } while (n < 0 && errno == EINTR);
        const bool whole = n == static_cast<ssize_t>(record.size());
        if (!whole) {
          why = n < 0 ? std::generic_category().message(errno) : "only part of the record fitted";
          if (n > 0 && before >= 0) (void)!::ftruncate(fd, before);
        }
        fitted.push_back(whole);
      }
      ::close(fd);
    }
  }
  bool say = false;
  {
    std::lock_guard lock(s.mutex);
    for (bool whole : fitted) {
      if (whole) {
        s.appendWarned.erase(path);
      } else if (s.appendWarned.insert(path).second) {
        say = true;
      }
    }
  }
  if (say) Notice::Warning("{} Could not append to {}: {}; the record is dropped", batch.what, path.string(), why);
}

// The writer takes the core only when the game's thread leaves it free, so a save never cuts into
// a frame where the two share one core (a busy phone, a bench pinned to one). Its disk requests
// stay in the normal class: left alone, the kernel would file an idle thread's writes as idle too,
// behind every other process's.
void LowerWriterPriority() {
  sched_param idle{};
  (void)::pthread_setschedparam(::pthread_self(), SCHED_IDLE, &idle);
#ifdef SYS_ioprio_set
  constexpr int kWhoThread = 1;         // IOPRIO_WHO_PROCESS: with 0, the calling thread
  constexpr int kBestEffort = 2 << 13;  // IOPRIO_CLASS_BE, at its middle level 4
  (void)::syscall(SYS_ioprio_set, kWhoThread, 0, kBestEffort | 4);
#endif
}

void Settle(WriterState& s, const std::filesystem::path& path, Entry&& entry, bool ok) {
  // A newer text that arrived meanwhile supersedes a failed one.
  if (!ok && s.pending.count(path) == 0) s.failed[path] = std::move(entry);
}

void WorkerLoop() {
  LowerWriterPriority();
  WriterState& s = State();
  std::unique_lock lock(s.mutex);
  for (;;) {
    s.wake.wait(lock, [&] { return s.stop || !s.order.empty(); });
    if (s.order.empty()) return;  // stopping, and nothing left
    const Job job = s.order.front();
    s.order.pop_front();
    const std::filesystem::path& path = job.path;
    if (job.append) {
      AppendBatch batch = std::move(s.appending[path]);
      s.appending.erase(path);
      ++s.writing;
      lock.unlock();
      AppendNow(s, path, batch);
      lock.lock();
      --s.writing;
      s.settled.notify_all();
      continue;
    }
    Entry entry = std::move(s.pending[path]);
    s.pending.erase(path);
    ++s.writing;
    lock.unlock();
    const bool ok = WriteNow(s, path, entry);
    lock.lock();
    --s.writing;
    Settle(s, path, std::move(entry), ok);
    s.settled.notify_all();
  }
}

// The signal handler only wakes the watcher (a write to a pipe is safe there); the watcher
// flushes and then ends the process as the signal would have. Both live only while the
// background mode is on, so a process that forks later (the kill test) has one thread again.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
int gSignalPipe[2] = {-1, -1};
bool gHandled[NSIG] = {};
std::thread gWatcher;

void OnSignal(int sig) {
  const unsigned char byte = static_cast<unsigned char>(sig);
  (void)!::write(gSignalPipe[1], &byte, 1);
}

void WatchSignals() {
  for (;;) {
    unsigned char sig = 0;
    const ssize_t n = ::read(gSignalPipe[0], &sig, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || sig == 0) return;  // 0: the background mode ends
    FileWriter::Flush();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
  }
}

void StartSignalFlush() {
  if (gWatcher.joinable()) return;
  if (gSignalPipe[0] < 0 && ::pipe2(gSignalPipe, O_CLOEXEC) != 0) return;
  gWatcher = std::thread(WatchSignals);
  for (int sig : kSignals) {
    struct sigaction old {};
    ::sigaction(sig, nullptr, &old);
    // A signal someone chose to ignore or handle stays theirs.
    if (old.sa_handler != SIG_DFL) continue;
    struct sigaction act {};
    act.sa_handler = OnSignal;
    sigemptyset(&act.sa_mask);
    ::sigaction(sig, &act, nullptr);
    gHandled[sig] = true;
  }
}

void StopSignalFlush() {
  if (!gWatcher.joinable()) return;
  for (int sig : kSignals) {
    if (gHandled[sig]) ::signal(sig, SIG_DFL);
    gHandled[sig] = false;
  }
  const unsigned char stop = 0;
  (void)!::write(gSignalPipe[1], &stop, 1);
  gWatcher.join();
}

void StopWorker() {
  WriterState& s = State();
  {
    std::lock_guard lock(s.mutex);
    if (!s.worker.joinable()) return;
    s.stop = true;
  }
  s.wake.notify_all();
  s.worker.join();
  std::lock_guard lock(s.mutex);
  s.stop = false;
}

void FlushAtExit() { FileWriter::SetBackground(false); }

}  // namespace

bool FileWriter::Write(const std::filesystem::path& path, std::string text, std::string what, Done done,
                       bool onlyIfChanged) {
  WriterState& s = State();
  Entry entry{std::move(text), std::move(what), std::move(done), onlyIfChanged};
  {
    std::lock_guard lock(s.mutex);
    s.failed.erase(path);
    if (s.background) {
      auto it = s.pending.find(path);
      if (it == s.pending.end()) s.order.push_back({path, false});
      s.pending[path] = std::move(entry);
      s.wake.notify_one();
      return true;
    }
  }
  const bool ok = WriteNow(s, path, entry);
  std::lock_guard lock(s.mutex);
  Settle(s, path, std::move(entry), ok);
  return ok;
}

void FileWriter::Append(const std::filesystem::path& path, std::string record, std::string what) {
  WriterState& s = State();
  {
    std::lock_guard lock(s.mutex);
    if (s.background) {
      auto [it, fresh] = s.appending.try_emplace(path);
      if (fresh) {
        s.order.push_back({path, true});
        it->second.what = std::move(what);
      }
      it->second.records.push_back(std::move(record));
      s.wake.notify_one();
      return;
    }
  }
  AppendBatch batch;
  batch.records.push_back(std::move(record));
  batch.what = std::move(what);
  AppendNow(s, path, batch);
}

long long FileWriter::CutToLastWholeLine(const std::filesystem::path& path) {
  std::lock_guard append(gAppendMutex);
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return 0;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) {
    ::close(fd);
    return 0;
  }
  // Back from the end, a block at a time, to the last newline.
  const off_t end = st.st_size;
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
  long long cut = 0;
  if (keep < end && ::ftruncate(fd, keep) == 0) cut = static_cast<long long>(end - keep);
  ::close(fd);
  return cut;
}

bool FileWriter::Flush() {
  WriterState& s = State();
  std::unique_lock lock(s.mutex);
  if (s.worker.joinable()) {
    // Failed texts go back in line behind everything newer.
    for (auto& [path, entry] : s.failed) {
      if (s.pending.count(path) == 0) {
        s.order.push_back({path, false});
        s.pending[path] = std::move(entry);
      }
    }
    s.failed.clear();
    s.wake.notify_one();
    s.settled.wait(lock, [&] { return s.order.empty() && s.writing == 0; });
    return s.failed.empty();
  }
  // Written in the caller: only failed texts can be left.
  std::map<std::filesystem::path, Entry> retry;
  retry.swap(s.failed);
  lock.unlock();
  for (auto& [path, entry] : retry) {
    const bool ok = WriteNow(s, path, entry);
    std::lock_guard relock(s.mutex);
    Settle(s, path, std::move(entry), ok);
  }
  lock.lock();
  return s.failed.empty();
}

bool FileWriter::Failed(const std::filesystem::path& path) {
  WriterState& s = State();
  std::lock_guard lock(s.mutex);
  return s.failed.count(path) != 0;
}

void FileWriter::SetBackground(bool background) {
  WriterState& s = State();
  // Only the thread that runs the game switches the mode; the lock keeps the writes' view whole.
  static std::mutex switching;
  std::lock_guard guard(switching);
  if (!background) {
    {
      std::lock_guard lock(s.mutex);
      s.background = false;
    }
    // Writes from now on happen in the caller; what was handed over before is written first.
    Flush();
    StopWorker();
    StopSignalFlush();
    return;
  }
  static std::once_flag atExit;
  std::call_once(atExit, [] { std::atexit(FlushAtExit); });
  StartSignalFlush();
  std::lock_guard lock(s.mutex);
  s.background = true;
  if (!s.worker.joinable()) s.worker = std::thread(WorkerLoop);
}

bool FileWriter::Background() {
  WriterState& s = State();
  std::lock_guard lock(s.mutex);
  return s.background;
}

}  // namespace deepcast
