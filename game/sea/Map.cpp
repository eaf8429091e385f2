/*
 * Publishes the last map awakened through instance.
 */
#include "game/sea/Map.h"

namespace deepcast {

void Map::Awake() { instance = this; }

void Map::OnDestroy() {
  // A newer map's registration must survive.
  if (instance == this) instance = nullptr;
}

}  // namespace deepcast
