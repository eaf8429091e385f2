#pragma once
// Read by: the scenes that carry it. A marker the ad settings' editor tooling looks for; it does
// nothing while the game runs.
#include "engine/core/Component.h"

namespace deepcast {

class AdsEditorSupport : public Component {};

}  // namespace deepcast
