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

// Replaces the file with `text`, creating missing parent folders. On failure the old file
// is untouched, no temporary file is left behind and *error says why. A temporary that a
// writer killed half way left beside the file is removed by the next successful write.
bool WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text,
                        std::string* error = nullptr);

// Renames the file to <name><suffix>, or <name><suffix>.1, .2 … when that is taken.
// Never overwrites or deletes anything.
bool MoveAside(const std::filesystem::path& path, std::string_view suffix,
               std::filesystem::path* movedTo = nullptr);

// Gives the file a second name, <name><suffix> (or .1, .2 … when taken), so that a later write
// replaces only its first name and the old bytes live on under the second. Never overwrites.
bool KeepAside(const std::filesystem::path& path, std::string_view suffix, std::filesystem::path* keptAs = nullptr);

// While set, every write fails with this error after its temporary file was created.
void SetWriteFailureForTesting(std::optional<std::string> error);

// The points of a write where a crash test stops the process.
enum class WriteStage { TemporaryCreated, HalfWritten, Flushed, Renamed };
using WriteStageHook = std::function<void(const std::filesystem::path& target, WriteStage stage)>;
// While set, every write calls the hook at each of its stages.
void SetWriteStageHookForTesting(WriteStageHook hook);

}  // namespace deepcast::Files
