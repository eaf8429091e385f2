/*
 * Checks how the look of the sea follows the depth of the hook. Each test builds its own scene,
 * moves the hook to a height, runs one frame and reads back sprite colours, overlay materials,
 * light intensities and the global ambient light. Heights are negative under water, and the
 * expected values are linear in depth, some with a limit. The ambient light lives in static render
 * settings shared by the whole process, so the scene resets them when it is built and when it is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "game/sea/EnviromentEditor.h"
#include "tests/support/Harness.h"

namespace deepcast::test {
namespace {

// Half a unit in the fourth decimal, the largest error that rounding the table can cause: 245 /
// 255 is 0.960784, written as 0.9608.
constexpr float k4Decimals = 5e-5f;
const Color kUntouched{0.3f, 0.6f, 0.9f, 0.5f};  // no value the editor ever writes

// The sea as the game scene lights it: two backdrop sprites, the surface, both overlays on one
// authored material, the sun, the hook's lamp and the challenge light.
struct SeaScene {
  Harness h;
  Transform* hook = nullptr;
  SpriteRenderer *back1 = nullptr, *back2 = nullptr, *surface = nullptr, *overlaySprite = nullptr;
  MeshRenderer* overlayMesh = nullptr;
  std::shared_ptr<Material> overlayMat = Material::Create("Depth", Color(0.1f, 0.2f, 0.3f, 0.0f));
  Light *sun = nullptr, *lamp = nullptr, *challenge = nullptr;
  EnviromentEditor* editor = nullptr;

  // The ambient light gets its marker colour before the editor exists, so a later difference can
  // only come from a write made after that. Without the backdrop, Oceans stays as the component
  // made it.
  explicit SeaScene(bool withBackdrop = true) {
    RenderSettings::Reset();
    RenderSettings::ambientLight = kUntouched;
    h.Build([&](Scene& s) {
      hook = &s.CreateObject("Hook")->transform();
      auto sprite = [&](const char* name, float alpha) {
        auto* r = s.CreateObject(name)->AddComponent<SpriteRenderer>();
        r->color = Color(0.4f, 0.5f, 0.6f, alpha);
        return r;
      };
      back1 = sprite("Ocean 1", 1.0f);
      back2 = sprite("Ocean 2", 0.7f);
      surface = sprite("Surface", 0.2f);
      overlaySprite = sprite("Depth Sprite", 1.0f);
      overlayMesh = s.CreateObject("Depth Mask")->AddComponent<MeshRenderer>();
      overlayMesh->SetSharedMaterial(overlayMat);
      overlaySprite->SetSharedMaterial(overlayMat);
      sun = s.CreateObject("Sun")->AddComponent<Light>();
      lamp = s.CreateObject("Hook Light")->AddComponent<Light>();
      challenge = s.CreateObject("Challenge Light")->AddComponent<Light>();
      editor = s.CreateObject("Environment")->AddComponent<EnviromentEditor>();
      editor->hook = hook;
      if (withBackdrop) editor->Oceans = {back1, back2};
      editor->OceanSurface = surface;
      editor->depthMask = overlayMesh;
      editor->depthSprite = overlaySprite;
      editor->depthMaskMat = overlayMat;
      editor->sunLights = sun;
      editor->hookLight = lamp;
      editor->challengeLight = challenge;
    });
  }
  ~SeaScene() { RenderSettings::Reset(); }

  // The hook moves first, so the single frame that follows already sees the new depth. One frame
  // has to be enough, because the checks allow for no gradual fade.
  void FrameAt(float y) {
    hook->SetPosition({2, y, 0});
    h.Frames(1);
  }
};

TEST(LightingDepth, EachOverlayFadesOnItsOwnCopyOfTheMaterial) {
  SeaScene sea;
  // No frame has been requested yet, so the copies must already be in place once the scene is
  // built.
  ASSERT_NE(sea.overlayMesh->sharedMaterial(), nullptr);
  EXPECT_NE(sea.overlayMesh->sharedMaterial(), sea.overlayMat);
  EXPECT_NE(sea.overlaySprite->sharedMaterial(), sea.overlayMat);
  EXPECT_NE(sea.overlayMesh->sharedMaterial(), sea.overlaySprite->sharedMaterial());
  sea.FrameAt(-50);
  EXPECT_FLOAT_EQ(sea.overlayMat->color().a, 0.0f) << "the authored material is left alone";
}

TEST(LightingDepth, ValuesAtDepthMatchTheTable) {
  struct Row {
    float y, backdrop, ambient, overlay, sun, lamp, challenge, surface;
  };
  // With d as the depth, the columns follow (255 - d) / 255 for the backdrop, (200 - 2.5d) / 255
  // for ambient, 4.5d / 255 for the overlay, 1 - 0.01d for the sun but at least 0.25, 0.01d for
  // the lamp, 0.045d for the challenge light and (190 + d) / 255 for the surface. At d = 100 the
  // ambient is -50 / 255 = -0.1961 and the overlay 450 / 255 = 1.7647, so neither is clamped to
  // the 0 to 1 range.
  const Row rows[] = {
      {-10, 0.9608f, 0.6863f, 0.1765f, 0.9f, 0.1f, 0.45f, 0.7843f},
      {-100, 0.6078f, -0.1961f, 1.7647f, 0.25f, 1.0f, 4.5f, 1.1373f},
      {-225, 0.1176f, -1.4216f, 3.9706f, 0.25f, 2.25f, 10.125f, 1.6275f},
  };
  SeaScene sea;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.y);
    sea.FrameAt(r.y);
    for (const SpriteRenderer* back : {sea.back1, sea.back2}) {
      EXPECT_NEAR(back->color.r, r.backdrop, k4Decimals);
      EXPECT_NEAR(back->color.g, r.backdrop, k4Decimals);
      EXPECT_NEAR(back->color.b, r.backdrop, k4Decimals);
    }
    EXPECT_FLOAT_EQ(sea.back1->color.a, 1.0f) << "each sprite keeps its own alpha";
    EXPECT_FLOAT_EQ(sea.back2->color.a, 0.7f);
    EXPECT_NEAR(RenderSettings::ambientLight.r, r.ambient, k4Decimals);
    EXPECT_NEAR(RenderSettings::ambientLight.g, r.ambient, k4Decimals);
    EXPECT_NEAR(RenderSettings::ambientLight.b, r.ambient, k4Decimals);
    // The marker colour has alpha 0.5, so a 1 here shows that alpha is written too.
    EXPECT_FLOAT_EQ(RenderSettings::ambientLight.a, 1.0f);
    for (const Renderer* overlay :
         {static_cast<Renderer*>(sea.overlayMesh), static_cast<Renderer*>(sea.overlaySprite)}) {
      const Color c = overlay->sharedMaterial()->color();
      EXPECT_NEAR(c.a, r.overlay, k4Decimals);
      EXPECT_FLOAT_EQ(c.r, 0.1f);
      EXPECT_FLOAT_EQ(c.g, 0.2f);
      EXPECT_FLOAT_EQ(c.b, 0.3f);
    }
    EXPECT_NEAR(sea.sun->intensity, r.sun, k4Decimals);
    EXPECT_NEAR(sea.lamp->intensity, r.lamp, k4Decimals);
    EXPECT_NEAR(sea.challenge->intensity, r.challenge, k4Decimals);
    EXPECT_NEAR(sea.surface->color.a, r.surface, k4Decimals);
    // Only the surface's alpha follows the depth; its authored red stays.
    EXPECT_FLOAT_EQ(sea.surface->color.r, 0.4f);
  }
}

TEST(LightingDepth, BackdropStopsAtThirtyAndTheSunStaysBetweenItsLimits) {
  struct Row {
    float y, backdrop, sun;
  };
  // The first row shows that depth is not rounded to whole units. The sun reaches its floor at 75,
  // where 1 - 0.75 = 0.25. The backdrop would be 29 / 255 at 226, but is held at 30 / 255.
  const Row rows[] = {
      {-0.5f, 254.5f / 255.0f, 0.995f}, {-75, 180.0f / 255.0f, 0.25f}, {-80, 175.0f / 255.0f, 0.25f},
      {-226, 30.0f / 255.0f, 0.25f},    {-400, 30.0f / 255.0f, 0.25f},
  };
  SeaScene sea;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.y);
    sea.FrameAt(r.y);
    EXPECT_NEAR(sea.back1->color.r, r.backdrop, 1e-6f);
    EXPECT_NEAR(sea.sun->intensity, r.sun, 1e-6f);
  }
  // A shallow hook with a sun gain that would overbrighten it still stops at 1.
  sea.editor->sunLightIntensity = -0.5f;
  sea.FrameAt(-10);
  EXPECT_FLOAT_EQ(sea.sun->intensity, 1.0f);
}

TEST(LightingDepth, AtOrAboveTheSurfaceTheLastUnderwaterLookStays) {
  SeaScene sea;
  sea.FrameAt(-40);
  // These are copies by value, taken before the hook rises. The comparisons below are exact
  // because nothing may be written at height 0 or above, not even a nearly equal value.
  const Color back = sea.back1->color, surface = sea.surface->color, ambient = RenderSettings::ambientLight;
  const Color overlay = sea.overlayMesh->sharedMaterial()->color();
  const float sun = sea.sun->intensity, lamp = sea.lamp->intensity, challenge = sea.challenge->intensity;
  for (const float y : {0.0f, 3.0f}) {
    SCOPED_TRACE(y);
    sea.FrameAt(y);
    EXPECT_EQ(sea.back1->color.r, back.r);
    EXPECT_EQ(sea.surface->color.a, surface.a);
    EXPECT_EQ(RenderSettings::ambientLight.r, ambient.r);
    EXPECT_EQ(sea.overlayMesh->sharedMaterial()->color().a, overlay.a);
    EXPECT_EQ(sea.sun->intensity, sun);
    EXPECT_EQ(sea.lamp->intensity, lamp);
    EXPECT_EQ(sea.challenge->intensity, challenge);
  }
}

// The ambient update depends on having backdrop sprites, while the lamp still gets 0.01 * 60 =
// 0.6.
TEST(LightingDepth, WithoutBackdropSpritesTheAmbientIsNeverWritten) {
  SeaScene sea(/*withBackdrop=*/false);
  sea.FrameAt(-60);
  EXPECT_EQ(RenderSettings::ambientLight.r, kUntouched.r);
  EXPECT_EQ(RenderSettings::ambientLight.a, kUntouched.a);
  EXPECT_NEAR(sea.lamp->intensity, 0.6f, 1e-6f) << "the rest of the sea still darkens";
}

}  // namespace
}  // namespace deepcast::test
