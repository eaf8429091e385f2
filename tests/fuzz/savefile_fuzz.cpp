// Whatever lies in the save file, the reader returns a record or a reason, never crashes. A
// record it accepts writes back as a file that reads as the very same record, and that file
// is written the same way again (the format has one spelling per record).
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/progress/GameData.h"

namespace {

bool Same(const deepcast::GameData& a, const deepcast::GameData& b) {
  return a.money == b.money && a.needleUpgrade == b.needleUpgrade && a.lineUpgrade == b.lineUpgrade &&
         a.reelUpgrade == b.reelUpgrade && std::bit_cast<uint32_t>(a.sound) == std::bit_cast<uint32_t>(b.sound) &&
         std::bit_cast<uint32_t>(a.haptic) == std::bit_cast<uint32_t>(b.haptic);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string problem;
  const auto record = deepcast::ParseGameData(text, &problem);
  if (!record) {
    if (problem.empty()) __builtin_trap();
    return 0;
  }
  const std::string written = deepcast::GameDataToJson(*record);
  const auto back = deepcast::ParseGameData(written);
  if (!back || !Same(*record, *back)) __builtin_trap();
  if (deepcast::GameDataToJson(*back) != written) __builtin_trap();
  return 0;
}
