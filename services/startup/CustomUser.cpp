#include "services/startup/CustomUser.h"

#include <openssl/evp.h>

#include <chrono>
#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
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
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // MD5 may be switched off (a FIPS-only OpenSSL); then there is no id rather than a wrong one.
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), text.data(), text.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) {
    Log::Error("[CustomUser] MD5 is not available; no user id can be made");
    return "";
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(32);
  for (unsigned int i = 0; i < length; ++i) {
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 0x0f]);
  }
  if (out.size() < 32) out.insert(0, 32 - out.size(), '0');
  return out;
}

std::string CustomUser::ID() {
  PreferenceStore& prefs = PreferenceStore::Current();
  if (!prefs.HasKey(Idcu)) {
    const std::string seed = Application::deviceUniqueIdentifier() + std::to_string(UtcTicks());
    const std::string id = HashMd5(seed);
    if (id.empty()) return id;
    prefs.SetString(Idcu, id);
    prefs.Save();
  }
  return prefs.GetString(Idcu);
}

}  // namespace deepcast
