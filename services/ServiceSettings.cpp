/*
 * Builds the service keys from environment variables and a JSON file, keeping only values whose
 * form passes a check. Load walks a small table that ties each setting's names to its field and
 * its check, so one loop treats them alike. A file that is refused or unreadable counts as an
 * empty object, and a bad value leaves its field empty, each with a warning. Current runs Load
 * once and then answers from the cache, so later changes to the environment or the file go unseen.
 */
#include "services/ServiceSettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"

namespace deepcast {
namespace {

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool IsHex(char c) { return IsLowerHex(c) || (c >= 'A' && c <= 'F'); }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

// An empty optional means not loaded yet, which is what Current tests for.
std::optional<ServiceSettings>& Cached() {
  static std::optional<ServiceSettings> cached;
  return cached;
}

// One row of Load's table. The pointer to member lets the shared loop write to a different field
// for each row.
struct Setting {
  const char* label;  // how the warnings name it
  const char* envName;
  const char* fileKey;
  std::string ServiceSettings::*field;
  bool (*valid)(std::string_view);
};

// The file holds secrets: like ssh with its keys, only a regular file of this user's that nobody
// else may change is trusted. The reason it is not, or nothing when it is.
std::optional<std::string> Untrusted(const std::filesystem::path& file) {
  // lstat describes the link itself. With stat the link would be followed, and the symbolic link
  // test below could not succeed.
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) return std::nullopt;  // gone: the read says so
  if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  if (st.st_uid != ::geteuid()) return "it belongs to another user";
  // Only the write bits count: mode 0644 passes, 0664 is refused.
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return "others than its owner may change it";
  return std::nullopt;
}

}  // namespace

// The length must match exactly, so a key copied with a line break or "=" padding fails.
bool ServiceSettings::IsValidAdsSdkKey(std::string_view key) {
  if (key.size() != 86) return false;
  for (char c : key) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool ServiceSettings::IsValidAttributionKey(std::string_view key) {
  if (key.size() != 18) return false;
  // 18 - 9 = 9: letters fill 0 to 8, the underscore sits at 9 and the hexadecimal digits fill 10
  // to 17. The length check above keeps the subtraction from wrapping. Unlike the secret, the
  // digits may be of either case.
  const size_t underscore = key.size() - 9;
  if (key[underscore] != '_') return false;
  for (size_t i = 0; i < underscore; ++i) {
    if (!IsLower(key[i])) return false;
  }
  for (size_t i = underscore + 1; i < key.size(); ++i) {
    if (!IsHex(key[i])) return false;
  }
  return true;
}

bool ServiceSettings::IsValidAttributionSecret(std::string_view secret) {
  if (secret.size() != 32) return false;
  for (char c : secret) {
    if (!IsLowerHex(c)) return false;
  }
  return true;
}

std::filesystem::path ServiceSettings::DefaultFile() { return Application::dataDirectory() / "service-settings.json"; }

ServiceSettings ServiceSettings::Load(const std::filesystem::path& file) {
  nlohmann::json fromFile = nlohmann::json::object();
  // is_symlink looks at the link itself, so a link whose target is missing still gets its warning.
  if (Files::Exists(file) || std::filesystem::is_symlink(file)) {
    if (const std::optional<std::string> why = Untrusted(file)) {
      Log::Warning("[ServiceSettings] {} is ignored: {}", file.string(), *why);
    } else if (Files::GameFileRead read = Files::ReadGameFile(file); read.status != Files::ReadStatus::Read) {
      Log::Warning("[ServiceSettings] Could not read {}: {}", file.string(), read.error);
    } else {
      // With exceptions off, broken JSON gives a discarded value, which is no object, so it ends
      // in the same warning as a valid array or number.
      auto parsed = nlohmann::json::parse(read.text, nullptr, false);
      if (parsed.is_object()) {
        fromFile = std::move(parsed);
      } else {
        Log::Warning("[ServiceSettings] {} is not a JSON object; it is ignored", file.string());
      }
    }
  }

  const Setting settings[] = {
      {"ad mediation SDK key", "DEEPCAST_ADS_SDK_KEY", "adsSdkKey", &ServiceSettings::adsSdkKey,
       &ServiceSettings::IsValidAdsSdkKey},
      {"attribution API key", "DEEPCAST_ATTRIBUTION_KEY", "attributionKey", &ServiceSettings::attributionKey,
       &ServiceSettings::IsValidAttributionKey},
      {"attribution secret", "DEEPCAST_ATTRIBUTION_SECRET", "attributionSecret", &ServiceSettings::attributionSecret,
       &ServiceSettings::IsValidAttributionSecret},
  };

  ServiceSettings out;
  for (const Setting& s : settings) {
    std::string value;
    std::string source;
    // A variable set to nothing counts as unset and lets the file have its turn. A malformed one
    // does not: it is dropped below without a look at the file.
    if (const char* env = std::getenv(s.envName); env && *env) {
      value = env;
      source = s.envName;
    } else if (auto it = fromFile.find(s.fileKey); it != fromFile.end()) {
      if (!it->is_string()) {
        Log::Warning("[ServiceSettings] \"{}\" in {} must be a text, not {}; it is ignored", s.fileKey, file.string(),
                     it->type_name());
        continue;
      }
      value = it->get<std::string>();
      source = file.filename().string();
    }
    // Reached with nothing found in either place, and also when the file holds an empty text.
    if (value.empty()) {
      Log::Warning("[ServiceSettings] No {} is set ({} or \"{}\" in {})", s.label, s.envName, s.fileKey, file.string());
      continue;
    }
    // The value itself stays out of the log: a secret must never reach it.
    if (!s.valid(value)) {
      Log::Warning("[ServiceSettings] The {} from {} has the wrong form; it is ignored", s.label, source);
      continue;
    }
    out.*s.field = std::move(value);
  }
  return out;
}

const ServiceSettings& ServiceSettings::Current() {
  // The returned reference points into the cache, so it must not be kept across
  // SetCurrentForTesting.
  auto& cached = Cached();
  if (!cached) cached = Load(DefaultFile());
  return *cached;
}

// Passing nullopt empties the cache, and the next Current loads the default file again.
void ServiceSettings::SetCurrentForTesting(std::optional<ServiceSettings> settings) { Cached() = std::move(settings); }

}  // namespace deepcast
