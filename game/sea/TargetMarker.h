#pragma once
// A tag on a challenge marker's object; it has no behaviour.
#include "engine/core/Component.h"

namespace deepcast {

class TargetMarker : public Component {};

}  // namespace deepcast
