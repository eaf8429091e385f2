/*
 * Answers the game's questions about its host from one process-wide AppState: setters write into
 * it, and the getters read it or work a value out on demand. Paths all derive from
 * dataDirectory(), so the directory should be chosen before anything is locked, read or stored.
 * The device id is worked out on first request and cached until a setter that could change it
 * clears it. A link is checked, recorded, then handed to the desktop's opener or just logged. The
 * directory lock lives outside AppState, so resetting the state does not release it.
 */
#include "engine/platform/Application.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Notice.h"
#include "engine/platform/Sha256.h"

// POSIX leaves this declaration to the program. Spawn() passes it on so the opener sees the same
// display and session variables.
extern char** environ;

namespace deepcast {
namespace {

constexpr size_t kRecordedUrls = 32;
// Counted in hex digits, so 128 bits; hashed and random ids share this length.
constexpr size_t kDeviceIdLength = 32;

struct AppState {
  std::filesystem::path dataDir;  // empty: the default
  std::filesystem::path machineIdFile = "/etc/machine-id";
  std::optional<std::string> deviceId;
  std::vector<std::string> openedUrls;
  int targetFrameRate = -1;
  bool headless = false;
  bool drawsNothing = false;
  bool quit = false;
};

AppState& State() {
  static AppState state;
  return state;
}

// The open lock file; kept open (and so locked) until the process ends.
int gLockFd = -1;

// Tries an absolute $XDG_DATA_HOME, then $HOME, then the user's passwd entry, then the current
// directory. With XDG_DATA_HOME=/data the result is /data/deepcast; with only HOME=/home/u it is
// /home/u/.local/share/deepcast. Nothing is created here.
std::filesystem::path DefaultDataDirectory() {
  // The XDG rules ignore a relative $XDG_DATA_HOME.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "deepcast";
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) {
    const passwd* pw = ::getpwuid(::getuid());
    home = pw ? pw->pw_dir : nullptr;
  }
  std::filesystem::path base = (home && home[0]) ? std::filesystem::path(home) : std::filesystem::current_path();
  return base / ".local" / "share" / "deepcast";
}

std::string Trim(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  return text.substr(start);
}

bool IsDeviceId(const std::string& text) {
  if (text.size() != kDeviceIdLength) return false;
  for (char c : text) {
    // isxdigit also accepts A-F, so capitals are ruled out separately; both ways of making an id
    // yield lower case.
    if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string RandomDeviceId() {
  std::random_device rd;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  while (id.size() < kDeviceIdLength) {
    unsigned int bits = rd();
    // Each draw gives eight digits, lowest four bits first: 0x1f yields "f1000000". Four draws
    // fill the 32 digits, and the length test in the loop would cut a last draw short if the
    // length were not a multiple of eight.
    for (int i = 0; i < 8 && id.size() < kDeviceIdLength; ++i, bits >>= 4) id.push_back(kHex[bits & 0xf]);
  }
  return id;
}

std::string StoredDeviceId() {
  const std::filesystem::path file = Application::dataDirectory() / "device-id";
  const Files::GameFileRead read = Files::ReadGameFile(file, 4096);
  if (read.status == Files::ReadStatus::Read || read.status == Files::ReadStatus::TooLarge) {
    std::string stored = Trim(read.text);
    if (IsDeviceId(stored)) return stored;
    std::filesystem::path movedTo;
    // Content that is no id is set aside rather than overwritten by the new id written below.
    if (Files::MoveAside(file, ".damaged", &movedTo)) {
      Notice::Warning("[Application] {} did not hold a device id; moved it to {}", file.string(), movedTo.string());
    }
  } else if (read.status != Files::ReadStatus::Missing) {
    Notice::Warning("[Application] {} is not read: {}", file.string(), read.error);
  }
  std::string id = RandomDeviceId();
  std::string error;
  // A failed write still returns the id. The caller caches it, so it holds for this run, but the
  // next start may draw another.
  if (!Files::WriteAllTextAtomic(file, id + "\n", &error)) {
    Notice::Warning("[Application] Could not keep the device id in {}: {}", file.string(), error);
  }
  return id;
}

// Only links a browser or store opens; anything else (file:, a leading '-' that the opener
// would read as an option, control characters) is refused.
bool IsOpenableUrl(const std::string& url) {
  if (url.empty() || url.front() == '-') return false;
  for (char c : url) {
    if (std::iscntrl(static_cast<unsigned char>(c))) return false;
  }
  size_t colon = url.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "http" || scheme == "https" || scheme == "market";
}

// Keeps a refused link on one log line: a newline inside it is shown as '?'.
std::string Printable(const std::string& text) {
  std::string out;
  for (char c : text) out.push_back(std::iscntrl(static_cast<unsigned char>(c)) ? '?' : c);
  return out;
}

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && x[0]) || (wayland && wayland[0]);
}

bool Spawn(const std::string& url) {
  // posix_spawnp wants pointers to mutable characters, hence the local copies.
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // True means only that the opener started; its exit status is collected but not looked at.
  if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // The opener exits once it has handed the link over; reap it so it does not linger.
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  return true;
}

}  // namespace

std::string Application::version() {
#ifdef DEEPCAST_VERSION
  return DEEPCAST_VERSION;
#else
  return "0.0.0";
#endif
}

std::string Application::platformName() { return "Linux"; }

void Application::SetDataDirectory(const std::filesystem::path& dir) {
  State().dataDir = dir;
  // The fallback id is stored in the data directory, so a cached one may not belong to the new
  // directory.
  State().deviceId.reset();
}

std::filesystem::path Application::dataDirectory() {
  return State().dataDir.empty() ? DefaultDataDirectory() : State().dataDir;
}

std::string Application::persistentDataPath() { return (dataDirectory() / "player").string(); }

std::filesystem::path Application::preferencesFile() { return dataDirectory() / "prefs.json"; }

bool Application::LockDataDirectory(std::string* why) {
  if (gLockFd >= 0) return true;
  const std::filesystem::path dir = dataDirectory();
  const std::filesystem::path file = dir / "deepcast.lock";
  std::error_code ec;
  // The error is ignored on purpose: if the directory is still absent, open() fails and supplies
  // the reason.
  std::filesystem::create_directories(dir, ec);
  // O_CLOEXEC: a link opener started later must not inherit (and keep) the lock.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  if (fd < 0) {
    if (why) *why = "cannot lock " + file.string() + ": " + std::generic_category().message(errno);
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // close() may change errno, so the cause is saved first.
    const int err = errno;
    ::close(fd);
    if (why) {
      *why = err == EWOULDBLOCK ? "another copy of the game is using " + dir.string()
                                : "cannot lock " + file.string() + ": " + std::generic_category().message(err);
    }
    return false;
  }
  gLockFd = fd;
  return true;
}

void Application::UnlockDataDirectory() {
  // This descriptor carries the flock, so closing it releases the lock. The lock file stays on
  // disk; deleting it could let two copies each lock a different file under the same name.
  if (gLockFd >= 0) ::close(gLockFd);
  gLockFd = -1;
}

std::string Application::deviceUniqueIdentifier() {
  AppState& s = State();
  if (s.deviceId) return *s.deviceId;
  std::string machineId = Trim(Files::ReadAllText(s.machineIdFile).value_or(""));
  if (!machineId.empty()) {
    // The prefix ties the hash to this game, and the raw machine id is not exposed. Of the 64 hex
    // digits of SHA-256 the first 32 are kept.
    s.deviceId = Sha256Hex("deepcast-device:" + machineId).substr(0, kDeviceIdLength);
  } else {
    s.deviceId = StoredDeviceId();
  }
  return *s.deviceId;
}

void Application::OpenURL(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Log::Warning("[Application] OpenURL refused \"{}\": only http, https and market links are opened", Printable(url));
    return;
  }
  AppState& s = State();
  s.openedUrls.push_back(url);
  // The 33rd link pushes out the oldest, leaving the latest 32.
  if (s.openedUrls.size() > kRecordedUrls) s.openedUrls.erase(s.openedUrls.begin());
  // Evaluated left to right, so a headless run or one without a display starts no process; the log
  // line stands in whenever no opener was started.
  if (s.headless || !HasDisplay() || !Spawn(url)) Log::Info("[Application] OpenURL {}", url);
}

// Refers to the live list: a later OpenURL() or reset changes it, so copy it to keep a snapshot.
const std::vector<std::string>& Application::openedUrls() { return State().openedUrls; }

void Application::ShowErrorBox(const std::string& text) {
  // SDL allows this call before SDL_Init, so it also serves errors early in startup; it blocks
  // until the box is dismissed.
  if (HasDisplay()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Deepcast", text.c_str(), nullptr);
}

int Application::targetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { State().targetFrameRate = framesPerSecond; }
bool Application::isHeadless() { return State().headless; }
void Application::SetHeadless(bool headless) { State().headless = headless; }
bool Application::drawsNothing() { return State().drawsNothing; }
void Application::SetDrawsNothing(bool nothing) { State().drawsNothing = nothing; }
// Only raises a flag; the caller's loop has to poll quitRequested() and stop by itself.
void Application::RequestQuit() { State().quit = true; }
bool Application::quitRequested() { return State().quit; }

void Application::SetMachineIdFileForTesting(const std::filesystem::path& file) {
  State().machineIdFile = file;
  State().deviceId.reset();
}

void Application::ResetForTesting() { State() = AppState{}; }

}  // namespace deepcast
