#pragma once
// A placeholder the scene keeps on its spawner object; it has no behaviour.
#include "engine/core/Component.h"

namespace deepcast {

class FishGenerator : public Component {};

}  // namespace deepcast
