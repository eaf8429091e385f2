#pragma once
// Bounds are shared by physics and rendering; they live with the math types.
#include "engine/math/Bounds.h"
