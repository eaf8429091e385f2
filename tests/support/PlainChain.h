#pragma once
// The chain passes read plainly, for the tests that hold the fast passes to them bit for bit.
#include <cmath>
#include <vector>

#include "engine/math/Vector2.h"

namespace deepcast::test {

// One pass, one point and one pair at a time: both ends pinned, then every pair moved by its unit
// direction times its error (from b towards a when too far apart, from a towards b when too
// close, nothing when at rest), the first pair's first point staying put. `at` gives a point's
// position in its record.
template <typename Point, typename At>
void PlainChainPass(std::vector<Point>& chain, At at, float rest, const Vector2& start, const Vector2& end) {
  at(chain.front()) = start;
  at(chain.back()) = end;
  for (size_t i = 0; i + 1 < chain.size(); ++i) {
    Vector2& a = at(chain[i]);
    Vector2& b = at(chain[i + 1]);
    const float dist = (a - b).magnitude();
    const float error = std::abs(dist - rest);
    Vector2 direction;
    if (dist > rest) {
      direction = (a - b).normalized();
    } else if (dist < rest) {
      direction = (b - a).normalized();
    }
    const Vector2 change = direction * error;
    if (i == 0) {
      b += change;
    } else {
      a -= change * 0.5f;
      b += change * 0.5f;
    }
  }
}

}  // namespace deepcast::test
