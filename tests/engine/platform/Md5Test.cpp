#include "engine/platform/Md5.h"

#include <gtest/gtest.h>

#include <string>

namespace deepcast {
namespace {

// The reference vectors, a text with bytes above 127 (hashed as they are, not as characters) and
// one input long enough to run through many 64-byte blocks.
TEST(Md5, MatchesTheReferenceVectors) {
  const std::pair<std::string, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {"\xEB\x82\x9A\xEC\x8B\x9C Deepcast", "bf7e7d897a4fae9d72170f1d223d44a3"},
      {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
      {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
  };
  for (const auto& [text, digest] : cases) {
    const std::optional<std::string> got = Md5Hex(text);
    ASSERT_TRUE(got.has_value()) << "MD5 switched off in this crypto library";
    EXPECT_EQ(*got, digest) << text.size() << " bytes";
  }
}

}  // namespace
}  // namespace deepcast
