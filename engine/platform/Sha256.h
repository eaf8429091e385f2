#pragma once
// SHA-256 as lowercase hex. Used to turn the machine id into a device id that cannot be
// traced back to it (the machine id itself is meant to stay on the machine).
#include <string>
#include <string_view>

namespace deepcast {

std::string Sha256Hex(std::string_view data);

}  // namespace deepcast
