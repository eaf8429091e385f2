/*
 * Draws all its values from one Mersenne Twister, so each result depends on the seed and on how
 * many numbers were drawn before it. Adding or removing a draw shifts all later ones.
 */
#include "engine/core/Random.h"

#include <cmath>
#include <random>

namespace deepcast {
namespace {
std::mt19937& Gen() {
  static std::mt19937 gen(0x5eed);
  return gen;
}
}  // namespace

void Random::InitState(uint32_t seed) { Gen().seed(seed); }
uint32_t Random::NextUInt() { return static_cast<uint32_t>(Gen()()); }

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty or reversed range returns its lower bound without using up a draw.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened to 64 bits because the span of two ints can exceed an int. For Range(-2, 3) the span
  // is 5, and a draw of 7 gives -2 + 2 = 0.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<int64_t>(NextUInt() % span));
}

float Random::value() { return static_cast<float>(NextUInt() / 4294967295.0); }

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

Vector3 Random::insideUnitSphere() {
  // Points from the cube are redrawn until one falls inside the sphere, which keeps the spread
  // even but uses a varying number of draws.
  for (;;) {
    Vector3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
    if (p.sqrMagnitude() <= 1.f) return p;
  }
}

Vector2 Random::insideUnitCircle() {
  for (;;) {
    Vector2 p(Range(-1.f, 1.f), Range(-1.f, 1.f));
    if (p.sqrMagnitude() <= 1.f) return p;
  }
}

Vector3 Random::onUnitSphere() {
  for (;;) {
    Vector3 p = insideUnitSphere();
    float m = p.magnitude();
    if (m > 1e-3f) return p / m;
  }
}

}  // namespace deepcast
