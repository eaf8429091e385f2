#pragma once
// Writes of the game's own files (the save, the preferences, the catch log) off the frame
// thread. A crash-safe write syncs the disk twice and takes milliseconds; done in the frame
// that sells a catch it shows as a hitch. So the game hands the whole new text of a file to
// the writer and goes on; a worker thread writes it with Files::WriteAllTextAtomic.
//
// Only the newest text of each file matters: a text still waiting is replaced by a newer one
// for the same file (one write instead of two), and files are written in the order they first
// waited. Flush() waits until everything handed over is on disk; the game flushes at every
// pause, when it quits, at exit and on SIGINT, SIGTERM and SIGHUP, so nothing handed over is
// lost. A write that fails is said once (through Notice) and kept; it is tried again at the
// next flush, unless a newer text for that file replaces it first.
//
// Without the background mode (the default: tests and tools) every write happens at once, in
// the caller, with the same failure rules.
#include <filesystem>
#include <functional>
#include <string>

namespace deepcast::FileWriter {

// Called once the text is on disk (true) or has failed (false); on the worker thread in the
// background mode. Never called for a text replaced before it was written, nor for one the file
// already held (see `onlyIfChanged`).
using Done = std::function<void(bool written)>;

// Hands `text` over to be written to `path`. `what` names the file in messages, e.g.
// "[DataManager] The save file". With `onlyIfChanged`, a file that already holds exactly the
// text is left alone (the comparison is the writer's, off the frame thread too). Returns false
// only when the write happened at once and failed.
bool Write(const std::filesystem::path& path, std::string text, std::string what, Done done = nullptr,
           bool onlyIfChanged = false);

// Waits until every text handed over is written or has failed, trying failed ones again first.
// True when none is left failed.
bool Flush();

// Whether the newest text for `path` failed and waits for the next flush.
bool Failed(const std::filesystem::path& path);

// On: writes go to the worker thread (started on first use) and the signal flush is set up.
// Off: flushes first, then writes happen in the caller again.
void SetBackground(bool background);
bool Background();

}  // namespace deepcast::FileWriter
