#include "services/ServiceSettings.h"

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

std::optional<ServiceSettings>& Cached() {
  static std::optional<ServiceSettings> cached;
  return cached;
}

struct Setting {
  const char* label;      // how the warnings name it
  const char* envName;
  const char* fileKey;
  std::string ServiceSettings::*field;
  bool (*valid)(std::string_view);
};

}  // namespace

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
  if (Files::Exists(file)) {
    std::string error;
    auto text = Files::ReadAllText(file, &error);
    if (!text) {
      Log::Warning("[ServiceSettings] Could not read {}: {}", file.string(), error);
    } else {
      auto parsed = nlohmann::json::parse(*text, nullptr, false);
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
      {"attribution secret", "DEEPCAST_ATTRIBUTION_SECRET", "attributionSecret",
       &ServiceSettings::attributionSecret, &ServiceSettings::IsValidAttributionSecret},
  };

  ServiceSettings out;
  for (const Setting& s : settings) {
    std::string value;
    std::string source;
    if (const char* env = std::getenv(s.envName); env && *env) {
      value = env;
      source = s.envName;
    } else if (auto it = fromFile.find(s.fileKey); it != fromFile.end() && it->is_string()) {
      value = it->get<std::string>();
      source = file.filename().string();
    }
    if (value.empty()) {
      Log::Warning("[ServiceSettings] No {} is set ({} or \"{}\" in {})", s.label, s.envName, s.fileKey,
                   file.string());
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
  auto& cached = Cached();
  if (!cached) cached = Load(DefaultFile());
  return *cached;
}

void ServiceSettings::SetCurrentForTesting(std::optional<ServiceSettings> settings) { Cached() = std::move(settings); }

}  // namespace deepcast
