/*
 * Works out how much light reaches a point. Gather reads the Light components for a view, folding
 * ambient and directional light into one constant and keeping point and spot lights as lamps in
 * view space; At then adds each lamp's falloff to that constant. Gather has to run before the
 * queries, and their points must be in the same view space.
 */
#include "engine/render/Lighting.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ViewProjection.h"

namespace deepcast {
namespace {

// Enough to show a lamp's hot spot overbright without washing a whole fish out to white.
constexpr float kMaxShade = 2.0f;

Color Rgb(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, 1}; }

}  // namespace

Color Lighting::Clamped(const Color& c) {
  return {Mathf::Clamp(c.r, 0.0f, kMaxShade), Mathf::Clamp(c.g, 0.0f, kMaxShade), Mathf::Clamp(c.b, 0.0f, kMaxShade),
          1};
}

void Lighting::Gather(const Engine& engine, const ViewProjection& view) {
  constant_ = Rgb(RenderSettings::ambientLight, RenderSettings::ambientIntensity);
  lamps_.clear();
  for (Component* c : engine.components()) {
    auto* light = dynamic_cast<Light*>(c);
    if (!light || !light->isActiveAndEnabled() || light->intensity == 0) continue;
    const Color color = Rgb(light->color, light->intensity);
    if (light->type == LightType::Directional) {
      // The side view has no surface normals to speak of, so the sun lights everything alike.
      constant_ = constant_ + color;
      continue;
    }
    // At squares the range, so -5 would act like 5 if it were kept.
    if (light->range <= 0) continue;
    Lamp lamp;
    lamp.position = view.ToView(light->transform().position());
    lamp.color = color;
    lamp.range = light->range;
    if (light->type == LightType::Spot) {
      lamp.direction = view.worldToView().Linear(light->transform().forward()).normalized();
      // A spotAngle of 30 gives a half angle of 15 degrees, with full strength inside 12 and a
      // fade between.
      const float half = Mathf::Clamp(light->spotAngle, 0.0f, 179.0f) * 0.5f * Mathf::kDeg2Rad;
      lamp.cosOuter = std::cos(half);
      lamp.cosInner = std::cos(half * 0.8f);
    }
    lamps_.push_back(lamp);
  }
}

Color Lighting::At(const Vector3& viewPoint) const {
  Color sum = constant_;
  for (const Lamp& lamp : lamps_) {
    const Vector3 d = viewPoint - lamp.position;
    const float distSq = d.sqrMagnitude();
    const float rangeSq = lamp.range * lamp.range;
    if (distSq >= rangeSq) continue;
    // Smooth to zero at the range: bright near the lamp, no hard edge where it ends.
    const float k = 1.0f - distSq / rangeSq;
    float falloff = k * k;
    if (lamp.cosOuter > -1) {
      const float dist = std::sqrt(distSq);
      // A point exactly at the lamp has no direction; it counts as on the axis, which avoids
      // dividing by zero.
      const float cosAngle = dist > 0 ? Vector3::Dot(d, lamp.direction) / dist : 1.0f;
      falloff *= Mathf::Clamp01((cosAngle - lamp.cosOuter) / Mathf::Max(lamp.cosInner - lamp.cosOuter, 1e-4f));
    }
    sum = sum + Rgb(lamp.color, falloff);
  }
  return Clamped(sum);
}

// Ignores the cone of a spot, so true means only that light may arrive, while false means At gives
// the clamped constant throughout the sphere.
bool Lighting::AnyLampNear(const Vector3& centre, float radius) const {
  return std::any_of(lamps_.begin(), lamps_.end(), [&](const Lamp& lamp) {
    const float reach = lamp.range + radius;
    return (centre - lamp.position).sqrMagnitude() < reach * reach;
  });
}

}  // namespace deepcast
