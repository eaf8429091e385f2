#pragma once
// Whole-file reads and crash-safe writes. A save that dies half way (power cut, full disk)
// must leave the previous file as it was, so every write goes through a temporary file
// that is renamed over the target only once it is complete and on disk.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace deepcast::Files {

bool Exists(const std::filesystem::path& path);

// The file's bytes, or nothing (with the reason in *error) when it cannot be read.
std::optional<std::string> ReadAllText(const std::filesystem::path& path, std::string* error = nullptr);

// The game's own small files (save, preferences, settings) are read only when they are regular
// files of at most kGameFileLimit bytes: a FIFO in their place would block the start for good,
// /dev/zero would fill the memory. Symbolic links are not followed.
inline constexpr size_t kGameFileLimit = 1 << 20;
enum class ReadStatus { Read, Missing, NotRegular, TooLarge, Failed };
struct GameFileRead {
  ReadStatus status = ReadStatus::Failed;
  std::string text;   // the bytes, when Read
  std::string error;  // why not, otherwise (one line)
};
GameFileRead ReadGameFile(const std::filesystem::path& path, size_t limit = kGameFileLimit);

// Replaces the file with `text`, creating missing parent folders. On failure the old file
// is untouched, no temporary file is left behind and *error says why. A temporary that a
// writer killed half way left beside the file is removed by the next successful write.
// Only a regular file (or nothing) is replaced: a link, a device or a FIFO in its place is
// left as it is and the write fails.
bool WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);

// Writes an output the user named (a state dump, a summary). A new name or a regular file is
// written crash-safely as above; anything else is written in place: a device or a FIFO as it
// is (/dev/stdout, /dev/null), a symbolic link through to its target.
bool WriteOutput(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);

// Renames the file to <name><suffix>, or <name><suffix>.N numbered past the newest copy there
// when that is taken. Never overwrites. Only the newest kKeptAside copies are kept: older ones
// are removed, with one line naming them, so copies never pile up nor run out of names.
// Anything but a regular file is left where it is (false).
inline constexpr int kKeptAside = 5;
bool MoveAside(const std::filesystem::path& path, std::string_view suffix, std::filesystem::path* movedTo = nullptr);

// Gives the file a second name, <name><suffix> (or .N past the newest when taken), so that a
// later write replaces only its first name and the old bytes live on under the second.
// Never overwrites.
bool KeepAside(const std::filesystem::path& path, std::string_view suffix, std::filesystem::path* keptAs = nullptr);

// While set, every write fails with this error after its temporary file was created.
void SetWriteFailureForTesting(std::optional<std::string> error);

// The points of a write where a crash test stops the process.
enum class WriteStage { TemporaryCreated, HalfWritten, Flushed, Renamed };
using WriteStageHook = std::function<void(const std::filesystem::path& target, WriteStage stage)>;
// While set, every write calls the hook at each of its stages.
void SetWriteStageHookForTesting(WriteStageHook hook);

}  // namespace deepcast::Files
