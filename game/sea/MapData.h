#pragma once
// The swim bounds asset: rectangles of the sea plane that fish draw their
// targets from. A fish picks its row by position in the list, not by tier.
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"

namespace deepcast {

struct MapData {
  struct mapData {
    int32_t tier = 1;    // a label only: rows are chosen by position
    Vector3 minMapSize;  // lower corner; x and y used
    Vector3 maxMapSize;  // upper corner; x and y used
  };

  std::vector<mapData> mapDataList;
};

}  // namespace deepcast
