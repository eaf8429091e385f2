/*
 * Turns a species' look into a flat mesh in the xy plane, centred on its length with the nose
 * towards +x. ProfileOf reduces the look to a body outline, and the Add functions place their
 * parts by a position u along it, from 0 at the tail root to 1 at the nose, collecting them in one
 * MeshBuilder. Sizes are mostly fractions of the look's depth or length, so parts scale with the
 * fish. Build makes a new mesh on each call, while ForSpecies and SchoolFish keep theirs in one
 * cache under a mutex until ClearCache empties it.
 */
#include "content/FishMeshes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "content/MeshBuilder.h"

namespace deepcast::FishMeshes {
namespace {

constexpr float kPi = MeshBuilder::kPi;

// Scales brightness and leaves alpha alone; factors below 1 darken.
Color Shade(const Color& c, float f) { return Color(c.r * f, c.g * f, c.b * f, c.a); }

// The body outline: from the tail root (u = 0) to the nose (u = 1), half-heights above and
// below the midline. An ellipse with its widest point a little ahead of the middle, which
// keeps a narrow stem where the tail joins.
struct Profile {
  // The first two are x positions and half is half the body's depth, all in metres.
  float tailRoot, nose, half;
  float Top(float u) const { return half * Shape(u); }
  float Bottom(float u) const { return -half * 0.9f * Shape(u); }
  float X(float u) const { return tailRoot + (nose - tailRoot) * u; }
  // Returns the outline's height as a fraction of half. The two sides of the widest point are
  // scaled separately, so d runs from -1 at the tail root through 0 at u = 0.58 to 1 at the nose.
  // The ellipse alone would close to nothing at u = 0; the stem term holds it at 0.28 * 1.6 =
  // 0.448 there and fades to 0 at the nose.
  static float Shape(float u) {
    constexpr float kWidest = 0.58f, kStem = 0.28f;
    const float d = u < kWidest ? (u - kWidest) / kWidest : (u - kWidest) / (1 - kWidest);
    const float ellipse = std::sqrt(std::max(0.0f, 1 - d * d));
    return std::max(ellipse, kStem * (1 - u) * (1 - u) * 1.6f);
  }
};

// The tail takes its share out of the total length. A 1 m fish with a forked tail has its root at
// -0.5 + 0.22 = -0.28 and its nose at 0.5; a ribbon tail moves the root back to -0.38 and leaves a
// longer body.
Profile ProfileOf(const SpeciesLook& look) {
  const float tail = look.tail == TailShape::Ribbon ? 0.12f : 0.22f;
  return {-look.length / 2 + tail * look.length, look.length / 2, look.height / 2};
}

void AddTail(MeshBuilder& m, const SpeciesLook& look, const Profile& p) {
  // tl is the tail's share of the length, so root - tl is the rear end of the nominal length at
  // -length / 2. hr is half the height of the stem, which makes the tail start as thick as the
  // body ends.
  const float root = p.tailRoot, tl = p.tailRoot - (-look.length / 2), hr = std::max(p.Top(0.0f), look.height * 0.08f);
  const float span = look.height * 0.5f;
  const Color c = look.fin, dark = Shade(look.fin, 0.8f);
  switch (look.tail) {
    case TailShape::Fork:
      m.Triangle({root, hr}, {root - tl, span}, {root - tl * 0.5f, 0}, c);
      m.Triangle({root, hr}, {root - tl * 0.5f, 0}, {root, -hr}, dark);
      m.Triangle({root, -hr}, {root - tl * 0.5f, 0}, {root - tl, -span}, c);
      break;
    case TailShape::Lunate:
      m.Convex({{root, hr},
                {root - tl * 1.1f, span * 1.15f},
                {root - tl * 0.45f, span * 0.2f},
                {root - tl * 0.4f, 0},
                {root - tl * 0.45f, -span * 0.2f},
                {root - tl * 1.1f, -span * 1.15f},
                {root, -hr}},
               c);
      break;
    case TailShape::Round:
    case TailShape::Fan: {
      const bool fan = look.tail == TailShape::Fan;
      std::vector<Vector2> arc;
      const int n = fan ? 9 : 7;
      // The arc is centred on 180 degrees, straight back. Round runs from 120 to 240 degrees in 20
      // degree steps, Fan from 105 to 255 in steps of 18.75.
      const float reach = fan ? 75.0f : 60.0f, radius = tl * (fan ? 1.15f : 1.0f);
      for (int i = 0; i < n; ++i) {
        const float a = (180.0f - reach + 2 * reach * static_cast<float>(i) / static_cast<float>(n - 1)) * kPi / 180.0f;
        // Every second point of a fan is pulled in to 82 percent, which scallops its edge.
        const float r = radius * (fan && i % 2 == 1 ? 0.82f : 1.0f);
        // The factor span / tl stretches the arc to the body's depth whatever the tail's length.
        // It divides by tl, so the look needs a length above zero.
        arc.emplace_back(root + r * std::cos(a), r * std::sin(a) * (span / tl));
      }
      m.Fan({root + tl * 0.1f, 0}, arc, dark, c);
      break;
    }
    case TailShape::Ribbon: {
      // A long whip that waves once along its length.
      std::vector<Vector2> whip;
      for (int i = 0; i <= 6; ++i) {
        const float t = static_cast<float>(i) / 6.0f;
        // The sideways offset covers three quarters of a sine wave: it peaks at i = 2, crosses the
        // midline at i = 4 and ends at its lowest at i = 6. The whip reaches 2.2 * 0.12 = 0.264 of
        // the length behind the root.
        whip.emplace_back(root - tl * 2.2f * t, std::sin(t * kPi * 1.5f) * look.height * 0.12f);
      }
      m.Strip(whip, hr * 1.6f, look.height * 0.02f, c, dark);
      break;
    }
  }
}

void AddFins(MeshBuilder& m, const SpeciesLook& look, const Profile& p) {
  const Color c = look.fin, dark = Shade(look.fin, 0.75f);
  const float h = look.height;
  // Fin roots sit at 90 percent of the outline, inside the body, so no gap shows where the
  // straight fin edge meets the curved back.
  auto top = [&](float u) { return Vector2(p.X(u), p.Top(u) * 0.9f); };
  auto bottom = [&](float u) { return Vector2(p.X(u), p.Bottom(u) * 0.9f); };
  switch (look.fins) {
    case FinShape::Small:
      m.Triangle(top(0.42f), top(0.62f), top(0.46f) + Vector2(0, h * 0.28f), c);
      m.Triangle(bottom(0.55f), bottom(0.68f), bottom(0.55f) + Vector2(-h * 0.1f, -h * 0.18f), dark);
      break;
    case FinShape::Tall:
      m.Triangle(top(0.3f), top(0.7f), top(0.42f) + Vector2(-h * 0.2f, h * 0.6f), c);
      m.Triangle(bottom(0.3f), bottom(0.55f), bottom(0.35f) + Vector2(-h * 0.15f, -h * 0.4f), dark);
      break;
    case FinShape::Spiny: {
      std::vector<Vector2> crown = {top(0.22f)};
      for (int i = 0; i < 5; ++i) {
        const float u = 0.25f + 0.1f * static_cast<float>(i);
        // Even points rise 0.45 of the depth and odd ones 0.25, giving a jagged edge.
        crown.push_back(top(u) + Vector2(-h * 0.05f, h * (i % 2 == 0 ? 0.45f : 0.25f)));
      }
      crown.push_back(top(0.72f));
      // Each inner point forms a triangle with its two neighbours, so the loop stops one short of
      // the last point. Seven crown points give five triangles.
      for (size_t i = 1; i + 1 < crown.size(); ++i) m.Triangle(crown[i - 1], crown[i + 1], crown[i], i % 2 ? c : dark);
      m.Triangle(bottom(0.3f), bottom(0.5f), bottom(0.35f) + Vector2(-h * 0.1f, -h * 0.3f), dark);
      break;
    }
    case FinShape::Wings: {
      // The ray seen turning: one great wing above the body, one below, and horns at the head.
      m.Convex({top(0.25f), top(0.75f), Vector2(p.X(0.4f), h * 2.6f), Vector2(p.X(0.3f), h * 2.2f)}, c);
      m.Convex({bottom(0.25f), Vector2(p.X(0.3f), -h * 2.2f), Vector2(p.X(0.4f), -h * 2.6f), bottom(0.75f)}, dark);
      m.Triangle(top(0.92f), top(0.99f), Vector2(p.X(1.0f) + h * 0.35f, h * 0.55f), dark);
      m.Triangle(bottom(0.92f), Vector2(p.X(1.0f) + h * 0.35f, -h * 0.5f), bottom(0.99f), dark);
      break;
    }
    case FinShape::Crest: {
      // A red crest the length of the back, rising to a plume over the head.
      for (int i = 0; i < 12; ++i) {
        const float u0 = 0.04f + 0.075f * static_cast<float>(i), u1 = u0 + 0.075f;
        // Only the last wedge passes the limit, with u1 = 0.94; the one before it ends at 0.865.
        // Changing the step or the count moves the plume.
        const float rise = u1 > 0.88f ? h * 1.3f : h * 0.35f;
        m.Triangle(top(u0), top(u1), top(u1) + Vector2(-h * 0.1f, rise), i % 2 ? c : dark);
      }
      break;
    }
  }
}

void AddBody(MeshBuilder& m, const SpeciesLook& look, const Profile& p) {
  constexpr int kStations = 12;
  const Color mid = Color::Lerp(look.body, look.belly, 0.45f);
  // No station has been placed yet while these are -1. Later they hold the previous station's
  // vertex indices, so neighbouring segments share vertices and the colours blend smoothly between
  // back, flank and belly.
  int prevTop = -1, prevMid = -1, prevBottom = -1;
  for (int i = 0; i <= kStations; ++i) {
    const float u = static_cast<float>(i) / kStations;
    const float x = p.X(u);
    // A lighter flank catches the light; the back stays dark.
    const int t = m.Vertex(Vector2(x, p.Top(u)), Shade(look.body, 0.85f));
    const int c = m.Vertex(Vector2(x, p.Top(u) * 0.15f), mid);
    const int b = m.Vertex(Vector2(x, p.Bottom(u)), look.belly);
    if (prevTop >= 0) {
      m.Quad(prevTop, prevMid, c, t);
      m.Quad(prevMid, prevBottom, b, c);
    }
    prevTop = t;
    prevMid = c;
    prevBottom = b;
  }
  // The pectoral fin on the flank, behind the gill.
  const float h = look.height;
  // The great wings take the place of a pectoral fin.
  if (look.fins != FinShape::Wings) {
    const Vector2 base(p.X(0.72f), -h * 0.05f);
    m.Triangle(base, base + Vector2(0, -h * 0.14f), base + Vector2(-h * 0.45f, -h * 0.12f), Shade(look.fin, 0.9f));
  }
  // The gill's curve.
  m.Strip({{p.X(0.8f), p.Top(0.8f) * 0.7f}, {p.X(0.77f), 0}, {p.X(0.8f), p.Bottom(0.8f) * 0.7f}}, h * 0.03f, h * 0.03f,
          Shade(look.body, 0.6f), Shade(look.belly, 0.7f));
}

void AddPattern(MeshBuilder& m, const SpeciesLook& look, const Profile& p) {
  const int n = look.marks;
  // Also keeps the divisions by n below from meeting zero.
  if (n <= 0) return;
  const float h = look.height, L = p.nose - p.tailRoot;
  switch (look.pattern) {
    case PatternKind::Plain: break;
    case PatternKind::Stripes:
      // Thin slanted bars over the back and upper flank.
      for (int i = 0; i < n; ++i) {
        // Adding 0.5 centres each bar in its share of the range: three marks fall at about u =
        // 0.26, 0.48 and 0.69.
        const float u = 0.15f + 0.65f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        const float w = L * 0.025f, x = p.X(u);
        m.Convex({{x - w, -h * 0.08f},
                  {x + w, -h * 0.08f},
                  {x + w - h * 0.08f, p.Top(u) * 0.92f},
                  {x - w - h * 0.08f, p.Top(u) * 0.92f}},
                 look.mark);
      }
      break;
    case PatternKind::Bands:
      // Broad bands from back to belly, following the body's depth.
      for (int i = 0; i < n; ++i) {
        const float u = 0.2f + 0.6f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        const float du = 0.045f;
        // Each edge takes its height from the outline at its own u, and 0.92 keeps the corners
        // inside the body. A band is 0.09 wide in u and the centres lie 0.6 / n apart, so bands
        // overlap from seven marks on.
        m.Convex({{p.X(u - du), p.Bottom(u - du) * 0.92f},
                  {p.X(u + du), p.Bottom(u + du) * 0.92f},
                  {p.X(u + du), p.Top(u + du) * 0.92f},
                  {p.X(u - du), p.Top(u - du) * 0.92f}},
                 look.mark);
      }
      break;
    case PatternKind::Spots:
      for (int i = 0; i < n; ++i) {
        const float u = 0.18f + 0.6f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        // The spots cycle through three heights, two above the midline and one below, so they
        // don't line up in a row.
        const float level = (i % 3 == 0) ? 0.55f : (i % 3 == 1 ? 0.15f : -0.35f);
        // Bottom is negative, so negating it leaves the sign to level. At the widest point of a
        // fish 0.3 m deep, level 0.55 gives 0.15 * 0.55 = 0.0825 and level -0.35 gives 0.135 *
        // -0.35, about -0.047.
        const float y = level > 0 ? p.Top(u) * level : -p.Bottom(u) * level;
        // The minimum radius takes over on fish less than 0.2 m deep, where a proportional spot
        // would be tiny.
        m.Disc({p.X(u), y}, std::max(h * 0.06f, 0.012f), 6, look.mark);
      }
      break;
  }
}

void AddFeature(MeshBuilder& m, const SpeciesLook& look, const Profile& p) {
  // L is the whole length here, tail included, unlike the body length of the same name in
  // AddPattern.
  const float h = look.height, L = look.length;
  switch (look.feature) {
    case Feature::None: break;
    case Feature::Bill:
      // The bill starts slightly inside the head to hide the joint and adds 0.38 of the length in
      // front of the nose: a 1 m fish reaches x = 0.88.
      m.Triangle({p.nose - L * 0.02f, h * 0.12f}, {p.nose - L * 0.02f, -h * 0.02f}, {p.nose + L * 0.38f, h * 0.04f},
                 Shade(look.fin, 0.9f));
      break;
    case Feature::Lure: {
      const Vector2 root(p.X(0.9f), p.Top(0.9f) * 0.95f);
      const Vector2 bulb = root + Vector2(h * 0.45f, h * 0.55f);
      m.Strip({root, root + Vector2(h * 0.1f, h * 0.45f), root + Vector2(h * 0.3f, h * 0.62f), bulb}, h * 0.05f,
              h * 0.03f, look.fin, look.fin);
      // The lure glows brighter than its own light allows: the bulb's colour runs over white.
      m.Ellipse(bulb, h * 0.11f, h * 0.11f, 8, Color(2.2f, 2.1f, 1.2f, 1), look.mark);
      // Needle teeth along the jaw.
      for (int i = 0; i < 4; ++i) {
        const float x = p.nose - h * (0.06f + 0.09f * static_cast<float>(i));
        m.Triangle({x, -h * 0.02f}, {x - h * 0.04f, -h * 0.02f}, {x - h * 0.02f, h * 0.09f},
                   Color(0.92f, 0.9f, 0.85f, 1));
      }
      break;
    }
    case Feature::Spines:
      // Long venomous rays over the back and from the breast.
      for (int i = 0; i < 6; ++i) {
        const float u = 0.3f + 0.08f * static_cast<float>(i);
        const Vector2 base(p.X(u), p.Top(u) * 0.9f);
        m.Strip({base, base + Vector2(-h * 0.25f, h * 0.9f)}, h * 0.04f, h * 0.01f, look.fin, look.mark);
      }
      for (int i = 0; i < 4; ++i) {
        const Vector2 base(p.X(0.7f), -h * 0.1f);
        // The breast rays point at 200, 225, 250 and 275 degrees, fanning from backwards to almost
        // straight down.
        const float a = (200.0f + 25.0f * static_cast<float>(i)) * kPi / 180.0f;
        m.Strip({base, base + Vector2(std::cos(a), std::sin(a)) * h * 0.9f}, h * 0.05f, h * 0.01f, look.fin, look.mark);
      }
      break;
  }
}

void AddEye(MeshBuilder& m, const SpeciesLook& look, const Profile& p) {
  const float h = look.height;
  // The eye sits further back on a lure fish, away from the rod's root at u = 0.9.
  const float u = look.feature == Feature::Lure ? 0.8f : 0.86f;
  const Vector2 at(p.X(u), p.Top(u) * 0.35f);
  // The minimum keeps the eye readable on fish less than 0.22 m deep.
  const float r = std::max(h * 0.1f, 0.022f);
  m.Disc(at, r, 8, Color(0.96f, 0.96f, 0.92f, 1));
  // The pupil is shifted towards the nose but stays inside the white, reaching 0.15 + 0.58 = 0.73
  // of its radius.
  m.Disc(at + Vector2(r * 0.15f, 0), r * 0.58f, 8, Color(0.04f, 0.04f, 0.06f, 1));
  m.Disc(at + Vector2(r * 0.35f, r * 0.3f), r * 0.18f, 5, Color(1, 1, 1, 1));
}

// The mutex guards both the map and the school mesh; hold it for any access to either.
struct Cache {
  std::mutex mutex;
  std::map<int, std::shared_ptr<Mesh>> bySpecies;
  std::shared_ptr<Mesh> school;
};

Cache& TheCache() {
  // Created on the first call, which C++ makes thread-safe for a local static.
  static Cache cache;
  return cache;
}

}  // namespace

std::shared_ptr<Mesh> Build(const SpeciesLook& look, const std::string& name) {
  MeshBuilder m;
  const Profile p = ProfileOf(look);
  // The parts go in from background to foreground, with tail and fins before the body that
  // overlaps their roots, then markings, and the eye last. They are all given as flat points
  // without depth, so this order is the only layering set here.
  AddTail(m, look, p);
  AddFins(m, look, p);
  AddBody(m, look, p);
  AddPattern(m, look, p);
  AddFeature(m, look, p);
  AddEye(m, look, p);
  return m.Finish(name);
}

Vector2 MouthOf(const SpeciesLook& look) {
  const Profile p = ProfileOf(look);
  // Uses the same profile as the mesh, so the point follows any change to the outline. It stays at
  // the nose even when a bill reaches further.
  return {p.nose, p.Top(0.97f) * 0.1f};
}

std::shared_ptr<Mesh> ForSpecies(const SpeciesEntry& species) {
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  // The species number alone is the key: a changed look under a known number still returns the old
  // mesh until ClearCache runs.
  auto& slot = cache.bySpecies[species.number];
  // Building under the lock makes a second caller wait rather than build a duplicate. The mutex is
  // not recursive, so nothing called from Build may come back to the cache.
  if (!slot) slot = Build(species.look, species.name);
  return slot;
}

std::shared_ptr<Mesh> SchoolFish() {
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  if (cache.school) return cache.school;
  // A spindle along z (nose at +z) with a fin at the tail, seen well from every side.
  MeshBuilder m;
  const Color back(0.55f, 0.66f, 0.78f, 1), belly(0.9f, 0.94f, 0.97f, 1);
  const int nose = m.Vertex(Vector3(0, 0, 0.16f), belly), tail = m.Vertex(Vector3(0, 0, -0.12f), back);
  const int up = m.Vertex(Vector3(0, 0.04f, 0), back), down = m.Vertex(Vector3(0, -0.035f, 0), belly);
  const int left = m.Vertex(Vector3(-0.03f, 0, 0.01f), belly), right = m.Vertex(Vector3(0.03f, 0, 0.01f), belly);
  // Four triangles on each side close the spindle around its six points.
  for (int side : {left, right}) {
    m.Tri(nose, up, side);
    m.Tri(nose, side, down);
    m.Tri(tail, side, up);
    m.Tri(tail, down, side);
  }
  const int finTop = m.Vertex(Vector3(0, 0.05f, -0.2f), back), finBottom = m.Vertex(Vector3(0, -0.05f, -0.2f), back);
  m.Tri(tail, finTop, finBottom);
  cache.school = m.Finish("SchoolFish");
  return cache.school;
}

void ClearCache() {
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  // Drops only the cache's references; a mesh that a caller still holds lives on until its last
  // shared pointer goes.
  cache.bySpecies.clear();
  cache.school.reset();
}

}  // namespace deepcast::FishMeshes
