#pragma once
// Read by: Orvella (the ad SDK key), the program that makes the attribution client (its key and
// secret), and tests.
//
// The per-game service keys. They are never part of the code: each comes from its environment
// variable (DEEPCAST_ADS_SDK_KEY, DEEPCAST_ATTRIBUTION_KEY, DEEPCAST_ATTRIBUTION_SECRET), else
// from <data dir>/service-settings.json ({"adsSdkKey", "attributionKey", "attributionSecret"}).
// A value of the wrong form is dropped with a warning that names the setting, never its value.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace deepcast {

struct ServiceSettings {
  std::string adsSdkKey;  // empty when missing or malformed
  std::string attributionKey;
  std::string attributionSecret;

  // Reads the environment and `file` now, logging one warning per missing or malformed value.
  static ServiceSettings Load(const std::filesystem::path& file);
  static std::filesystem::path DefaultFile();  // <data dir>/service-settings.json

  // Loaded from the default file on first use.
  static const ServiceSettings& Current();
  static void SetCurrentForTesting(std::optional<ServiceSettings> settings);

  // 86 characters of the URL-safe Base64 alphabet.
  static bool IsValidAdsSdkKey(std::string_view key);
  // 18 characters: a lowercase name, "_", 8 hexadecimal digits.
  static bool IsValidAttributionKey(std::string_view key);
  // 32 lowercase hexadecimal digits.
  static bool IsValidAttributionSecret(std::string_view secret);
};

}  // namespace deepcast
