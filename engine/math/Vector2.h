/*
 * A pair of floats with the usual vector arithmetic, plus helpers for length, direction, angle and
 * stepping towards a point. The helpers return new values; only the compound assignments,
 * Normalize and writes through the index operator or the fields change a vector in place. Lengths
 * and distances all come down to magnitude or sqrMagnitude, and SignedAngle takes its size from
 * Angle and adds only the sign.
 */
#pragma once
// A 2D point or direction: screen positions, touch deltas, UI sizes. Converts to and from
// Vector3 implicitly (the conversions live on Vector3), so mixed arithmetic needs one side cast.
#include <cmath>

#include "engine/math/Mathf.h"

namespace deepcast {

struct Vector2 {
  float x = 0, y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x, float y) : x(x), y(y) {}

  // Out-of-range indices read y rather than running off the struct.
  constexpr float& operator[](int i) { return i == 0 ? x : y; }
  constexpr float operator[](int i) const { return i == 0 ? x : y; }

  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(x * x + y * y); }
  Vector2 normalized() const {
    const float m = magnitude();
    // Lengths up to kEpsilon give the zero vector, so a caller that needs a direction must be
    // ready for a result that isn't of length 1.
    return m > Mathf::kEpsilon ? Vector2(x / m, y / m) : Vector2();
  }
  void Normalize() { *this = normalized(); }

  constexpr Vector2& operator+=(const Vector2& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vector2& operator-=(const Vector2& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vector2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  constexpr Vector2& operator/=(float s) {
    x /= s;
    y /= s;
    return *this;
  }

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 down() { return {0, -1}; }
  static constexpr Vector2 left() { return {-1, 0}; }
  static constexpr Vector2 right() { return {1, 0}; }

  static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  static float Distance(const Vector2& a, const Vector2& b) { return Vector2(a.x - b.x, a.y - b.y).magnitude(); }
  static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
    const float sqr = v.sqrMagnitude();
    // Comparing squares spares the square root for vectors already short enough, and returns a
    // zero vector before the division below. For (3, 4) and a limit of 2.5, 25 exceeds 6.25, so s
    // is 2.5 / 5 = 0.5 and the result (1.5, 2).
    if (sqr <= maxLength * maxLength) return v;
    const float s = maxLength / std::sqrt(sqr);
    return {v.x * s, v.y * s};
  }
  static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    const Vector2 d(target.x - current.x, target.y - current.y);
    const float dist = d.magnitude();
    // Returning target itself, not a computed point, means repeated steps end exactly on it and
    // never overshoot. The zero test matters for a negative maxDistanceDelta, which the first test
    // lets through and which would then divide by zero.
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    const float s = maxDistanceDelta / dist;
    return {current.x + d.x * s, current.y + d.y * s};
  }
  // Unsigned angle in degrees, 0..180; 0 when either vector is zero.
  static float Angle(const Vector2& from, const Vector2& to) {
    // Cross and dot are the sine and cosine of the angle, both multiplied by the two lengths;
    // atan2 needs only their ratio, so neither vector has to be normalised. From (2, 0) to (0, 3)
    // they are 6 and 0, giving 90.
    const double cross = double(from.x) * to.y - double(from.y) * to.x;
    const double dot = double(from.x) * to.x + double(from.y) * to.y;
    return static_cast<float>(std::atan2(std::abs(cross), dot) * (180.0 / 3.14159265358979323846));
  }
  // Counter-clockwise from `from` to `to` is positive, in (-180, 180].
  static float SignedAngle(const Vector2& from, const Vector2& to) {
    // The sign of the cross product tells the side: right() to up() gives 1 and so +90, the
    // reverse −90. Opposite vectors such as (1, 0) and (-1, 0) give 0, which takes the positive
    // branch and yields +180.
    const float cross = from.x * to.y - from.y * to.x;
    return cross < 0.0f ? -Angle(from, to) : Angle(from, to);
  }
  static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
  static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
  }
  static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
  }
  // A quarter turn counter-clockwise with the length kept: right() becomes up().
  static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
};

constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(const Vector2& v) { return {-v.x, -v.y}; }
constexpr Vector2 operator*(const Vector2& v, float s) { return {v.x * s, v.y * s}; }
constexpr Vector2 operator*(float s, const Vector2& v) { return {v.x * s, v.y * s}; }
constexpr Vector2 operator/(const Vector2& v, float s) { return {v.x / s, v.y / s}; }
// Exact comparison, so results that differ only by rounding count as different.
constexpr bool operator==(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }
constexpr bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }

}  // namespace deepcast
