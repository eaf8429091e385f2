#pragma once
// Read by: Orvella (the user id for the attribution and ad clients), and tests.
//
// The player's id: 32 lowercase hex digits, made once per installation from the device id and
// the moment of the first launch, and kept in the preference store ever after.
#include <cstdint>
#include <functional>
#include <string>

namespace deepcast {

class CustomUser {
 public:
  static constexpr const char* Idcu = "PREF_IDCU";

  // The stored id; on the first launch it is made, stored and flushed at once.
  static std::string ID();

 private:
  friend struct CustomUserTestAccess;
  // 32 lowercase hex digits of the MD5 digest of the text's bytes (the text is UTF-8 already).
  static std::string HashMd5(const std::string& text);
  // The UTC time as 100-nanosecond ticks since 1 January of year 1, midnight.
  static std::int64_t UtcTicks();
  static inline std::function<std::int64_t()> clockForTesting_;
};

}  // namespace deepcast
