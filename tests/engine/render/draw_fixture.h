#pragma once
// A small world for the drawing tests: a 540 × 960 offscreen picture, a main camera ten units in
// front of the sea plane, and helpers that place things and read back what was drawn.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"

namespace deepcast::test {

using Pixel = std::array<uint8_t, 4>;

inline bool IsRed(Pixel p) { return p[0] > 180 && p[1] < 70 && p[2] < 70; }
inline bool IsBlue(Pixel p) { return p[2] > 150 && p[0] < 70 && p[1] < 70; }
inline int Brightness(Pixel p) { return p[0] + p[1] + p[2]; }

class DrawTest : public ::testing::Test {
 protected:
  static constexpr Color kBackground{0.0f, 0.0f, 0.0f, 1.0f};

  DrawTest() {
    Log::SetConsole(false);
    Screen::ResetForTesting();
    RenderSettings::Reset();
    // Full white ambient unless a test is about the lights: colours then come out as given.
    RenderSettings::ambientLight = Color::white();
    target = std::make_shared<OffscreenTarget>(540, 960);
    draw().SetTarget(target);
    SceneObject* eye = Create("Main Camera");
    eye->tag = Camera::kMainCameraTag;
    eye->transform().SetPosition({0, 0, -10});
    camera = eye->AddComponent<Camera>();
    camera->backgroundColor = kBackground;
  }
  ~DrawTest() override {
    RenderSettings::Reset();
    Screen::ResetForTesting();
    Log::SetConsole(true);
  }

  SceneObject* Create(const std::string& name) { return engine.activeScene().CreateObject(name); }
  DrawSystem& draw() { return engine.System<DrawSystem>(); }

  SpriteRenderer* Sprite(const std::string& name, Vector3 at, Color color, Vector2 size = {2, 2},
                         SpriteShape shape = SpriteShape::Rect) {
    SceneObject* o = Create(name);
    o->transform().SetPosition(at);
    auto* s = o->AddComponent<SpriteRenderer>();
    s->color = color;
    s->size = size;
    s->shape = shape;
    return s;
  }

  // A square of the given side in the object's xy plane, white vertices tinted by its material.
  MeshRenderer* Square(const std::string& name, Vector3 at, Color color, float side = 2) {
    SceneObject* o = Create(name);
    o->transform().SetPosition(at);
    auto mesh = Mesh::Create(name);
    const float h = side / 2;
    mesh->vertices = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    mesh->colors = {Color::white(), Color::white(), Color::white(), Color::white()};
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    o->AddComponent<MeshFilter>()->sharedMesh = mesh;
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(Material::Create(name, color));
    return r;
  }

  // Where the camera puts a world point, in whole pixels.
  std::array<int, 2> At(Vector3 world) const {
    const Vector3 s = camera->WorldToScreenPoint(world);
    return {static_cast<int>(s.x), static_cast<int>(s.y)};
  }
  Pixel PixelAt(Vector3 world) {
    const auto p = At(world);
    return target->ReadPixel(p[0], p[1]);
  }
  Pixel Px(int x, int y) { return target->ReadPixel(x, y); }

  void Frame() { ASSERT_TRUE(draw().DrawFrame(*target)); }

  Engine engine;
  std::shared_ptr<OffscreenTarget> target;
  Camera* camera = nullptr;
};

}  // namespace deepcast::test
