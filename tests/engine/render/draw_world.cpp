// The world as the main camera sees it: placement, order, culling, shading and each renderer kind.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "draw_fixture.h"
#include "engine/core/Random.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace deepcast::test {
namespace {

// Draws small scenes through the main camera and reads back single pixels to check placement,
// stacking, culling, lighting, materials, blending and the different renderers. The tests place
// objects with the fixture's helpers, call Frame and probe world points with PixelAt, which asks
// the camera where a point lands, so probes stay right when the lens changes. Several tests then
// alter one setting and draw again. Under the fixture's full white ambient light colours come out
// as given; tests about shading lower it first.
TEST_F(DrawTest, DrawsSpritesMeshesAndLabelsWhereTheyBelong) {
  Sprite("red", {-1.5f, 2, 0}, Color::red());
  Square("blue", {1.5f, -2, 0}, Color::blue());
  SceneObject* canvas = Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  SceneObject* label = engine.activeScene().CreateObject("label", &canvas->transform());
  auto* box = label->AddComponent<RectTransform>();
  box->sizeDelta = {600, 120};
  box->SetAnchoredPosition({0, -800});  // near the bottom: screen rows 850..910
  auto* text = label->AddComponent<Text>();
  text->text = "DEEPCAST";
  text->fontSize = 80;
  Frame();

  // The label's 600 × 120 units are 300 × 60 pixels at half size, centred on column 270 and row
  // 480 + 400 = 880, which is the area searched here.
  int white = 0;
  for (int y = 850; y < 910; ++y) {
    for (int x = 120; x < 420; ++x) white += Brightness(Px(x, y)) > 3 * 230 ? 1 : 0;
  }
  EXPECT_GT(white, 150) << "the label's letters";
  EXPECT_EQ(Brightness(Px(60, 880)), 0) << "beside the label";

  EXPECT_TRUE(IsRed(PixelAt({-1.5f, 2, 0})));
  // The sprite spans x -2.5 to -0.5 and y 1 to 3, so this point is 0.05 inside two edges, and the
  // next one is 0.1 past the right edge.
  EXPECT_TRUE(IsRed(PixelAt({-0.55f, 2.95f, 0}))) << "just inside the corner";
  EXPECT_FALSE(IsRed(PixelAt({-0.4f, 2, 0}))) << "just outside the right edge";
  EXPECT_TRUE(IsBlue(PixelAt({1.5f, -2, 0})));
  EXPECT_TRUE(IsBlue(PixelAt({2.4f, -1.1f, 0})));
  EXPECT_EQ(Brightness(PixelAt({0, 0, 0})), 0) << "the background between them";
  // The sprite and the square; the label on the canvas is not counted as a world object.
  EXPECT_EQ(draw().lastFrame().worldObjects, 2);

  // A wider lens shows the same sprite smaller.
  camera->fieldOfView = 90;
  Frame();
  EXPECT_TRUE(IsRed(PixelAt({-1.5f, 2, 0})));
  EXPECT_FALSE(IsRed(PixelAt({-0.4f, 2, 0})));
}

TEST_F(DrawTest, NearerThingsCoverFartherOnesAndSortingOrderBreaksTies) {
  // The camera looks from z = -10, so z = -1 is nearer to it than z = 0.
  auto* front = Sprite("front", {0, 0, -1}, Color::red());
  Square("back", {0, 0, 0}, Color::blue(), 3);
  Frame();
  EXPECT_TRUE(IsRed(PixelAt({0, 0, -1})));
  // Being nearer, the front sprite looks 10/9 as large and hides about 1.11 units of the back
  // plane, while the square reaches 1.5; 1.3 falls between them.
  EXPECT_TRUE(IsBlue(PixelAt({1.3f, 0, 0}))) << "the back square shows round the front one";

  // On the same plane, the higher sortingOrder goes on top whichever was made first.
  front->transform().SetPosition({0, 0, 0});
  // Tried first below and then above the square, so the order of creation cannot explain both
  // results.
  front->sortingOrder = -1;
  Frame();
  EXPECT_TRUE(IsBlue(PixelAt({0, 0, 0})));
  front->sortingOrder = 1;
  Frame();
  EXPECT_TRUE(IsRed(PixelAt({0, 0, 0})));
}

TEST_F(DrawTest, CullingMaskHidesALayerAndInactiveThingsAreNotDrawn) {
  auto* hidden = Sprite("on layer 8", {-1.5f, 0, 0}, Color::red());
  hidden->sceneObject().SetLayer(8);
  auto* disabled = Square("disabled", {1.5f, 2, 0}, Color::blue());
  // Here the component is switched off, and below the whole object; either must keep the square
  // from being drawn.
  disabled->SetEnabled(false);
  auto* inactive = Square("inactive", {1.5f, -2, 0}, Color::blue());
  inactive->sceneObject().SetActive(false);
  Frame();
  EXPECT_TRUE(IsRed(PixelAt({-1.5f, 0, 0})));
  EXPECT_EQ(Brightness(PixelAt({1.5f, 2, 0})), 0);
  EXPECT_EQ(Brightness(PixelAt({1.5f, -2, 0})), 0);

  // The mask has one bit per layer: 1 << 8 is the bit of layer 8, and inverting it leaves the
  // other layers visible.
  camera->cullingMask = ~(1 << 8);
  Frame();
  EXPECT_EQ(Brightness(PixelAt({-1.5f, 0, 0})), 0);
  EXPECT_GE(draw().lastFrame().culled, 1);
}

TEST_F(DrawTest, LightsShadeMeshesButNotSprites) {
  RenderSettings::ambientLight = {0.2f, 0.2f, 0.2f, 1};
  Square("near the lamp", {-1.5f, 0, 0}, Color::white());
  Square("far from it", {2.6f, 0, 0}, Color::white());
  Sprite("backdrop", {0, 3.5f, 0}, Color::white(), {1, 1});
  Frame();
  const int dark = Brightness(PixelAt({-1.5f, 0, 0}));
  // A white channel comes out as 0.2 × 255 = 51.
  EXPECT_NEAR(dark, 3 * 51, 3) << "ambient 0.2 alone";
  EXPECT_EQ(Brightness(PixelAt({0, 3.5f, 0})), 3 * 255) << "sprites keep their own colours";

  SceneObject* lamp = Create("lamp");
  lamp->transform().SetPosition({-1.5f, 0, -0.5f});
  auto* light = lamp->AddComponent<Light>();
  // The far square begins at x = 1.6, which is 3.1 from the lamp, so a range of 2.5 falls short of
  // it. The near square lies half a unit behind the lamp.
  light->range = 2.5f;
  light->color = {1, 0.9f, 0.6f, 1};
  Frame();
  const Pixel lit = PixelAt({-1.5f, 0, 0});
  EXPECT_GT(Brightness(lit), dark + 200);
  EXPECT_GT(lit[0], lit[2]) << "the lamp's warm colour";
  EXPECT_EQ(Brightness(PixelAt({2.6f, 0, 0})), dark) << "out of the lamp's range";

  // The deep sea drives the ambient below zero: only the lamp's reach is seen at all.
  RenderSettings::ambientLight = {-0.5f, -0.5f, -0.5f, 1};
  light->intensity = 3;
  Frame();
  EXPECT_GT(Brightness(PixelAt({-1.5f, 0, 0})), 3 * 100);
  EXPECT_EQ(Brightness(PixelAt({2.6f, 0, 0})), 0);

  // A directional light reaches everything alike; a disabled one reaches nothing.
  light->type = LightType::Directional;
  light->color = Color::white();
  light->intensity = 1.3f;
  Frame();
  EXPECT_EQ(PixelAt({2.6f, 0, 0}), PixelAt({-1.5f, 0, 0}));
  // That leaves 0.8 of full light, and 0.8 × 255 = 204 per channel.
  EXPECT_NEAR(Brightness(PixelAt({2.6f, 0, 0})), 3 * 204, 3) << "1.3 of sun less 0.5 of deep water";
  light->SetEnabled(false);
  Frame();
  EXPECT_EQ(Brightness(PixelAt({2.6f, 0, 0})), 0);
}

TEST_F(DrawTest, MaterialSettingsChangeTheShading) {
  RenderSettings::ambientLight = {0.1f, 0.1f, 0.1f, 1};
  auto* unlit = Square("unlit", {-1.5f, 0, 0}, Color::white());
  // Unlit ignores the ambient 0.1, so white keeps its full 255.
  unlit->sharedMaterial()->SetFloat(DrawSystem::kUnlitProperty, 1);
  auto* glowing = Square("glowing", {1.5f, 0, 0}, Color::white());
  // The glow adds to the ambient light: 0.1 + 0.5 = 0.6, and 0.6 × 255 = 153.
  glowing->sharedMaterial()->SetFloat(DrawSystem::kEmissionProperty, 0.5f);
  auto* litSprite = Sprite("lit sprite", {0, 3, 0}, Color::white(), {1, 1});
  // Sprites ignore the lights unless their material asks for them; then white comes out as 0.1 ×
  // 255, about 26.
  litSprite->SetSharedMaterial(Material::Create("lit"));
  litSprite->sharedMaterial()->SetFloat(DrawSystem::kLitProperty, 1);
  Frame();
  EXPECT_EQ(Brightness(PixelAt({-1.5f, 0, 0})), 3 * 255);
  EXPECT_NEAR(Brightness(PixelAt({1.5f, 0, 0})), 3 * 153, 3) << "ambient 0.1 plus a glow of 0.5";
  EXPECT_NEAR(Brightness(PixelAt({0, 3, 0})), 3 * 26, 3);
}

TEST_F(DrawTest, AnOutlineColourPutsARimRoundTheMesh) {
  Square("backdrop", {0, 0, 1}, Color::blue(), 5);
  Square("fish", {0, 0, 0}, Color::white());  // made first, so it sits under the marker
  // Alpha 0 hides the marker's own face, so the rim is what it adds to the picture and the white
  // fish shows through.
  auto* marker = Square("marker", {0, 0, 0}, Color(1, 1, 1, 0));
  marker->sharedMaterial()->SetColor(DrawSystem::kOutlineColorProperty, Color::red());
  // The probes below fit this width: 3 pixels beyond the edge is within the rim and 10 is past it.
  marker->sharedMaterial()->SetFloat(DrawSystem::kOutlineWidthProperty, 6);
  Frame();
  const auto edge = At({1, 0, 0});  // the right edge of both squares
  EXPECT_TRUE(IsRed(Px(edge[0] + 3, edge[1]))) << "the rim just outside the fish";
  EXPECT_TRUE(IsBlue(Px(edge[0] + 10, edge[1]))) << "beyond the rim";
  EXPECT_EQ(Brightness(PixelAt({0.9f, 0, 0})), 3 * 255) << "the fish covers the rest";
}

TEST_F(DrawTest, SkinnedMeshesDrawWithTheirBlendShapes) {
  SceneObject* o = Create("rod");
  auto mesh = Mesh::Create("bar");
  mesh->vertices = {{-2.5f, -0.5f, 0}, {-1.5f, -0.5f, 0}, {-1.5f, 0.5f, 0}, {-2.5f, 0.5f, 0}};
  mesh->triangles = {0, 1, 2, 0, 2, 3};
  // One offset per vertex, 4 to the right. Weights are percentages: 100 moves the bar's centre
  // from -2 to 2, and 50 moves it by 2, to 0.
  ASSERT_TRUE(mesh->AddBlendShape("bend", std::vector<Vector3>(4, Vector3(4, 0, 0))));
  auto* skinned = o->AddComponent<SkinnedMeshRenderer>();
  skinned->sharedMesh = mesh;
  skinned->SetSharedMaterial(Material::Create("rod", Color::red()));
  Frame();
  EXPECT_TRUE(IsRed(PixelAt({-2, 0, 0})));
  EXPECT_FALSE(IsRed(PixelAt({2, 0, 0})));

  skinned->SetBlendShapeWeight(0, 100);
  Frame();
  EXPECT_FALSE(IsRed(PixelAt({-2, 0, 0})));
  EXPECT_TRUE(IsRed(PixelAt({2, 0, 0})));
  skinned->SetBlendShapeWeight(0, 50);
  Frame();
  EXPECT_TRUE(IsRed(PixelAt({0, 0, 0})));
}

TEST_F(DrawTest, BrokenMeshesAreSkippedWithoutHarmingTheRest) {
  auto* broken = Square("broken", {-1.5f, 0, 0}, Color::blue());
  // Four vertices have the indices 0 to 3, so 7 points past the end. The mesh has to be left out
  // while the sprite made after it still appears.
  broken->mesh()->triangles = {0, 1, 7};
  Sprite("fine", {1.5f, 0, 0}, Color::red());
  Frame();
  EXPECT_EQ(Brightness(PixelAt({-1.5f, 0, 0})), 0);
  EXPECT_TRUE(IsRed(PixelAt({1.5f, 0, 0})));
}

TEST_F(DrawTest, SpriteShapesFillTheirOutline) {
  struct Case {
    SpriteShape shape;
    Vector3 probe;  // a point inside the 2 × 2 box, relative to its centre
    bool filled;
  };
  // In the circle of radius 1, {0.9, 0.9} is about 1.27 from the centre and so outside. A triangle
  // with its tip at the top middle is only 0.1 wide to each side at height 0.8, but 0.95 at height
  // -0.9.
  const Case cases[] = {
      {SpriteShape::Rect, {0.9f, 0.9f, 0}, true},      {SpriteShape::Circle, {0.9f, 0.9f, 0}, false},
      {SpriteShape::Circle, {0.9f, 0, 0}, true},       {SpriteShape::RoundedRect, {0.97f, 0.97f, 0}, false},
      {SpriteShape::RoundedRect, {0.9f, 0, 0}, true},  {SpriteShape::Triangle, {0, 0.9f, 0}, true},
      {SpriteShape::Triangle, {0.8f, 0.8f, 0}, false}, {SpriteShape::Triangle, {0.9f, -0.9f, 0}, true},
  };
  for (const Case& c : cases) {
    auto* s = Sprite("shape", {0, 0, 0}, Color::red(), {2, 2}, c.shape);
    Frame();
    EXPECT_EQ(IsRed(PixelAt(c.probe)), c.filled)
        << "shape " << static_cast<int>(c.shape) << " at " << c.probe.x << ", " << c.probe.y;
    // Out of the way, or a filled shape would show where the next one should be empty.
    s->sceneObject().SetActive(false);
  }
}

TEST_F(DrawTest, GradientsRunFromTheTopColourToTheBottomOne) {
  auto* s = Sprite("sky", {0, 0, 0}, Color::red(), {4, 4}, SpriteShape::Gradient);
  s->gradientEnd = Color::blue();
  Frame();
  // The sprite is 4 high, so y = 1.9 is 0.1 / 4 = 0.025 of the way down, where red is still about
  // 0.975 × 255 = 249.
  const Pixel top = PixelAt({0, 1.9f, 0}), bottom = PixelAt({0, -1.9f, 0}), middle = PixelAt({0, 0, 0});
  EXPECT_GT(top[0], 230);
  EXPECT_GT(bottom[2], 230);
  EXPECT_NEAR(middle[0], 128, 10);
  EXPECT_NEAR(middle[2], 128, 10);
  s->flipY = true;
  Frame();
  EXPECT_GT(PixelAt({0, 1.9f, 0})[2], 230) << "flipped, blue is on top";
}

TEST_F(DrawTest, TranslucentColoursBlendWithWhatIsBehind) {
  Sprite("white", {0, 0, 0}, Color::white(), {4, 4});
  // Black at half alpha over white leaves 0.5 × 255, about 128; z = -1 puts the veil in front.
  auto* veil = Sprite("veil", {0, 0, -1}, Color(0, 0, 0, 0.5f), {2, 2});
  Frame();
  EXPECT_NEAR(PixelAt({0, 0, -1})[0], 128, 3);
  veil->color.a = 0;
  Frame();
  EXPECT_EQ(PixelAt({0, 0, -1})[0], 255);
}

TEST_F(DrawTest, LinesHaveTheirWidthAndColoursAlongTheirLength) {
  SceneObject* o = Create("line");
  auto* line = o->AddComponent<LineRenderer>();
  line->SetPositionCount(3);
  // The probe at x = -2.4 is 0.1 along a length of 5, 2% of the way from red to blue, so it still
  // counts as red.
  line->SetPositions({{-2.5f, 0, 0}, {0, 0, 0}, {2.5f, 0, 0}});
  // A width of 0.4 is 0.2 to either side, so 0.15 is inside the line and 0.3 is not.
  line->startWidth = line->endWidth = 0.4f;
  line->startColor = Color::red();
  line->endColor = Color::blue();
  Frame();
  EXPECT_TRUE(IsRed(PixelAt({-2.4f, 0, 0})));
  EXPECT_TRUE(IsBlue(PixelAt({2.4f, 0, 0})));
  EXPECT_GT(Brightness(PixelAt({-2.4f, 0.15f, 0})), 0) << "inside the width";
  EXPECT_EQ(Brightness(PixelAt({-2.4f, 0.3f, 0})), 0) << "outside the width";

  // In the object's own space the line moves with its object.
  line->useWorldSpace = false;
  o->transform().SetPosition({0, 2, 0});
  Frame();
  EXPECT_TRUE(IsRed(PixelAt({-2.4f, 2, 0})));
  EXPECT_EQ(Brightness(PixelAt({-2.4f, 0, 0})), 0);
}

TEST_F(DrawTest, ParticlesDrawAsSmallDiscs) {
  Random::InitState(7);
  SceneObject* o = Create("bubbles");
  o->transform().SetPosition({1, -1, 0});
  auto* particles = o->AddComponent<ParticleSystem>();
  // Off, so that the particle emitted by hand is the one being looked at.
  particles->playOnAwake = false;
  particles->startSpeed = 0;
  // A size of 0.5 is a radius of 0.25, so the probe half a unit to the right lies outside the
  // disc. With no speed, the disc stays on its object.
  particles->startSize = 0.5f;
  particles->startColor = Color::red();
  particles->Emit(1);
  Frame();
  EXPECT_TRUE(IsRed(PixelAt({1, -1, 0})));
  EXPECT_EQ(Brightness(PixelAt({1.5f, -1, 0})), 0);
}

TEST_F(DrawTest, SavesThePictureAsAPng) {
  Sprite("red", {0, 0, 0}, Color::red());
  Frame();
  const auto path =
      std::filesystem::temp_directory_path() / ("deepcast-draw-test-" + std::to_string(::getpid()) + ".png");
  std::filesystem::remove(path);
  ASSERT_TRUE(target->SavePng(path.string()));
  ASSERT_GT(std::filesystem::file_size(path), 100u);
  std::FILE* f = std::fopen(path.string().c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char magic[8] = {};
  EXPECT_EQ(std::fread(magic, 1, 8, f), 8u);
  std::fclose(f);
  // A PNG begins with one byte that is not text, followed by these three letters.
  EXPECT_EQ(magic[1], 'P');
  EXPECT_EQ(magic[2], 'N');
  EXPECT_EQ(magic[3], 'G');
  std::filesystem::remove(path);
  // The directory is not there, so saving has to report failure.
  EXPECT_FALSE(target->SavePng("/nonexistent-dir/x.png"));
}

}  // namespace
}  // namespace deepcast::test
