/*
 * Hashes the bytes with OpenSSL's EVP interface and spells the digest as lowercase hex, or returns
 * nothing when a step fails.
 */
#include "engine/platform/Md5.h"

#include <openssl/evp.h>

#include <memory>

namespace deepcast {

std::optional<std::string> Md5Hex(std::string_view data) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // The chain stops at the first failure, and the smart pointer frees the context on either way
  // out.
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) {
    return std::nullopt;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(32);
  for (unsigned int i = 0; i < length; ++i) {
    // High half first, so byte 0x4f becomes "4f".
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 0x0f]);
  }
  if (out.size() < 32) out.insert(0, 32 - out.size(), '0');
  return out;
}

}  // namespace deepcast
