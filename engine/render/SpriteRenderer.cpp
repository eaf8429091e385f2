/*
 * Gives a sprite's world bounds as a box without depth, centred on the object.
 */
#include "engine/render/SpriteRenderer.h"

namespace deepcast {

Bounds SpriteRenderer::bounds() const {
  return WorldBounds(transform(), Bounds(Vector3::zero(), Vector3(size.x, size.y, 0)));
}

}  // namespace deepcast
