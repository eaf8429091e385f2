#pragma once
// Draws each frame, in the engine's drawing phase, to the target it was given (a window or an
// offscreen picture); without a target nothing is drawn, which is how the game runs headless.
//
// The frame, back to front:
//   1. the background: the sky gradient when one is set, else the main camera's background colour;
//   2. the world as the main camera sees it (perspective from negative z along +z, its field of
//      view, its culling mask against each object's layer): sprites, meshes, skinned meshes,
//      lines and particles, farthest first (by distance along the view, to the millimetre), then
//      lower sortingOrder first, then the order they were made in;
//   3. the interface canvases over everything (see InterfacePainter).
// Meshes are shaded: vertex colour × material "_Color" × (ambient × its intensity + every light
// reaching the vertex). Sprites, lines and particles keep their own colours unless asked. A mesh
// whose material has an "_Outline_Color" gets a rim of it, drawn before anything at its depth.
// Only active, enabled objects are drawn.
#include <functional>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/math/Color.h"

namespace deepcast {

class Camera;
class RenderTarget;

class DrawSystem : public EngineSystem {
 public:
  // Material floats the drawer reads besides "_Color":
  static constexpr const char* kLitProperty = "_Lit";            // sprites: 1 = shaded by the lights
  static constexpr const char* kUnlitProperty = "_Unlit";        // meshes: 1 = own colours, no shading
  static constexpr const char* kEmissionProperty = "_Emission";  // shaded surfaces: own glow, 0..1
  static constexpr const char* kCornerProperty = "_Corner";      // rounded sprites: radius / smaller side, 0..0.5
  // Meshes: a rim of this colour round the silhouette (a marked target), "_Outline_Width" pixels wide.
  static constexpr const char* kOutlineColorProperty = "_Outline_Color";
  static constexpr const char* kOutlineWidthProperty = "_Outline_Width";  // default 3

  // Drawn where there is no camera to give a background.
  static constexpr Color kNoCameraColor{0.02f, 0.03f, 0.05f, 1.0f};

  DrawSystem();
  ~DrawSystem() override;

  static DrawSystem& Current() { return Engine::Current().System<DrawSystem>(); }

  // A morning sky behind the world instead of the camera's flat background.
  bool skyGradient = false;
  Color skyTop{0.42f, 0.66f, 0.92f, 1.0f};
  Color skyBottom{0.98f, 0.86f, 0.72f, 1.0f};

  // The target every frame is drawn to; null stops drawing. Setting one makes Screen report its size.
  void SetTarget(std::shared_ptr<RenderTarget> target);
  RenderTarget* target() const;

  // Called at the start of every drawn frame, after every update and the camera rig, with the
  // camera the world is drawn through: for purely visual work that follows the view (a backdrop
  // fitted to the water line, specks round the camera). A headless run draws nothing and so
  // never calls them. Returns an id for RemoveFrameListener.
  using FrameListener = std::function<void(const Camera&)>;
  int AddFrameListener(FrameListener listener);
  void RemoveFrameListener(int id);

  // Draws the scene as it stands now to `target` (a screenshot at any moment). False when the
  // target cannot be drawn to.
  bool DrawFrame(RenderTarget& target);

  struct FrameStats {
    int worldObjects = 0;  // drawn, after culling
    int culled = 0;        // left out by the camera's mask or for lying off screen
    int triangles = 0;
    int interfaceGraphics = 0;
    int texts = 0;
    int drawCalls = 0;
    double milliseconds = 0;  // building and handing over the frame; a window's wait for vsync not counted
  };
  const FrameStats& lastFrame() const;

  int order() const override { return 1000; }  // after anything else that draws
  void OnDraw() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace deepcast
