// The flat things of the world: sprites, lines and particles.
#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/DrawSystem.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldPainter.h"

namespace deepcast {
namespace {

constexpr float kMinLinePixels = 1.0f;  // a line thinner than a pixel would flicker in and out
// This is a radius, so the smallest speck is 1.5 pixels across.
constexpr float kMinParticlePixels = 0.75f;
constexpr float kParticleFadeFraction = 0.3f;  // particles fade out over the last part of their life

// The shape's edge in its own plane, anticlockwise, centred on the object.
void SpriteOutline(SpriteShape shape, Vector2 half, float cornerFraction, int segments, std::vector<Vector2>& out) {
  out.clear();
  switch (shape) {
    case SpriteShape::Circle:
    case SpriteShape::Glow:
      // The last point is not a repeat of the first; whoever draws the outline closes it.
      for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * Mathf::kPi * static_cast<float>(i) / static_cast<float>(segments);
        out.emplace_back(half.x * std::cos(a), half.y * std::sin(a));
      }
      break;
    case SpriteShape::RoundedRect: {
      // The fraction is of the shorter side: half sizes 2 and 1 with 0.25 give a radius of 0.5.
      // The limit of 0.5 gives 1, where the short ends become half circles.
      const float r = Mathf::Clamp(cornerFraction, 0.0f, 0.5f) * 2.0f * Mathf::Min(std::abs(half.x), std::abs(half.y));
      const Vector2 h(std::abs(half.x), std::abs(half.y));
      // The order must match the angles below, where corner 0 sweeps 0 to 90 degrees, corner 1 90
      // to 180, and so on.
      const Vector2 centres[4] = {{h.x - r, h.y - r}, {-h.x + r, h.y - r}, {-h.x + r, -h.y + r}, {h.x - r, -h.y + r}};
      const int perCorner = std::max(2, segments / 4);
      for (int corner = 0; corner < 4; ++corner) {
        // Both ends of each arc are included, so the straight sides are simply the gaps between
        // one arc and the next. With 24 segments each corner has 7 points, 28 in all.
        for (int i = 0; i <= perCorner; ++i) {
          const float a =
              (static_cast<float>(corner) + static_cast<float>(i) / static_cast<float>(perCorner)) * 0.5f * Mathf::kPi;
          out.emplace_back(centres[corner].x + r * std::cos(a), centres[corner].y + r * std::sin(a));
        }
      }
      break;
    }
    case SpriteShape::Triangle: out = {{-half.x, -half.y}, {half.x, -half.y}, {0, half.y}}; break;
    case SpriteShape::Rect:
    case SpriteShape::Gradient:
      // UprightBands relies on this order: points 0 and 1 share one horizontal edge, 2 and 3 the
      // other.
      out = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
      break;
  }
}

}  // namespace

int WorldPainter::Sprite(const SpriteRenderer& sprite, DrawBatch& batch) {
  const Affine toView = view_.worldToView() * Affine::FromTransform(sprite.transform());
  // Flipping is a negative half size, which mirrors the outline and reverses its winding when only
  // one axis is flipped.
  const Vector2 half(0.5f * sprite.size.x * (sprite.flipX ? -1.0f : 1.0f),
                     0.5f * sprite.size.y * (sprite.flipY ? -1.0f : 1.0f));
  const Vector3 centre = toView.t;
  // Tested before the centre's depth is used to work out a size in pixels.
  if (!view_.InFront(centre)) return 0;
  const float radiusPixels = view_.PixelsPerUnit(centre.z) * Mathf::Max(toView.c0.magnitude() * std::abs(half.x),
                                                                        toView.c1.magnitude() * std::abs(half.y));
  const float corner = MaterialFloatOf(sprite, DrawSystem::kCornerProperty, 0.25f);
  SpriteOutline(sprite.shape, half, corner, CircleSegments(radiusPixels), outline_);

  // blended_ is only borrowed here to hold the flat outline as 3D points; ProjectMesh refills it
  // before use.
  blended_.resize(outline_.size());
  for (size_t i = 0; i < outline_.size(); ++i) blended_[i] = Vector3(outline_[i].x, outline_[i].y, 0);
  Project(blended_, toView);
  // One point behind the eye drops the whole sprite, whereas a mesh loses only the triangles
  // concerned.
  if (anyBehind_ || OffScreen(lo_, hi_)) return 0;

  const Color tint = MainColorOf(sprite);
  const Color top = sprite.color * tint, bottom = sprite.gradientEnd * tint;
  // Sprites are unlit unless the material asks for light; meshes are lit unless it declines.
  const bool lit = MaterialFloatOf(sprite, DrawSystem::kLitProperty, 0) > 0;
  const float emission = MaterialFloatOf(sprite, DrawSystem::kEmissionProperty, 0);
  bytes_.resize(outline_.size());
  for (size_t i = 0; i < outline_.size(); ++i) {
    // For a gradient with half.y of 2, y = 2 gives 0 and the first colour, y = 0 an even mix, and
    // y = -2 gives 1 and the second. A sprite of no height keeps the first colour, avoiding a
    // division by zero.
    Color c = top;
    // The gradient runs from the sprite's top edge to its bottom edge, whichever way it is flipped.
    if (sprite.shape == SpriteShape::Gradient && half.y != 0)
      c = Color::Lerp(top, bottom, 0.5f - outline_[i].y / (2 * half.y));
    if (lit) c = WorldPainter::Tinted(c, lighting_.At(viewPoints_[i]), emission);
    bytes_[i] = Rgba8::From(c);
  }
  const int before = batch.triangleCount();
  if (sprite.shape == SpriteShape::Glow) {
    // Fanned from the centre: the centre at the sprite's colour, the rim clear.
    const Vector3 middle = toView.t;
    const Vector2 centreOnScreen = view_.ToScreen(middle);
    Color c = top;
    if (lit) c = WorldPainter::Tinted(c, lighting_.At(middle), emission);
    const Rgba8 inner = Rgba8::From(c);
    if (inner.a == 0) return 0;
    batch.Begin(true);
    // The centre is followed by a pair for each outline point: the inner ring at centreIndex + 1 +
    // 2i and the rim right after it.
    const int centreIndex = batch.Add(centreOnScreen, inner);
    const int n = static_cast<int>(screen_.size());
    const Rgba8 half{inner.r, inner.g, inner.b, static_cast<uint8_t>(std::lround(inner.a * 0.55f))};
    // The rim keeps the centre's colour and loses only its alpha, so the glow fades without
    // shifting hue.
    const Rgba8 rim{inner.r, inner.g, inner.b, 0};
    for (int i = 0; i < n; ++i) {
      const Vector2 p = screen_[static_cast<size_t>(i)];
      batch.Add(centreOnScreen + (p - centreOnScreen) * 0.4f, half);
      batch.Add(p, rim);
    }
    // Each step adds one triangle inside the ring and two between ring and rim, so 12 points make
    // 36. The modulo joins the last step to the first pair.
    for (int i = 0; i < n; ++i) {
      const int in0 = centreIndex + 1 + 2 * i, in1 = centreIndex + 1 + 2 * ((i + 1) % n);
      batch.Triangle(centreIndex, in0, in1);
      batch.Triangle(in0, in0 + 1, in1 + 1);
      batch.Triangle(in0, in1 + 1, in1);
    }
    return batch.triangleCount() - before;
  }
  if (sprite.shape == SpriteShape::Gradient && UprightBands(batch)) return batch.triangleCount() - before;
  batch.Convex(screen_.data(), static_cast<int>(screen_.size()), bytes_.data());
  return batch.triangleCount() - before;
}

bool WorldPainter::UprightBands(DrawBatch& batch) const {
  // The sea backdrop and the sky fill the screen: as bands of one colour they cost a fraction
  // of a smoothly shaded quad in the software renderer. Only an upright, evenly shaded quad qualifies.
  constexpr float kHair = 1e-2f;
  const Vector2* p = screen_.data();
  auto same = [](Rgba8 a, Rgba8 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  // The size test comes first so that the corners are read only when there are four. Light can
  // make the two ends of an edge differ in colour, and such a sprite is left to Convex.
  if (screen_.size() != 4 || std::abs(p[0].x - p[3].x) > kHair || std::abs(p[1].x - p[2].x) > kHair ||
      std::abs(p[0].y - p[1].y) > kHair || std::abs(p[2].y - p[3].y) > kHair || !same(bytes_[0], bytes_[1]) ||
      !same(bytes_[2], bytes_[3])) {
    return false;
  }
  // Screen y grows downwards, so the edge with the smaller y is the upper one.
  const bool firstOnTop = p[0].y < p[3].y;
  const float x = Mathf::Min(p[0].x, p[1].x), y = Mathf::Min(p[0].y, p[3].y);
  batch.VerticalGradient(x, y, std::abs(p[1].x - p[0].x), std::abs(p[3].y - p[0].y), firstOnTop ? bytes_[0] : bytes_[3],
                         firstOnTop ? bytes_[3] : bytes_[0]);
  return true;
}

int WorldPainter::Line(const LineRenderer& line, DrawBatch& batch) {
  const int n = line.positionCount();
  if (n < 2) return 0;
  const Affine toWorld = line.useWorldSpace ? Affine{} : Affine::FromTransform(line.transform());
  const Affine toView = view_.worldToView() * toWorld;
  Project(line.positions(), toView);
  // The bounds cover the line's points but not its width, hence the margin of 64 pixels.
  if (anyBehind_ || OffScreen(lo_ - Vector2::one() * 64, hi_ + Vector2::one() * 64)) return 0;

  // Widths and colours run along the line's length, not its point count.
  lengths_.resize(static_cast<size_t>(n));
  // Running totals in view space: points 1 and then 3 units apart give 0, 1 and 4, so t becomes 0,
  // 0.25 and 1.
  lengths_[0] = 0;
  for (int i = 1; i < n; ++i) {
    lengths_[static_cast<size_t>(i)] =
        lengths_[static_cast<size_t>(i - 1)] +
        (viewPoints_[static_cast<size_t>(i)] - viewPoints_[static_cast<size_t>(i - 1)]).magnitude();
  }
  const float total = lengths_.back();
  const Color tint = MainColorOf(line);

  const int first = batch.vertexCount();
  bool blended = false;
  Vector2 lastDir(1, 0);
  for (int i = 0; i < n; ++i) {
    const size_t k = static_cast<size_t>(i);
    // When all points coincide there is no length to divide by, and t follows the point's index
    // instead.
    const float t = total > 0 ? lengths_[k] / total : static_cast<float>(i) / static_cast<float>(n - 1);
    // The width is scaled at each point's own depth, so a line running away from the eye narrows.
    const float width = Mathf::Max(
        Mathf::Lerp(line.startWidth, line.endWidth, t) * view_.PixelsPerUnit(viewPoints_[k].z), kMinLinePixels);
    const Rgba8 color = Rgba8::From(Color::Lerp(line.startColor, line.endColor, t) * tint);
    blended = blended || DrawBatch::Translucent(color);
    // Directions of the segments either side; a zero-length one borrows its neighbour's.
    const Vector2 in = i > 0 ? screen_[k] - screen_[k - 1] : Vector2();
    const Vector2 out = i + 1 < n ? screen_[k + 1] - screen_[k] : Vector2();
    Vector2 dirIn = in.magnitude() > 1e-4f ? in.normalized() : lastDir;
    const Vector2 dirOut = out.magnitude() > 1e-4f ? out.normalized() : dirIn;
    // The first point has no segment before it, so its end is cut square to the first segment.
    if (i == 0) dirIn = dirOut;
    lastDir = dirOut;
    const Vector2 nIn = Vector2::Perpendicular(dirIn), nOut = Vector2::Perpendicular(dirOut);
    Vector2 miter = (nIn + nOut).normalized();
    if (miter.magnitude() < 0.5f) miter = nOut;  // a full turn back: square it off
    // Longer at a bend so the band keeps its width; capped so a sharp kink does not spike.
    const float stretch = 1.0f / Mathf::Max(Vector2::Dot(miter, nOut), 0.5f);
    // At a right-angle bend the dot product is about 0.71, so a width of 10 gives an offset of 7.1
    // instead of 5. The cap of twice the length is reached at a turn of 120 degrees.
    const Vector2 offset = miter * (0.5f * width * stretch);
    batch.Add(screen_[k] + offset, color);
    batch.Add(screen_[k] - offset, color);
  }
  // Whether blending is needed is known only after every point's colour has been worked out.
  batch.Begin(blended);
  const int before = batch.triangleCount();
  // Each point left two vertices, so a segment joins four neighbouring ones with two triangles.
  for (int i = 0; i + 1 < n; ++i) {
    const int a = first + 2 * i;
    batch.Triangle(a, a + 1, a + 3);
    batch.Triangle(a, a + 3, a + 2);
  }
  return batch.triangleCount() - before;
}

int WorldPainter::Particles(const ParticleSystem& particles, DrawBatch& batch) {
  const int before = batch.triangleCount();
  for (const Particle& p : particles.particles()) {
    const Vector3 v = view_.ToView(p.position);
    if (!view_.InFront(v)) continue;
    const Vector2 s = view_.ToScreen(v);
    const float radius = Mathf::Max(0.5f * p.size * view_.PixelsPerUnit(v.z), kMinParticlePixels);
    if (OffScreen(s - Vector2::one() * radius, s + Vector2::one() * radius)) continue;
    const float left = p.lifetime > 0 ? 1.0f - p.age / p.lifetime : 1.0f;
    Color c = p.color;
    // With a lifetime of 2 and an age of 1.7, 0.15 of the life is left and the alpha is halved. A
    // particle past its lifetime clamps to zero and is skipped.
    c.a *= Mathf::Clamp01(left / kParticleFadeFraction);
    if (c.a <= 0) continue;
    // A speck a few pixels across looks the same flat; only bigger glows get the soft edge.
    if (particles.soft && radius > 2.5f) {
      // The segment count is kept between 8 and 24 for soft discs and at no more than 16 for flat
      // ones, which bounds the triangles a large particle can cost.
      batch.SoftDisc(s, radius, Rgba8::From(c), std::clamp(CircleSegments(radius), 8, 24));
    } else {
      batch.Disc(s, radius, Rgba8::From(c), std::min(CircleSegments(radius), 16));
    }
  }
  return batch.triangleCount() - before;
}

}  // namespace deepcast
