/*
 * Plays many seeded game sessions in forked worker processes and merges their records into one
 * JSON file and a report. The options are parsed and the output directories and content tables
 * checked before a worker starts. Each worker writes its record to a file of its own and sends
 * short text lines through a pipe; the parent polls the pipes, starts a waiting seed whenever a
 * slot is free and reaps workers at end of file. Only when no session has failed are the records
 * read back in seed order, merged and then deleted.
 */
#include "app/Balance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <system_error>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/Autoplay.h"
#include "app/BalanceRecord.h"
#include "app/BalanceReport.h"
#include "content/ContentTables.h"
#include "engine/platform/Files.h"

namespace deepcast {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A worker tells its parent how far it has played this often (game seconds).
constexpr long long kProgressFrames = 10LL * GameSession::kFramesPerSecond;

// Exit code 2 marks a bad option; RunBalance stops on any code of 0 or more and sends this message
// to the error stream.
BalanceOptionsResult Refuse(std::string message) {
  BalanceOptionsResult r;
  r.exitCode = 2;
  r.message = "deepcast balance: " + std::move(message);
  return r;
}

fs::path SessionFile(const fs::path& out, uint32_t seed) {
  return out / "sessions" / ("seed-" + std::to_string(seed) + ".json");
}
fs::path SessionDataDir(const fs::path& out, uint32_t seed) {
  return out / "sessions" / ("seed-" + std::to_string(seed));
}

// A write may take only part of the text or be interrupted by a signal, so it goes on from where
// it stopped. Other failures are dropped without a word, which leaves the parent to judge by the
// exit status.
void WriteLine(int fd, const std::string& line) {
  std::string text = line + "\n";
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

// The worker's whole life: one session, its record written beside the others, progress and
// the outcome told through `fd`.
[[noreturn]] void RunWorker(const BalanceOptions& o, uint32_t seed, int fd) {
  SessionSettings settings;
  settings.dataDirectory = SessionDataDir(o.out, seed);
  settings.seed = seed;
  settings.headless = true;
  settings.contentDirectory = o.content;
  BalanceRecord record;
  std::error_code ec;
  fs::remove_all(settings.dataDirectory, ec);  // a fresh player every run
  fs::create_directories(settings.dataDirectory, ec);
  // The game's own log lines would scramble the progress bar; they go to the session's folder.
  const fs::path log = settings.dataDirectory / "log.txt";
  const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (logFd >= 0) {
    ::dup2(logFd, STDOUT_FILENO);
    ::dup2(logFd, STDERR_FILENO);
    ::close(logFd);
  }
  AutoplayOutcome run = RunAutoplay(settings, o.seconds, true, {}, [&](const GameSession& session) {
    record.Observe(session);
    // Frame 0 would pass the modulo test too, so it is left out; at 60 frames a second the lines
    // come at frames 600, 1200 and so on.
    if (session.gameFrames() > 0 && session.gameFrames() % kProgressFrames == 0) {
      WriteLine(fd, "played " + std::to_string(session.gameFrames()));
    }
  });
  if (!run.ok) {
    // Leaves with _exit here and below, so the child neither flushes stdio buffers copied from the
    // parent nor runs its exit handlers.
    WriteLine(fd, "error " + run.error);
    ::_exit(1);
  }
  record.Finish();
  nlohmann::ordered_json session = nlohmann::ordered_json::object();
  session["seed"] = seed;
  session["summary"] = run.summary;
  session["timeline"] = record.timeline();
  session["events"] = record.events();
  std::string why;
  // The record is in place before done is sent; the parent reads the file back only after every
  // worker has succeeded.
  if (!Files::WriteAllTextAtomic(SessionFile(o.out, seed), session.dump() + "\n", &why)) {
    WriteLine(fd, "error cannot write " + SessionFile(o.out, seed).string() + ": " + why);
    ::_exit(1);
  }
  WriteLine(fd, "done");
  ::_exit(0);
}

// The parent's view of one child. An fd of -1 after the start means that the pipe has ended and
// the process has been reaped, which is the sign for RunBalance to drop the entry.
struct Worker {
  pid_t pid = -1;
  int fd = -1;
  uint32_t seed = 0;
  long long frames = 0;  // played so far
  std::string pending;   // a line not yet ended
  std::string error;
  bool done = false;
};

class Progress {
 public:
  Progress(std::ostream& err, int sessions, double seconds)
      : err_(err), sessions_(sessions), seconds_(seconds), tty_(::isatty(STDERR_FILENO) == 1) {}

  // Redraws at most four times a second unless forced. The carriage return without a newline makes
  // each bar overwrite the last on a terminal.
  void Show(int done, double gameSeconds, bool force = false) {
    const auto now = Clock::now();
    if (!force && now - lastShown_ < std::chrono::milliseconds(250)) return;
    // Not on a terminal (a log file), a line only as each session ends.
    if (!tty_ && !force && done == lastDone_) return;
    lastDone_ = done;
    lastShown_ = now;
    const double wall = std::chrono::duration<double>(now - began_).count();
    // The cap keeps the filled part within the bar's width, since a larger share would make the
    // count of dots negative. Half the game time played gives 15 of 30 marks.
    const double share = std::min(1.0, gameSeconds / (seconds_ * sessions_));
    constexpr int kWidth = 30;
    const int filled = static_cast<int>(share * kWidth);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kWidth - filled), '.');
    err_ << (tty_ ? "\r" : "")
         << fmt::format("balance [{}] {}/{} sessions, {:.0f} game s per wall s", bar, done, sessions_,
                        wall > 0 ? gameSeconds / wall : 0.0);
    err_ << (tty_ ? "" : "\n") << std::flush;
  }
  void End() {
    if (tty_) err_ << "\n";
  }
  double wallSeconds() const { return std::chrono::duration<double>(Clock::now() - began_).count(); }

 private:
  std::ostream& err_;
  int sessions_;
  double seconds_;
  bool tty_;
  Clock::time_point began_ = Clock::now();
  Clock::time_point lastShown_{};
  int lastDone_ = 0;
};

// Forks one worker with a pipe from it to the parent. On success w holds the pid and the read end;
// on failure no descriptor stays open, error is set and w is untouched.
bool StartWorker(const BalanceOptions& o, uint32_t seed, Worker* w, std::string* error) {
  int fds[2];
  if (::pipe(fds) != 0) {
    *error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  // Empties the stdio buffers first, or the child would carry a copy of unwritten text and could
  // print it again.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    *error = std::string("cannot start a worker: ") + std::strerror(errno);
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (pid == 0) {
    ::close(fds[0]);
    // Never returns, so everything below runs in the parent alone.
    RunWorker(o, seed, fds[1]);
  }
  ::close(fds[1]);
  // The parent's copy of the write end is closed by now. Were it open, the read end would never
  // report end of file after the child's exit.
  w->pid = pid;
  w->fd = fds[0];
  w->seed = seed;
  return true;
}

// Takes one chunk from a pipe that poll reported ready, so the read doesn't block. End of file
// closes the pipe and reaps the child; otherwise the whole lines received so far are acted on.
void ReadWorker(Worker& w) {
  char buffer[4096];
  const ssize_t n = ::read(w.fd, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return;
  if (n <= 0) {
    ::close(w.fd);
    w.fd = -1;
    int status = 0;
    while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    const bool exitedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // An error line from the worker itself says more than its exit status, so it is kept.
    if (!exitedWell && w.error.empty()) {
      w.error = WIFSIGNALED(status) ? fmt::format("the worker died of signal {}", WTERMSIG(status))
                                    : "the worker stopped without finishing";
    }
    // A worker that said done but exited badly still counts as failed.
    if (!exitedWell) w.done = false;
    return;
  }
  w.pending.append(buffer, static_cast<size_t>(n));
  size_t end;
  // A line can be split between reads: after "play" nothing is handled until "ed 600" and its
  // newline arrive, and an unfinished rest stays in pending.
  while ((end = w.pending.find('\n')) != std::string::npos) {
    const std::string line = w.pending.substr(0, end);
    w.pending.erase(0, end + 1);
    if (line.rfind("played ", 0) == 0) {
      w.frames = std::stoll(line.substr(7));
    } else if (line == "done") {
      w.done = true;
    } else if (line.rfind("error ", 0) == 0) {
      w.error = line.substr(6);
    }
  }
}

// Whether files can be made in the directory: made if need be, then a probe file written and removed.
std::optional<std::string> Unwritable(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return ec.message();
  if (!fs::is_directory(dir)) return std::string("not a directory");
  const fs::path probe = dir / ".balance-probe";
  std::string why;
  if (!Files::WriteAllTextAtomic(probe, "probe\n", &why)) return why.empty() ? std::string("cannot write there") : why;
  fs::remove(probe, ec);
  return std::nullopt;
}

}  // namespace

BalanceOptionsResult ParseBalanceOptions(const std::vector<std::string>& args) {
  BalanceOptionsResult result;
  BalanceOptions& o = result.options;
  std::optional<int> sessions, jobs;
  std::optional<double> seconds;
  std::optional<long long> seed;
  std::string out, content;
  CLI::App app{"Plays many autoplay sessions side by side and writes a balance report", "deepcast balance"};
  app.add_option("--sessions", sessions, "Autoplay sessions to play (at least 1)")->required();
  app.add_option("--seconds", seconds, "Game seconds each session plays")->required();
  app.add_option("--jobs", jobs, "Worker processes at once (default: the machine's cores)");
  app.add_option("--seed", seed, "Seed of the first session; the others count up from it (1 by default)");
  app.add_option("--out", out, "Directory for balance.json and report.html")->required();
  app.add_option("--content", content, "Directory of content tables to play instead of the build's (to try a variant)");
  app.set_help_flag("--help,-h", "Print this help");
  // An empty word would read as 0 or as no directory at all; it is refused as a missing value.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0) continue;
    const size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    if (name == "--help") continue;
    if ((eq != std::string::npos && eq + 1 == a.size()) ||
        (eq == std::string::npos && i + 1 < args.size() && args[i + 1].empty())) {
      return Refuse(name + " needs a value");
    }
  }
  // CLI11 takes a vector of arguments last word first and consumes it from the back.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    result.exitCode = 0;
    result.message = app.help();
    return result;
  } catch (const CLI::ParseError& e) {
    return Refuse(e.what());
  }
  if (*sessions < 1) return Refuse("--sessions must be at least 1");
  if (*sessions > 100000) return Refuse("--sessions must be at most 100000");
  // NaN fails every comparison, so it needs the isfinite test to be refused.
  if (!std::isfinite(*seconds) || *seconds <= 0 || *seconds > 1.0e6) {
    return Refuse("--seconds must be a number of game seconds above 0 and at most 1000000");
  }
  if (jobs && *jobs < 1) return Refuse("--jobs must be at least 1");
  if (jobs && *jobs > 1024) return Refuse("--jobs must be at most 1024");
  // Seeds must fit 32 bits up to the last one: 10 sessions may start at 4294967286 at the highest.
  if (seed && (*seed < 0 || *seed + *sessions - 1 > 4294967295LL)) {
    return Refuse("--seed must be 0 or more, and the last session's seed at most 4294967295");
  }
  if (out.empty()) return Refuse("--out must name a directory");
  o.sessions = *sessions;
  o.seconds = *seconds;
  // hardware_concurrency may answer 0 when the count is unknown, hence at least 1; more workers
  // than sessions would have nothing to do.
  o.jobs = jobs ? *jobs : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  o.jobs = std::min(o.jobs, o.sessions);
  o.seed = seed ? static_cast<uint32_t>(*seed) : 1u;
  o.out = out;
  if (!content.empty()) o.content = fs::absolute(content);
  return result;
}

int RunBalance(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  BalanceOptionsResult parsed = ParseBalanceOptions(args);
  if (parsed.exitCode >= 0) {
    (parsed.exitCode == 0 ? out : err) << parsed.message << "\n";
    return parsed.exitCode;
  }
  const BalanceOptions& o = parsed.options;
  if (auto why = Unwritable(o.out)) {
    err << "deepcast balance: cannot write to --out " << o.out.string() << ": " << *why << "\n";
    return 2;
  }
  if (auto why = Unwritable(o.out / "sessions")) {
    err << "deepcast balance: cannot write to " << (o.out / "sessions").string() << ": " << *why << "\n";
    return 2;
  }
  std::string tablesError;
  std::optional<ContentTables> tables =
      LoadContentTables(o.content.empty() ? fs::path(DEEPCAST_CONTENT_DIR) : o.content, &tablesError);
  if (!tables) {
    // Tables named on the command line are a bad option; the build's own, a broken build.
    err << "deepcast balance: " << (o.content.empty() ? "" : "--content " + o.content.string() + ": ") << tablesError
        << "\n";
    return o.content.empty() ? 1 : 2;
  }

  std::deque<uint32_t> waiting;
  for (int i = 0; i < o.sessions; ++i) waiting.push_back(o.seed + static_cast<uint32_t>(i));
  std::vector<Worker> running;
  std::map<uint32_t, std::string> failures;
  int finished = 0;
  long long framesDone = 0;  // of finished sessions
  Progress progress(err, o.sessions, o.seconds);
  progress.Show(0, 0, true);
  while (!waiting.empty() || !running.empty()) {
    // Keeps up to o.jobs workers alive. If one cannot be started the whole run is given up, and
    // the others are killed and reaped first.
    while (!waiting.empty() && static_cast<int>(running.size()) < o.jobs) {
      Worker w;
      std::string why;
      if (!StartWorker(o, waiting.front(), &w, &why)) {
        progress.End();
        err << "deepcast balance: " << why << "\n";
        for (Worker& r : running) {
          ::kill(r.pid, SIGTERM);
          ::waitpid(r.pid, nullptr, 0);
        }
        return 1;
      }
      waiting.pop_front();
      running.push_back(std::move(w));
    }
    // Rebuilt on every pass in the order of running, so index i means the same worker in both;
    // entries are erased only after the reads.
    std::vector<pollfd> fds;
    for (const Worker& w : running) fds.push_back({w.fd, POLLIN, 0});
    // The timeout lets the progress bar refresh while no worker has anything to say.
    if (::poll(fds.data(), fds.size(), 250) < 0 && errno != EINTR) {
      err << "deepcast balance: " << std::strerror(errno) << "\n";
      return 1;
    }
    for (size_t i = 0; i < fds.size(); ++i) {
      // POLLHUP can come without POLLIN when a worker has closed its end, and that read is the one
      // that reaps it.
      if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) ReadWorker(running[i]);
    }
    for (auto it = running.begin(); it != running.end();) {
      if (it->fd >= 0) {
        ++it;
        continue;
      }
      if (!it->done) failures[it->seed] = it->error.empty() ? "the worker stopped without finishing" : it->error;
      // A failed session counts with its full length too, so the bar still reaches its end.
      framesDone += std::llround(o.seconds * GameSession::kFramesPerSecond);
      ++finished;
      it = running.erase(it);
    }
    long long frames = framesDone;
    for (const Worker& w : running) frames += w.frames;
    progress.Show(finished, static_cast<double>(frames) / GameSession::kFramesPerSecond);
  }
  progress.Show(finished, static_cast<double>(framesDone) / GameSession::kFramesPerSecond, true);
  progress.End();
  if (!failures.empty()) {
    // The map is ordered by seed, so the lowest failed seed is the one named.
    const auto& [seed, why] = *failures.begin();
    err << "deepcast balance: " << failures.size() << " of " << o.sessions << " sessions failed; seed " << seed << ": "
        << why << "\n";
    return 1;
  }

  nlohmann::ordered_json balance = nlohmann::ordered_json::object();
  balance["sessions"] = nlohmann::ordered_json::array();
  // Goes by seed and not by finishing order, so the order of the sessions doesn't depend on the
  // number of jobs.
  for (int i = 0; i < o.sessions; ++i) {
    const uint32_t seed = o.seed + static_cast<uint32_t>(i);
    std::string why;
    std::optional<std::string> text = Files::ReadAllText(SessionFile(o.out, seed), &why);
    nlohmann::ordered_json session;
    // With exceptions off, text that is not JSON gives a discarded value, checked on the next
    // line.
    if (text) session = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (!text || session.is_discarded()) {
      err << "deepcast balance: cannot read the record of seed " << seed << " back" << (why.empty() ? "" : ": " + why)
          << "\n";
      return 1;
    }
    balance["sessions"].push_back(std::move(session));
  }
  balance["run"] = {{"sessions", o.sessions},
                    {"seconds", o.seconds},
                    {"seed", o.seed},
                    {"jobs", o.jobs},
                    {"wallSeconds", std::round(progress.wallSeconds() * 10) / 10}};
  std::string why;
  const fs::path jsonPath = o.out / "balance.json";
  if (!Files::WriteAllTextAtomic(jsonPath, balance.dump() + "\n", &why)) {
    err << "deepcast balance: cannot write " << jsonPath.string() << ": " << why << "\n";
    return 2;
  }
  std::error_code ec;
  // The sessions' own files go only once balance.json holds their records; what cannot be removed
  // is left, and the directory itself goes only if it is empty.
  for (int i = 0; i < o.sessions; ++i) {
    fs::remove(SessionFile(o.out, o.seed + static_cast<uint32_t>(i)), ec);
    fs::remove_all(SessionDataDir(o.out, o.seed + static_cast<uint32_t>(i)), ec);
  }
  fs::remove(o.out / "sessions", ec);

  const fs::path reportPath = o.out / "report.html";
  // balance.json is already written, so a failed report loses only the report.
  ReportOutcome report = WriteBalanceReport(balance, *tables, o.out);
  if (!report.ok) {
    err << "deepcast balance: " << jsonPath.string() << " written, but not the report: " << report.error << "\n";
    return 1;
  }
  if (!report.note.empty()) err << "deepcast balance: " << report.note << "\n";
  out << "deepcast balance: " << o.sessions << " sessions of " << o.seconds << " s in "
      << fmt::format("{:.0f}", progress.wallSeconds()) << " s; report in " << reportPath.string() << " (data in "
      << jsonPath.string() << ")\n";
  return 0;
}

}  // namespace deepcast
