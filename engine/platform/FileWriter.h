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
// Logs that grow a line at a time (the analytics records) are appended the same way: the
// records of a file keep their order and are appended by the worker, several in one opening of
// the file when they have piled up, each with its own write so that a record is whole or, when
// the disk is full, taken back whole. Flush() waits for them too.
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

// Appends `record` (whole lines, each ending in a newline) to `path`, after every record
// appended to it before; the folder is made when missing. A record that cannot be appended whole
// is taken back and dropped, and a run of failures for one file is said once (through Notice) as
// "`what` Could not append to PATH: WHY; the record is dropped".
void Append(const std::filesystem::path& path, std::string record, std::string what);

// Cuts `path` back to the end of its last whole line: a record a crash or a full disk cut short
// would have the next one glued onto it. In step with the appends (never in the middle of one).
// The number of bytes cut; 0 when the file ends in a whole line or does not exist.
long long CutToLastWholeLine(const std::filesystem::path& path);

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
