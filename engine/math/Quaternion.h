#pragma once
// Rotations. Euler angles are degrees applied z, then x, then y: Euler(x, y, z) = Ry·Rx·Rz, so a
// +90° turn about y takes +z to +x, about x takes +z to −y, about z takes +x to +y.
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace deepcast {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
  static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  // Each angle in [0, 360). At ±90° pitch only y − z (or y + z) is defined; z is then 0.
  Vector3 eulerAngles() const;

  // A zero axis has no rotation to describe and gives identity.
  static Quaternion AngleAxis(float degrees, const Vector3& axis);
  void ToAngleAxis(float& degrees, Vector3& axis) const;
  // The rotation taking +z to forward with +y as close to up as it can get; zero forward gives
  // identity, and an up parallel to forward is replaced by the shortest turn from +z.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
  // The shortest turn taking the direction of from to the direction of to.
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

  static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Inline, with Lerp and the scaling to unit length, as a sea of fish calls each several times a
  // frame.
  static Quaternion Inverse(const Quaternion& q) {
    const float n = Dot(q, q);
    if (n == 1.0f) return {-q.x, -q.y, -q.z, q.w};  // the same numbers the division by 1 gives
    if (n <= 0.0f) return identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
  }
  // The angle in degrees of the turn between a and b, 0..180.
  static float Angle(const Quaternion& a, const Quaternion& b);
  // Normalised lerp the shorter way round; t is clamped.
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    return Quaternion(a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t,
                      a.w + (sign * b.w - a.w) * t)
        .normalized();
  }
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
  // Same rotation within eps per component; q and −q count as the same rotation.
  static bool Approximately(const Quaternion& a, const Quaternion& b, float eps = Mathf::kEpsilon);

  // A degenerate quaternion cannot be scaled to unit length and gives identity.
  Quaternion normalized() const {
    const float d = Dot(*this, *this);
    if (d == 1.0f) return *this;  // dividing by 1 would give back the same numbers
    return ScaledToUnit(d);
  }
  void Normalize() { *this = normalized(); }

 private:
  Quaternion ScaledToUnit(float sqrMagnitude) const {
    const float n = std::sqrt(sqrMagnitude);
    if (n <= Mathf::kEpsilon) return identity();
    return {x / n, y / n, z / n, w / n};
  }
};

constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
  const Vector3 u(q.x, q.y, q.z);
  const Vector3 t = 2.0f * Vector3::Cross(u, v);
  return v + q.w * t + Vector3::Cross(u, t);
}

// Exact, component by component; use Quaternion::Approximately to compare rotations.
constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }

}  // namespace deepcast
