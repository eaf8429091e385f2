/*
 * Builds the meshes from hard-coded outlines, sizes and colours. Each mesh function fills its own
 * MeshBuilder with coloured shapes and returns what Finish makes of it under a name, so calls
 * share no state and the same arguments give the same mesh. Details are added after the parts they
 * sit on, so keep that order when inserting shapes. Rock and Weed vary through Wobble, which
 * depends only on its arguments. Rod alone goes on working after Finish, because its blend shapes
 * need the finished vertices.
 */
#include "content/WorldMeshes.h"

#include <cmath>
#include <vector>

#include "content/MeshBuilder.h"

namespace deepcast::WorldMeshes {
namespace {

constexpr float kPi = MeshBuilder::kPi;

Color Rgb(float r, float g, float b) { return Color(r, g, b, 1); }
// Factors above 1 lighten and nothing is clamped here: the bollard's 1.3 takes a red of 0.33 to
// 0.429. Alpha is kept.
Color Shade(const Color& c, float f) { return Color(c.r * f, c.g * f, c.b * f, c.a); }

// A small deterministic wobble so no two rocks or weeds look alike.
float Wobble(unsigned seed, int i) {
  // Unsigned arithmetic wraps on overflow by definition, so large seeds are fine and a given pair
  // always hashes to the same value.
  unsigned x = seed * 2654435761u + static_cast<unsigned>(i) * 40503u;
  x ^= x >> 13;
  x *= 0x5bd1e995u;
  x ^= x >> 15;
  // The remainder is 0 to 999, so the result runs from 0 to 0.999 and never reaches 1.
  return static_cast<float>(x % 1000u) / 1000.0f;
}

}  // namespace

std::shared_ptr<Mesh> Pier() {
  MeshBuilder m;
  const Color post = Rgb(0.33f, 0.22f, 0.13f), plank = Rgb(0.62f, 0.45f, 0.27f), edge = Rgb(0.45f, 0.31f, 0.18f);
  // The posts stand 1.8 apart, which is also the length of a brace, so each brace ends on the next
  // post. Their tops at 0.75 reach 0.03 into the deck, which starts at 0.72, leaving no gap.
  for (float x : {-8.7f, -6.9f, -5.1f, -3.3f}) m.Rect({x - 0.15f, -5.0f}, {x + 0.15f, 0.75f}, Shade(post, 0.6f), post);
  // Cross braces between the posts, above the water line.
  for (float x : {-8.7f, -5.1f}) m.Strip({{x, 0.1f}, {x + 1.8f, 0.65f}}, 0.1f, 0.1f, edge, edge);
  m.Rect({-9.1f, 0.72f}, {-2.9f, 1.0f}, edge, plank);
  for (int i = 0; i < 12; ++i) {
    // Dark seams between the planks, one every 0.52; i = 0 puts the first at x = -8.63 to -8.59.
    const float x = -9.1f + 0.52f * static_cast<float>(i);
    m.Rect({x + 0.47f, 0.74f}, {x + 0.51f, 1.0f}, Shade(edge, 0.8f), Shade(edge, 0.8f));
  }
  // A bollard and a coil of rope on the deck.
  m.Rect({-3.6f, 1.0f}, {-3.3f, 1.35f}, post, Shade(post, 1.3f));
  m.Ellipse({-7.8f, 1.08f}, 0.35f, 0.1f, 10, Rgb(0.82f, 0.74f, 0.55f), Rgb(0.65f, 0.55f, 0.38f));
  return m.Finish("Pier");
}

std::shared_ptr<Mesh> Angler() {
  // Drawn in the (z, y) plane: local z is "forward", towards the sea once turned.
  MeshBuilder m;
  const Color skin = Rgb(0.93f, 0.74f, 0.58f), coat = Rgb(0.95f, 0.73f, 0.16f), trousers = Rgb(0.2f, 0.28f, 0.45f);
  const Color boot = Rgb(0.16f, 0.12f, 0.1f), hat = Rgb(0.85f, 0.62f, 0.1f);
  // Fills an outline given as (z, y) points as triangles that all start at its first point, so n
  // points give n - 2 triangles. The outline must be convex, or triangles would spill over its
  // edge. Fewer than three points add nothing.
  auto side = [&](std::vector<Vector2> outline, const Color& c) {
    if (outline.size() < 3) return;
    // The outline's x goes into local z and x stays 0, which is what makes the figure face +z.
    const int first = m.Vertex(Vector3(0, outline[0].y, outline[0].x), c);
    int prev = m.Vertex(Vector3(0, outline[1].y, outline[1].x), c);
    for (size_t i = 2; i < outline.size(); ++i) {
      const int next = m.Vertex(Vector3(0, outline[i].y, outline[i].x), c);
      m.Tri(first, prev, next);
      prev = next;
    }
  };
  side({{-0.18f, 0}, {0.22f, 0}, {0.2f, 0.12f}, {-0.18f, 0.12f}}, boot);
  // Each part starts a little below the top of the one before, here 0.1 against the boot's 0.12,
  // so no gap shows between them.
  side({{-0.16f, 0.1f}, {0.12f, 0.1f}, {0.14f, 0.85f}, {-0.14f, 0.85f}}, trousers);
  side({{-0.2f, 0.8f}, {0.18f, 0.8f}, {0.2f, 1.5f}, {-0.18f, 1.52f}}, coat);
  // The arms reach forward to the rod.
  side({{0.0f, 1.38f}, {0.05f, 1.46f}, {0.45f, 1.32f}, {0.42f, 1.22f}}, Shade(coat, 0.85f));
  side({{0.4f, 1.2f}, {0.52f, 1.22f}, {0.52f, 1.34f}, {0.4f, 1.34f}}, skin);
  std::vector<Vector2> head;
  for (int i = 0; i < 10; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / 10.0f;
    // Ten points around (0.02, 1.68), starting at the nose side with (0.17, 1.68). The hat brim
    // starts at 1.8 and so covers the top of the head.
    head.emplace_back(0.02f + 0.15f * std::cos(a), 1.68f + 0.16f * std::sin(a));
  }
  side(head, skin);
  side({{0.1f, 1.7f}, {0.14f, 1.7f}, {0.14f, 1.74f}, {0.1f, 1.74f}}, Rgb(0.1f, 0.1f, 0.12f));  // the eye
  side({{-0.24f, 1.8f}, {0.3f, 1.8f}, {0.26f, 1.85f}, {-0.2f, 1.86f}}, hat);
  side({{-0.13f, 1.85f}, {0.15f, 1.85f}, {0.1f, 1.98f}, {-0.1f, 1.98f}}, hat);
  return m.Finish("Angler");
}

std::shared_ptr<Mesh> Rod(const Vector2& tip) {
  MeshBuilder m;
  constexpr int kSegments = 8;
  const Color butt = Rgb(0.2f, 0.14f, 0.1f), shaft = Rgb(0.78f, 0.22f, 0.16f);
  // The tip must not lie at the origin, because this length is a divisor here and in the bend
  // below.
  const float length = std::sqrt(tip.x * tip.x + tip.y * tip.y);
  // A quarter turn to the left of the rod: for a rod along (1, 0), side is (0, 1).
  const Vector2 along = tip / length, side(-along.y, along.x);
  std::vector<int> left, right;
  for (int i = 0; i <= kSegments; ++i) {
    const float t = static_cast<float>(i) / kSegments;
    // Half the rod's width, narrowing evenly from 0.072 at the hands to 0.012 at the tip.
    const float w = 0.06f * (1 - t) + 0.012f;
    // With eight segments only points 0 and 1 (t = 0 and 0.125) get the grip colour; point 2 has t
    // = 0.25 exactly and is already shaft.
    const Color c = t < 0.25f ? butt : shaft;
    left.push_back(m.Vertex(tip * t + side * w, c));
    right.push_back(m.Vertex(tip * t - side * w, c));
    if (i > 0) m.Quad(left[i - 1], right[i - 1], right[i], left[i]);
  }
  // The reel below the grip.
  const Vector2 reel = tip * 0.15f - side * 0.1f;
  // Taken before the disc is added, so it marks where the rod's vertices end and the reel's begin.
  // Shapes added above this line bend with the rod, shapes added below stay rigid.
  const int reelFirst = m.vertexCount();
  m.Disc(reel, 0.09f, 8, Rgb(0.7f, 0.72f, 0.75f));
  auto mesh = m.Finish("Rod");
  const size_t n = mesh->vertices.size();
  // Shape 1 bends the rod: each point drops by the square of its distance along it.
  std::vector<Vector3> straight(n), bent(n);
  for (size_t i = 0; i < static_cast<size_t>(reelFirst); ++i) {
    const Vector3& v = mesh->vertices[i];
    // Projects the vertex onto the rod: 0 at the hands, 1 at the tip. The sideways half-width
    // drops out, being perpendicular, so both edges of a pair move together and the rod keeps its
    // width.
    const float t = (v.x * along.x + v.y * along.y) / length;
    // Halfway along, the offset is (0.0625, -0.325); at the tip it is (0.25, -1.3). The amounts do
    // not scale with the rod's length.
    bent[i] = Vector3(0.25f * t * t, -1.3f * t * t, 0);
  }
  // The order of these two calls gives the shapes their indices, 0 and then 1.
  mesh->AddBlendShape("Straight", straight);
  mesh->AddBlendShape("Bent", bent);
  return mesh;
}

std::shared_ptr<Mesh> Hook() {
  MeshBuilder m;
  const Color steel = Rgb(0.78f, 0.8f, 0.84f), lead = Rgb(0.35f, 0.37f, 0.42f), bob = Rgb(0.92f, 0.2f, 0.15f);
  m.Ellipse({0, 0.28f}, 0.09f, 0.14f, 8, Shade(lead, 1.2f), lead);
  m.Strip({{0, 0.15f}, {0, -0.2f}, {0.04f, -0.32f}, {0.14f, -0.3f}, {0.17f, -0.18f}}, 0.035f, 0.02f, steel, steel);
  // The barb. One of its edges passes through the last point of the strip, (0.17, -0.18), so the
  // two join.
  m.Triangle({0.15f, -0.2f}, {0.2f, -0.15f}, {0.12f, -0.12f}, steel);
  m.Ellipse({0, 0.5f}, 0.07f, 0.07f, 8, Rgb(1, 1, 1), bob);
  return m.Finish("Hook");
}

std::shared_ptr<Mesh> Chest(const ChestEntry& chest) {
  MeshBuilder m;
  const Color wood = chest.wood, trim = chest.trim;
  m.Rect({-0.45f, -0.3f}, {0.45f, 0.12f}, Shade(wood, 0.7f), wood);
  // The curved lid.
  std::vector<Vector2> lid = {{-0.47f, 0.12f}};
  for (int i = 0; i <= 6; ++i) {
    const float a = kPi * static_cast<float>(i) / 6.0f;
    // The minus sign runs the arc from left to right: i = 0 falls on the corner already in the
    // list, i = 3 on the top at (0, 0.32) and i = 6 on the right corner.
    lid.emplace_back(-0.47f * std::cos(a), 0.12f + 0.2f * std::sin(a));
  }
  m.Fan({0, 0.16f}, lid, Shade(wood, 1.15f), wood);
  for (float x : {-0.35f, 0.35f}) m.Rect({x - 0.04f, -0.3f}, {x + 0.04f, 0.3f}, Shade(trim, 0.8f), trim);
  // Covers the seam at y = 0.12 where the lid meets the box.
  m.Rect({-0.47f, 0.1f}, {0.47f, 0.15f}, Shade(trim, 0.8f), trim);
  m.Rect({-0.08f, -0.02f}, {0.08f, 0.14f}, trim, trim);
  m.Disc({0, 0.07f}, 0.025f, 6, Rgb(0.08f, 0.06f, 0.04f));
  return m.Finish(chest.name);
}

std::shared_ptr<Mesh> Turtle(const MoverEntry& mover) {
  MeshBuilder m;
  const Color shell = mover.shell, skin = mover.skin;
  m.Triangle({-0.25f, -0.05f}, {-0.05f, -0.08f}, {-0.35f, -0.28f}, Shade(skin, 0.85f));  // hind flipper
  m.Triangle({0.1f, -0.06f}, {0.32f, -0.05f}, {0.05f, -0.4f}, skin);                     // front flipper
  m.Ellipse({0.52f, 0.02f}, 0.13f, 0.09f, 8, skin, Shade(skin, 0.9f));                   // head
  m.Disc({0.58f, 0.05f}, 0.02f, 5, Rgb(0.05f, 0.05f, 0.05f));
  std::vector<Vector2> dome = {{-0.45f, -0.05f}};
  for (int i = 0; i <= 8; ++i) {
    const float a = kPi * static_cast<float>(i) / 8.0f;
    // Half an ellipse from the tail to the head end, highest at i = 4 with (0, 0.25).
    dome.emplace_back(-0.45f * std::cos(a), -0.05f + 0.3f * std::sin(a));
  }
  m.Fan({0, 0.05f}, dome, Shade(shell, 1.25f), Shade(shell, 0.8f));
  for (float x : {-0.22f, 0.0f, 0.22f}) m.Disc({x, 0.08f}, 0.06f, 6, Shade(shell, 0.65f));
  // Runs along the flat underside of the dome at y = -0.05 and hides the roots of the flippers.
  m.Rect({-0.44f, -0.1f}, {0.44f, -0.04f}, Shade(skin, 0.9f), Shade(skin, 0.9f));
  return m.Finish(mover.name);
}

std::shared_ptr<Mesh> Rock(const Vector2& size, unsigned seed) {
  MeshBuilder m;
  std::vector<Vector2> outline;
  constexpr int kCorners = 9;
  for (int i = 0; i < kCorners; ++i) {
    const float a = kPi * 2 * static_cast<float>(i) / kCorners;
    // Between 0.75 and just under 1, so the corners never leave the ellipse that fits in size.
    // With size (2, 1) and a wobble of 0.5, corner 0 lies at (0.875, 0).
    const float r = 0.75f + 0.25f * Wobble(seed, i);
    outline.emplace_back(0.5f * size.x * r * std::cos(a), 0.5f * size.y * r * std::sin(a));
  }
  const Color dark(0.22f, 0.24f, 0.27f, 1), light(0.45f, 0.47f, 0.5f, 1);
  // The light hub sits up and to the left of the middle, so the rock looks lit from there.
  m.Fan({-0.1f * size.x, 0.15f * size.y}, outline, light, dark);
  return m.Finish("Rock");
}

std::shared_ptr<Mesh> Weed(const Vector2& size, unsigned seed) {
  MeshBuilder m;
  for (int blade = 0; blade < 3; ++blade) {
    std::vector<Vector2> stem;
    // Sideways shift of the blade's top, from -size.x to just under +size.x. size.x is therefore a
    // scale and not a limit on the weed's width.
    const float lean = (Wobble(seed, blade) - 0.5f) * size.x * 2;
    // Between 70 and just under 100 percent of size.y. The index offset of 7 keeps the height from
    // reusing a number that set a blade's lean.
    const float tall = size.y * (0.7f + 0.3f * Wobble(seed, blade + 7));
    for (int i = 0; i <= 6; ++i) {
      const float t = static_cast<float>(i) / 6.0f;
      // The blade number shifts the phase of the wave, so the three blades sway differently and
      // their roots stand slightly apart.
      stem.emplace_back(lean * t + std::sin(t * kPi * 2 + static_cast<float>(blade)) * size.x * 0.3f,
                        -size.y / 2 + tall * t);
    }
    m.Strip(stem, size.x * 0.5f, size.x * 0.12f, Color(0.1f, 0.35f, 0.18f, 1), Color(0.35f, 0.7f, 0.3f, 1));
  }
  return m.Finish("Weed");
}

std::shared_ptr<Mesh> Jellyfish(const Color& color) {
  MeshBuilder m;
  // Only the red, green and blue of the argument count; the alphas are fixed here so that the body
  // is see-through.
  const Color rim(color.r, color.g, color.b, 0.55f), core(color.r * 1.1f, color.g * 1.1f, color.b * 1.1f, 0.7f);
  for (int i = 0; i < 5; ++i) {
    const float x = -0.32f + 0.16f * static_cast<float>(i);
    std::vector<Vector2> tentacle;
    for (int k = 0; k <= 5; ++k) {
      const float t = static_cast<float>(k) / 5.0f;
      // Each tentacle starts its wave one radian further on than its neighbour, so they do not
      // move in step. They hang from y = 0 to -0.9.
      tentacle.emplace_back(x + std::sin(t * kPi * 2 + static_cast<float>(i)) * 0.06f, -t * 0.9f);
    }
    m.Strip(tentacle, 0.04f, 0.01f, rim, Color(color.r, color.g, color.b, 0.2f));
  }
  std::vector<Vector2> bell = {{-0.45f, 0}};
  for (int i = 0; i <= 8; ++i) {
    const float a = kPi * static_cast<float>(i) / 8.0f;
    // Left to right over the top at (0, 0.42), which i = 4 reaches.
    bell.emplace_back(-0.45f * std::cos(a), 0.42f * std::sin(a));
  }
  m.Fan({0, 0.12f}, bell, core, rim);
  return m.Finish("Jellyfish");
}

std::shared_ptr<Mesh> Quad(const Vector2& size, const Color& color) {
  MeshBuilder m;
  m.Rect(size * -0.5f, size * 0.5f, color, color);
  return m.Finish("Quad");
}

}  // namespace deepcast::WorldMeshes
