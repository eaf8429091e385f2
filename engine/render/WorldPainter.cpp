/*
 * Projects meshes onto the screen and adds them to a DrawBatch, coloured by material and lights,
 * with helpers that sprites and lines share. Begin has to run first, since projection and lighting
 * read the view and lights it sets up. ProjectMesh checks and blends a mesh, then Project leaves
 * view points, screen points, their bounds and anyBehind_ in members. MeshShape and MeshOutline
 * turn those into vertices, and MeshTriangles adds the indices. The next projection overwrites
 * these members, so one object must be finished before another is started.
 */
#include "engine/render/WorldPainter.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawSystem.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace deepcast {

// Emission adds to the light before the colour is multiplied, so a black channel stays black: red
// 0.5 under light 0.6 with emission 0.4 gives 0.5. Alpha is left alone.
Color WorldPainter::Tinted(const Color& c, const Color& light, float emission) {
  return {c.r * (light.r + emission), c.g * (light.g + emission), c.b * (light.b + emission), c.a};
}

Color MainColorOf(const Renderer& renderer) {
  const auto material = renderer.sharedMaterial();
  if (!material) return Color::white();
  const auto& colors = material->colors();
  auto it = colors.find(Material::kMainColor);
  return it == colors.end() ? Color::white() : it->second;
}

Color MaterialColorOf(const Renderer& renderer, const char* property) {
  const auto material = renderer.sharedMaterial();
  if (!material) return Color::clear();
  auto it = material->colors().find(property);
  return it == material->colors().end() ? Color::clear() : it->second;
}

float MaterialFloatOf(const Renderer& renderer, const char* property, float fallback) {
  const auto material = renderer.sharedMaterial();
  if (!material) return fallback;
  auto it = material->floats().find(property);
  return it == material->floats().end() ? fallback : it->second;
}

void WorldPainter::Begin(const Engine& engine, const Camera& camera) {
  // The view comes first because Gather is handed it.
  view_.Setup(camera);
  lighting_.Gather(engine, view_);
}

// A box that only touches an edge still counts as on screen.
bool WorldPainter::OffScreen(Vector2 lo, Vector2 hi) const {
  return hi.x < 0 || hi.y < 0 || lo.x > view_.width() || lo.y > view_.height();
}

void WorldPainter::Project(const std::vector<Vector3>& local, const Affine& toView) {
  const size_t n = local.size();
  viewPoints_.resize(n);
  // Resizing does not clear old entries, so a point behind the eye keeps a stale screen position
  // that no triangle may use.
  screen_.resize(n);
  anyBehind_ = false;
  // Starting inside out means that when no point lies in front, hi_ stays at minus infinity and
  // OffScreen reports true.
  lo_ = {Mathf::kInfinity, Mathf::kInfinity};
  hi_ = {-Mathf::kInfinity, -Mathf::kInfinity};
  for (size_t i = 0; i < n; ++i) {
    const Vector3 v = toView * local[i];
    viewPoints_[i] = v;
    if (!view_.InFront(v)) {
      anyBehind_ = true;
      continue;
    }
    const Vector2 s = view_.ToScreen(v);
    screen_[i] = s;
    lo_ = Vector2::Min(lo_, s);
    hi_ = Vector2::Max(hi_, s);
  }
}

bool WorldPainter::ProjectMesh(const Renderer& renderer, const Mesh& mesh, const std::vector<float>* weights) {
  const size_t n = mesh.vertices.size();
  if (n == 0 || mesh.triangles.size() < 3) return false;
  // Every index is checked before any is used, because MeshTriangles reads the point arrays
  // without checking.
  for (int index : mesh.triangles) {
    if (index < 0 || static_cast<size_t>(index) >= n) {
      // insert() reports true only for a new pointer, so a broken mesh is logged once and not
      // every frame.
      if (reported_.insert(&mesh).second) {
        Log::Error("[Draw] {}: mesh {} has triangle index {} outside its {} vertices; it is not drawn", renderer.name(),
                   mesh.name, index, n);
      }
      return false;
    }
  }
  const std::vector<Vector3>* local = &mesh.vertices;
  if (weights && !weights->empty()) {
    blended_.assign(mesh.vertices.begin(), mesh.vertices.end());
    // Surplus weights or surplus shapes are ignored.
    const int shapes = std::min(mesh.blendShapeCount(), static_cast<int>(weights->size()));
    for (int s = 0; s < shapes; ++s) {
      // Weights are percentages: 50 adds half of each delta.
      const float w = (*weights)[static_cast<size_t>(s)] / 100.0f;
      const BlendShape* shape = mesh.GetBlendShape(s);
      if (w == 0 || !shape) continue;
      // A shape with fewer deltas than the mesh has vertices leaves the remaining vertices
      // unmoved.
      const size_t count = std::min(n, shape->deltaVertices.size());
      for (size_t i = 0; i < count; ++i) blended_[i] += shape->deltaVertices[i] * w;
    }
    local = &blended_;
  }
  Project(*local, view_.worldToView() * Affine::FromTransform(renderer.transform()));
  return !OffScreen(lo_, hi_);
}

int WorldPainter::MeshTriangles(const Mesh& mesh, int first, DrawBatch& batch) const {
  const int before = batch.triangleCount();
  // Rounded down to whole triangles, so 7 indices give 6 and i + 2 stays in range.
  const size_t triangles = mesh.triangles.size() / 3 * 3;
  for (size_t i = 0; i < triangles; i += 3) {
    const int a = mesh.triangles[i], b = mesh.triangles[i + 1], c = mesh.triangles[i + 2];
    // Without a depth buffer a triangle crossing the eye's plane cannot be drawn sensibly.
    if (anyBehind_ &&
        (!view_.InFront(viewPoints_[static_cast<size_t>(a)]) || !view_.InFront(viewPoints_[static_cast<size_t>(b)]) ||
         !view_.InFront(viewPoints_[static_cast<size_t>(c)]))) {
      continue;
    }
    // Mesh indices start at 0, so they are shifted by the mesh's first vertex in the batch: index
    // 2 with first 40 becomes 42.
    batch.Triangle(first + a, first + b, first + c);
  }
  return batch.triangleCount() - before;
}

int WorldPainter::MeshShape(const Renderer& renderer, const Mesh& mesh, const std::vector<float>* weights,
                            DrawBatch& batch) {
  // Success also guarantees at least one vertex, which the reads of viewPoints_[0] below need.
  if (!ProjectMesh(renderer, mesh, weights)) return 0;
  const size_t n = mesh.vertices.size();
  const Color base = MainColorOf(renderer);
  const bool lit = MaterialFloatOf(renderer, DrawSystem::kUnlitProperty, 0) <= 0;
  const float emission = MaterialFloatOf(renderer, DrawSystem::kEmissionProperty, 0);
  const bool vertexColors = mesh.colors.size() == n;
  // Far from every lamp a mesh takes the constant term alone; no need to ask per vertex.
  Vector3 vlo = viewPoints_[0], vhi = viewPoints_[0];
  for (const Vector3& v : viewPoints_) {
    vlo = Vector3::Min(vlo, v);
    vhi = Vector3::Max(vhi, v);
  }
  // The lamps are tested against a sphere round the view-space box: a box of 2 by 4 by 4 has a
  // diagonal of 6, so the radius is 3.
  const bool perVertex = lit && lighting_.AnyLampNear((vlo + vhi) * 0.5f, (vhi - vlo).magnitude() * 0.5f);
  const Color constant = lit ? lighting_.constantTerm() : Color::white();
  const float glow = lit ? emission : 0.0f;

  const int first = batch.vertexCount();
  bool blended = false;
  for (size_t i = 0; i < n; ++i) {
    const Color c = (vertexColors ? mesh.colors[i] : Color::white()) * base;
    const Color light = perVertex ? lighting_.At(viewPoints_[i]) : constant;
    const Rgba8 rgba = Rgba8::From(Tinted(c, light, glow));
    blended = blended || DrawBatch::Translucent(rgba);
    // Vertices behind the eye are added too, as leaving them out would shift the indices of those
    // after them.
    batch.vertices.push_back({screen_[i].x, screen_[i].y, rgba});
  }
  batch.Begin(blended);
  return MeshTriangles(mesh, first, batch);
}

int WorldPainter::MeshOutline(const Renderer& renderer, const Mesh& mesh, const std::vector<float>* weights,
                              const Color& color, float widthPixels, DrawBatch& batch) {
  if (color.a <= 0 || widthPixels <= 0 || !ProjectMesh(renderer, mesh, weights)) return 0;
  // The silhouette grown outwards from its middle by the outline's width; the mesh itself is
  // drawn over it afterwards, so only the rim shows.
  const Vector2 middle = (lo_ + hi_) * 0.5f;
  const Rgba8 rgba = Rgba8::From(color);
  const int first = batch.vertexCount();
  for (const Vector2& p : screen_) {
    const Vector2 out = p - middle;
    const float length = out.magnitude();
    // A point 30 pixels from the middle with a width of 3 moves to 33. One almost on the middle
    // has no usable direction and stays, which also avoids dividing by zero.
    batch.Add(length > 1e-3f ? p + out * (widthPixels / length) : p, rgba);
  }
  batch.Begin(DrawBatch::Translucent(rgba));
  return MeshTriangles(mesh, first, batch);
}

}  // namespace deepcast
