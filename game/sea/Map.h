#pragma once
// The scene's own copy of the swim rows. The fish read their bounds from the
// MapData asset; this component is kept for the scene's authoring.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace deepcast {

class Map : public Component {
 public:
  struct mapData {
    int32_t tier = 1;
    Vector3 minMapSize;
    Vector3 maxMapSize;
  };

  static inline Map* instance = nullptr;

  std::vector<mapData> mapDataList;

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace deepcast
