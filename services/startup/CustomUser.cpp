#include "services/startup/CustomUser.h"

#include <chrono>
#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Md5.h"
#include "engine/platform/PreferenceStore.h"

namespace deepcast {
namespace {
// Ticks from 1 January of year 1 to the Unix epoch.
constexpr std::int64_t kTicksAtUnixEpoch = 621355968000000000LL;
}  // namespace

std::int64_t CustomUser::UtcTicks() {
  if (clockForTesting_) return clockForTesting_();
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  const auto ticks = std::chrono::duration_cast<Ticks>(sinceEpoch);
  return kTicksAtUnixEpoch + ticks.count();
}

std::string CustomUser::HashMd5(const std::string& text) {
  // MD5 may be switched off (a FIPS-only crypto library); then there is no id rather than a wrong one.
  std::optional<std::string> digest = Md5Hex(text);
  if (!digest) {
    Log::Error("[CustomUser] MD5 is not available; no user id can be made");
    return "";
  }
  return *std::move(digest);
}

std::string CustomUser::ID() {
  PreferenceStore& prefs = PreferenceStore::Current();
  if (!prefs.HasKey(Idcu)) {
    const std::string seed = Application::deviceUniqueIdentifier() + std::to_string(UtcTicks());
    std::string id = HashMd5(seed);
    if (id.empty()) return id;
    prefs.SetString(Idcu, id);
    prefs.Save();
  }
  return prefs.GetString(Idcu);
}

}  // namespace deepcast
