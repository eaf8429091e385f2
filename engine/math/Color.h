/*
 * A colour as four floats, with the arithmetic to blend, tint and scale it. Colours come in
 * through the constructors, the named constants or FromBytes, pass through the operators and lerps
 * as plain floats, and leave through ToBytes. Nothing between those ends clamps a channel, so a
 * sum may pass 1 and be scaled back down without loss of range. The operators treat alpha like the
 * other three channels.
 */
#pragma once
// Linear RGBA with each channel nominally 0..1; arithmetic may leave that range until ToBytes.
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/math/Mathf.h"

namespace deepcast {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Color() = default;
  constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  // A warm yellow rather than pure (1, 1, 0), which reads as green-tinged on screen.
  static constexpr Color yellow() { return {1.0f, 0.92156863f, 0.015686275f, 1}; }
  static constexpr Color cyan() { return {0, 1, 1, 1}; }
  static constexpr Color magenta() { return {1, 0, 1, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

  static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  // Holding t to 0..1 keeps the result between x and y; t = 1.5 gives y, where LerpUnclamped would
  // run half the distance past it.
  static constexpr Color Lerp(const Color& x, const Color& y, float t) {
    return LerpUnclamped(x, y, Mathf::Clamp01(t));
  }

  // Dividing by 255 rather than 256 makes byte 255 exactly 1, and ToBytes brings every byte back
  // unchanged.
  static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  // Channels outside 0..1 are clamped first so overbright colours saturate instead of wrapping.
  static std::array<uint8_t, 4> ToBytes(const Color& c) {
    // Rounds to the nearest byte, as a bare cast would cut 127.5 (from 0.5) to 127 instead of 128.
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
  }
  std::array<uint8_t, 4> ToBytes() const { return ToBytes(*this); }
};

constexpr Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(const Color& x, const Color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
constexpr Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
// Alpha is scaled too: white() * 0.5f is half transparent as well as grey.
constexpr Color operator*(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Color operator*(float s, const Color& c) { return c * s; }
constexpr Color operator/(const Color& c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }
constexpr bool operator==(const Color& x, const Color& y) {
  return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
constexpr bool operator!=(const Color& x, const Color& y) { return !(x == y); }

}  // namespace deepcast
