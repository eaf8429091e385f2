#include "engine/math/Quaternion.h"

namespace deepcast {
namespace {

constexpr double kPiD = 3.14159265358979323846;
constexpr double kToRad = kPiD / 180.0;
constexpr double kToDeg = 180.0 / kPiD;

float WrapDegrees(double degrees) {
  double r = std::fmod(degrees, 360.0);
  if (r < 0.0) r += 360.0;
  const float f = static_cast<float>(r);
  // A hair below 0 wraps to a value that rounds up to 360 in float.
  return f >= 360.0f ? 0.0f : f;
}

Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
  // Columns r, u, f of a rotation matrix; taking the largest diagonal term keeps the square root
  // away from zero.
  const double m00 = r.x, m10 = r.y, m20 = r.z;
  const double m01 = u.x, m11 = u.y, m21 = u.z;
  const double m02 = f.x, m12 = f.y, m22 = f.z;
  const double trace = m00 + m11 + m22;
  double x, y, z, w;
  if (trace > 0.0) {
    const double s = std::sqrt(trace + 1.0) * 2.0;
    w = 0.25 * s;
    x = (m21 - m12) / s;
    y = (m02 - m20) / s;
    z = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
    w = (m21 - m12) / s;
    x = 0.25 * s;
    y = (m01 + m10) / s;
    z = (m02 + m20) / s;
  } else if (m11 > m22) {
    const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
    w = (m02 - m20) / s;
    x = (m01 + m10) / s;
    y = 0.25 * s;
    z = (m12 + m21) / s;
  } else {
    const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
    w = (m10 - m01) / s;
    x = (m02 + m20) / s;
    y = (m12 + m21) / s;
    z = 0.25 * s;
  }
  return Quaternion(float(x), float(y), float(z), float(w)).normalized();
}

}  // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
  const double hx = xDegrees * kToRad * 0.5, hy = yDegrees * kToRad * 0.5, hz = zDegrees * kToRad * 0.5;
  const double cx = std::cos(hx), sx = std::sin(hx);
  const double cy = std::cos(hy), sy = std::sin(hy);
  const double cz = std::cos(hz), sz = std::sin(hz);
  // qy · qx · qz written out.
  return {float(cy * sx * cz + sy * cx * sz), float(sy * cx * cz - cy * sx * sz), float(cy * cx * sz - sy * sx * cz),
          float(cy * cx * cz + sy * sx * sz)};
}

Vector3 Quaternion::eulerAngles() const {
  double qx = x, qy = y, qz = z, qw = w;
  const double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
  if (n <= 0.0) return {};
  qx /= n, qy /= n, qz /= n, qw /= n;
  // With half angles of Ry·Rx·Rz: w + x and y − z are (cos + sin of half-pitch) times the cosine and
  // sine of (yaw − roll)/2; w − x and y + z are (cos − sin of half-pitch) times those of
  // (yaw + roll)/2. Reading the angles from these pairs stays well conditioned right up to ±90°.
  const double p = std::hypot(qw + qx, qy - qz);
  const double q = std::hypot(qw - qx, qy + qz);
  const double pitch = std::atan2((p * p - q * q) * 0.5, p * q);
  double yaw, roll;
  constexpr double kLocked = 1e-5;
  if (q < kLocked) {
    // Pitch +90°: only yaw − roll is defined.
    yaw = 2.0 * std::atan2(qy - qz, qw + qx);
    roll = 0.0;
  } else if (p < kLocked) {
    // Pitch −90°: only yaw + roll is defined.
    yaw = 2.0 * std::atan2(qy + qz, qw - qx);
    roll = 0.0;
  } else {
    const double sum = std::atan2(qy + qz, qw - qx);
    const double diff = std::atan2(qy - qz, qw + qx);
    yaw = sum + diff;
    roll = sum - diff;
  }
  return {WrapDegrees(pitch * kToDeg), WrapDegrees(yaw * kToDeg), WrapDegrees(roll * kToDeg)};
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
  const Vector3 a = axis.normalized();
  if (a == Vector3::zero()) return identity();
  const double half = degrees * kToRad * 0.5;
  const double s = std::sin(half);
  return {float(a.x * s), float(a.y * s), float(a.z * s), float(std::cos(half))};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
  const Quaternion q = normalized();
  const double half = std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f));
  degrees = float(2.0 * half * kToDeg);
  const double s = std::sin(half);
  axis = s > 1e-6 ? Vector3(float(q.x / s), float(q.y / s), float(q.z / s)) : Vector3::right();
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  const Vector3 f = forward.normalized();
  if (f == Vector3::zero()) return identity();
  Vector3 r = Vector3::Cross(up, f);
  const float length = r.magnitude();
  if (length <= Mathf::kEpsilon) return FromToRotation(Vector3::forward(), f);
  r = Vector3(r.x / length, r.y / length, r.z / length);
  return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  const Vector3 a = from.normalized();
  const Vector3 b = to.normalized();
  if (a == Vector3::zero() || b == Vector3::zero()) return identity();
  const float d = Vector3::Dot(a, b);
  if (d < -1.0f + 1e-6f) {
    // Opposite directions: any axis at right angles to a gives the half turn.
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.magnitude() <= Mathf::kEpsilon) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  const Vector3 c = Vector3::Cross(a, b);
  return Quaternion(c.x, c.y, c.z, 1.0f + d).normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // The vector part of conj(a)·b is sin(θ/2)·axis and its w is cos(θ/2); atan2 of the two keeps
  // small angles exact where acos of the dot would round them to zero.
  const double ax = a.x, ay = a.y, az = a.z, aw = a.w;
  const double bx = b.x, by = b.y, bz = b.z, bw = b.w;
  const double vx = aw * bx - bw * ax - (ay * bz - az * by);
  const double vy = aw * by - bw * ay - (az * bx - ax * bz);
  const double vz = aw * bz - bw * az - (ax * by - ay * bx);
  const double vw = aw * bw + ax * bx + ay * by + az * bz;
  const double s = std::sqrt(vx * vx + vy * vy + vz * vz);
  return float(2.0 * std::atan2(s, std::abs(vw)) * kToDeg);
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  const Quaternion na = a.normalized();
  Quaternion nb = b.normalized();
  double d = Dot(na, nb);
  if (d < 0.0) {
    nb = {-nb.x, -nb.y, -nb.z, -nb.w};
    d = -d;
  }
  // Nearly equal rotations: sin θ is too small to divide by, and the arc is a straight line anyway.
  if (d > 0.9995) return LerpUnclamped(na, nb, t);
  const double theta = std::acos(d);
  const double sinTheta = std::sin(theta);
  const double wa = std::sin((1.0 - t) * theta) / sinTheta;
  const double wb = std::sin(t * theta) / sinTheta;
  return Quaternion(float(wa * na.x + wb * nb.x), float(wa * na.y + wb * nb.y), float(wa * na.z + wb * nb.z),
                    float(wa * na.w + wb * nb.w))
      .normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  if (angle <= maxDegreesDelta) return to;
  return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

bool Quaternion::Approximately(const Quaternion& a, const Quaternion& b, float eps) {
  auto close = [eps](const Quaternion& p, const Quaternion& q) {
    return Mathf::Abs(p.x - q.x) <= eps && Mathf::Abs(p.y - q.y) <= eps && Mathf::Abs(p.z - q.z) <= eps &&
           Mathf::Abs(p.w - q.w) <= eps;
  };
  return close(a, b) || close(a, Quaternion(-b.x, -b.y, -b.z, -b.w));
}

}  // namespace deepcast
