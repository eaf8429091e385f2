/*
 * Checks the render components through their data alone: materials, blend shapes, world bounds,
 * line points, particles and camera projection. Objects are created in the active scene of the
 * fixture's Engine, but no test ticks it; each calls its component directly, and particles advance
 * through Simulate. Wrong names and indices are answered with a default value and a logged line,
 * which is why several tests capture the log.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace deepcast {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class RenderTest : public ::testing::Test {
 protected:
  // This silences only the console; LogCapture still receives the entries that the tests count.
  RenderTest() { Log::SetConsole(false); }
  ~RenderTest() override { Log::SetConsole(true); }
  SceneObject* Create(const char* name) { return engine.activeScene().CreateObject(name); }

  // A box from (-1, -0.5, 0) to (1, 0.5, 0): twice as wide as it is tall.
  static std::shared_ptr<Mesh> WideMesh() {
    auto mesh = Mesh::Create("wide");
    mesh->vertices = {{-1, -0.5f, 0}, {1, -0.5f, 0}, {1, 0.5f, 0}, {-1, 0.5f, 0}};
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    return mesh;
  }

  Engine engine;
};

TEST_F(RenderTest, PerObjectMaterialCopyLeavesTheSharedOneAlone) {
  auto shared = Material::Create("sea", Color::white());
  auto* a = Create("a")->AddComponent<MeshRenderer>();
  auto* b = Create("b")->AddComponent<MeshRenderer>();
  a->materials = {shared};
  b->materials = {shared};

  // The first call to material() copies the shared material and puts the copy in the renderer's
  // list. From then on sharedMaterial() returns that copy here, while b still has the original.
  auto own = a->material();
  own->SetColor(Color::red());
  EXPECT_EQ(a->material(), own) << "the copy is made once";
  EXPECT_EQ(a->sharedMaterial(), own);
  EXPECT_EQ(b->sharedMaterial(), shared);
  EXPECT_EQ(shared->color(), Color::white());

  // A copy of the object must not share what was private to the original.
  auto* copy = Instantiate(*a)->GetComponent<MeshRenderer>();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->ownsMaterial());
  EXPECT_NE(copy->sharedMaterial(), own);
  // The new object's material starts with the original's current red but is separate, so turning
  // it blue leaves the original red.
  EXPECT_EQ(copy->sharedMaterial()->color(), Color::red());
  copy->material()->SetColor(Color::blue());
  EXPECT_EQ(own->color(), Color::red());

  // Without a material at all, material() still hands out one to change.
  auto* bare = Create("bare")->AddComponent<MeshRenderer>();
  ASSERT_NE(bare->material(), nullptr);
  // The material made on demand is also stored in the list, not just returned.
  EXPECT_EQ(bare->materials.size(), 1u);
}

TEST_F(RenderTest, MaterialReportsMissingColourOnce) {
  auto m = Material::Create("outline");
  m->SetColor("_Outline_Color", Color::yellow());
  EXPECT_TRUE(m->HasProperty("_Outline_Color"));
  EXPECT_EQ(m->GetColor("_Outline_Color"), Color::yellow());
  LogCapture log;
  // The capture starts after the successful reads, so the single entry comes from this unknown
  // name, which reads as black.
  EXPECT_EQ(m->GetColor("_Missing"), Color::black());
  EXPECT_EQ(log.entries().size(), 1u);
}

TEST_F(RenderTest, BlendShapeWeightsMixOffsetsIn) {
  auto mesh = WideMesh();
  ASSERT_TRUE(mesh->AddBlendShape("bend", {{0, 1, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}}));
  ASSERT_TRUE(mesh->AddBlendShape("bent", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 2}}));
  // A shape needs one offset per vertex. One offset for four vertices is refused, and the count
  // stays at 2.
  EXPECT_FALSE(mesh->AddBlendShape("short", {{0, 0, 0}}));
  EXPECT_EQ(mesh->blendShapeCount(), 2);
  EXPECT_EQ(mesh->GetBlendShapeIndex("bent"), 1);

  auto* rod = Create("rod")->AddComponent<SkinnedMeshRenderer>();
  rod->sharedMesh = mesh;
  EXPECT_EQ(rod->GetBlendShapeWeight(1), 0.0f);
  rod->SetBlendShapeWeight(1, 100);
  rod->SetBlendShapeWeight(0, 50);
  EXPECT_EQ(rod->GetBlendShapeWeight(1), 100.0f);
  // Weights are percentages and the offsets add up. Vertex 0 gets half of (0, 1, 0), so its y goes
  // from -0.5 to 0; vertex 3 gets all of (0, 0, 2), so its z goes from 0 to 2.
  const auto v = rod->BlendedVertices();
  EXPECT_EQ(v[0], Vector3(-1, 0, 0));
  EXPECT_EQ(v[3], Vector3(-1, 0.5f, 2));

  LogCapture log;
  // The mesh has shapes 0 and 1, so an index past the end and a negative one are both refused with
  // a line each.
  rod->SetBlendShapeWeight(2, 100);
  rod->SetBlendShapeWeight(-1, 100);
  EXPECT_EQ(log.entries().size(), 2u);
  EXPECT_EQ(rod->GetBlendShapeWeight(2), 0.0f);
}

TEST_F(RenderTest, WorldBoundsFollowTheTransform) {
  SceneObject* parent = Create("parent");
  SceneObject* fish = engine.activeScene().CreateObject("fish", &parent->transform());
  fish->AddComponent<MeshFilter>()->sharedMesh = WideMesh();
  auto* renderer = fish->AddComponent<MeshRenderer>();

  EXPECT_EQ(renderer->bounds().size, Vector3(2, 1, 0));
  parent->transform().SetPosition({5, -3, 0});
  fish->transform().SetLocalScale({2, 2, 2});
  Bounds b = renderer->bounds();
  EXPECT_EQ(b.center, Vector3(5, -3, 0));
  // The 2 by 1 mesh is doubled by the fish's own scale, while the centre comes from the parent's
  // position.
  EXPECT_EQ(b.size, Vector3(4, 2, 0));

  // A quarter turn about z swaps the box's width and height.
  fish->transform().SetLocalEulerAngles({0, 0, 90});
  b = renderer->bounds();
  // Bounds stay aligned to the world axes, so 4 by 2 becomes 2 by 4. The tolerance is for the
  // rotation, which is not exact in floats.
  EXPECT_NEAR(b.size.x, 2, 1e-4f);
  EXPECT_NEAR(b.size.y, 4, 1e-4f);

  // A skinned renderer prefers its own local box over the mesh's.
  auto* skin = fish->AddComponent<SkinnedMeshRenderer>();
  skin->sharedMesh = WideMesh();
  // Turned back so that only the scale of 2 acts on the sizes, which can then be compared exactly.
  fish->transform().SetLocalEulerAngles({0, 0, 0});
  EXPECT_EQ(skin->bounds().size, Vector3(4, 2, 0));
  skin->localBounds = Bounds({0, 0, 0}, {1, 1, 1});
  // The local box of 1 is scaled by 2 as the mesh was, but now has depth, which the flat mesh
  // lacks.
  EXPECT_EQ(skin->bounds().size, Vector3(2, 2, 2));
}

TEST_F(RenderTest, LinePointsStayWithinTheirCount) {
  auto* line = Create("line")->AddComponent<LineRenderer>();
  line->SetPositionCount(2);
  // Only as many points as the count allows are taken, so the third is dropped and the line does
  // not grow.
  line->SetPositions({{0, 0, 0}, {1, 2, 0}, {9, 9, 9}});
  EXPECT_EQ(line->positionCount(), 2);
  EXPECT_EQ(line->GetPosition(1), Vector3(1, 2, 0));

  LogCapture log;
  line->SetPosition(2, {5, 5, 5});
  // Reading past the end gives the zero vector and logs, just as the write before it did, hence
  // two entries.
  EXPECT_EQ(line->GetPosition(2), Vector3());
  EXPECT_EQ(log.entries().size(), 2u);

  line->useWorldSpace = false;
  line->transform().SetPosition({10, 0, 0});
  // With world space off the points are relative to the object: (1, 2, 0) moved by 10 along x is
  // (11, 2, 0).
  EXPECT_EQ(line->WorldPosition(1), Vector3(11, 2, 0));
  EXPECT_EQ(line->bounds().size, Vector3(1, 2, 0));
}

TEST_F(RenderTest, ParticlesEmitLiveAndDieDeterministically) {
  auto run = [this](uint32_t seed) {
    Random::InitState(seed);
    auto* ps = Create("bubbles")->AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
    // The system already started when it was added, with its default settings. Stop and Clear
    // throw away what it emitted, so the counts below depend only on the values set here.
    ps->Stop();
    ps->Clear();
    ps->burstCount = 3;
    ps->emissionRate = 60;
    ps->startLifetime = 0.5f;
    ps->startSize = 2.5f;
    ps->Play();
    // The burst appears in Play itself, before any time is simulated.
    EXPECT_EQ(ps->particleCount(), 3);
    for (int i = 0; i < 15; ++i) ps->Simulate(kFrame);
    EXPECT_TRUE(ps->isPlaying());
    // The burst of 3 plus 60 a second for 15 frames, a quarter of a second, makes 18. None has
    // reached its lifetime of half a second; the 1 allows for rounding in the summed frame times.
    EXPECT_NEAR(ps->particleCount(), 18, 1);
    EXPECT_EQ(ps->particles().front().size, 2.5f);
    // Copied by value, because the particle is gone by the time the position is returned.
    const Vector3 first = ps->particles().front().position;
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    // 40 frames are about 0.67 s, longer than the 0.5 s lifetime, so even the youngest particle
    // has expired.
    for (int i = 0; i < 40; ++i) ps->Simulate(kFrame);
    EXPECT_EQ(ps->particleCount(), 0) << "stopped emitters keep none past their lifetime";
    EXPECT_FALSE(ps->IsAlive());
    return first;
  };
  // Each run seeds Random itself, so the two must agree although the first has already used up
  // random numbers.
  EXPECT_EQ(run(7), run(7));
}

TEST_F(RenderTest, CameraProjectsAndUnprojectsScreenPoints) {
  SceneObject* eye = Create("eye");
  eye->tag = Camera::kMainCameraTag;
  auto* cam = eye->AddComponent<Camera>();
  cam->viewportSize = {1080, 1920};
  eye->transform().SetPosition({2, -5, -10});
  // A second camera without the tag must not be taken for the main one.
  Create("other")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), cam);

  // A point straight ahead lands in the middle of the viewport, 1080 / 2 by 1920 / 2. Its z is the
  // distance in front of the camera, from -10 to 0.
  const Vector3 centre = cam->WorldToScreenPoint({2, -5, 0});
  EXPECT_NEAR(centre.x, 540, 1e-3f);
  EXPECT_NEAR(centre.y, 960, 1e-3f);
  EXPECT_NEAR(centre.z, 10, 1e-5f);
  // Screen y grows downwards, as pointers report it.
  EXPECT_LT(cam->WorldToScreenPoint({2, -4, 0}).y, 960);

  for (bool ortho : {false, true}) {
    cam->orthographic = ortho;
    const Vector3 world(4.5f, -7, 3);
    // The depth in z is what lets a screen point be turned back into one world point. The round
    // trip has to hold for both projections.
    const Vector3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint(world));
    EXPECT_NEAR(back.x, world.x, 1e-3f);
    EXPECT_NEAR(back.y, world.y, 1e-3f);
    EXPECT_NEAR(back.z, world.z, 1e-3f);
  }
  EXPECT_TRUE(cam->DrawsLayer(5));
  // The mask has one bit per layer, so 1 << 3 leaves layer 3 as the only one drawn.
  cam->cullingMask = 1 << 3;
  EXPECT_FALSE(cam->DrawsLayer(5));
  EXPECT_TRUE(cam->DrawsLayer(3));
}

}  // namespace
}  // namespace deepcast
