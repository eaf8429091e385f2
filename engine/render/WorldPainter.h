#pragma once
// Turns the world's renderers into screen triangles for one camera: sprites as tinted shapes,
// meshes (and skinned meshes with their blend shapes) shaded by the lights, lines as strips with
// mitred joins, particles as small discs. Used by DrawSystem; keeps its scratch buffers between
// frames so drawing allocates nothing once it has warmed up.
#include <unordered_set>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/DrawBatch.h"
#include "engine/render/Lighting.h"
#include "engine/render/ViewProjection.h"

namespace deepcast {

class Camera;
class Engine;
class LineRenderer;
class Mesh;
class ParticleSystem;
class Renderer;
class SpriteRenderer;

class WorldPainter {
 public:
  void Begin(const Engine& engine, const Camera& camera);
  const ViewProjection& view() const { return view_; }
  const Lighting& lighting() const { return lighting_; }
  // Distance along the view, for sorting back to front.
  float DepthOf(const Vector3& world) const { return view_.ToView(world).z; }

  // Each returns the triangles it added (zero when the object is off screen or behind the eye).
  int Sprite(const SpriteRenderer& sprite, DrawBatch& batch);
  // `weights` are blend-shape weights (0..100) for a skinned mesh, or null.
  int MeshShape(const Renderer& renderer, const Mesh& mesh, const std::vector<float>* weights, DrawBatch& batch);
  // The mesh's silhouette grown by `widthPixels` in one colour, to be drawn just before the mesh.
  int MeshOutline(const Renderer& renderer, const Mesh& mesh, const std::vector<float>* weights, const Color& color,
                  float widthPixels, DrawBatch& batch);
  int Line(const LineRenderer& line, DrawBatch& batch);
  int Particles(const ParticleSystem& particles, DrawBatch& batch);

 private:
  bool OffScreen(Vector2 lo, Vector2 hi) const;
  bool UprightBands(DrawBatch& batch) const;
  static Color Tinted(const Color& c, const Color& light, float emission);
  void Project(const std::vector<Vector3>& local, const Affine& toView);
  // Checks the mesh, applies the blend shapes and projects it; false when there is nothing to draw.
  bool ProjectMesh(const Renderer& renderer, const Mesh& mesh, const std::vector<float>* weights);
  int MeshTriangles(const Mesh& mesh, int first, DrawBatch& batch) const;

  ViewProjection view_;
  Lighting lighting_;
  std::vector<Vector3> blended_, viewPoints_;
  std::vector<Vector2> outline_, screen_;
  std::vector<Color> colors_;
  std::vector<float> lengths_;
  std::vector<Rgba8> bytes_;
  bool anyBehind_ = false;
  Vector2 lo_, hi_;
  std::unordered_set<const Mesh*> reported_;  // broken meshes already logged
};

// Material settings the drawer reads besides "_Color".
Color MainColorOf(const Renderer& renderer);
// A colour property, or clear when the material has none.
Color MaterialColorOf(const Renderer& renderer, const char* property);
float MaterialFloatOf(const Renderer& renderer, const char* property, float fallback);

}  // namespace deepcast
