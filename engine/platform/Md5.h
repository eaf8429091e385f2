#pragma once
// MD5 as 32 lowercase hex digits, for the start-up service's user id (its server keys users by
// it). Nothing here relies on MD5 for secrecy. No value when the system's crypto library has
// MD5 switched off (a FIPS-only build): then there is no digest rather than a wrong one.
#include <optional>
#include <string>
#include <string_view>

namespace deepcast {

std::optional<std::string> Md5Hex(std::string_view data);

}  // namespace deepcast
