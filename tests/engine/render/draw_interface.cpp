// The interface over the world: boxes, pictures, labels, widgets and their stacking. The picture
// is 540 × 960, so the 1080 × 1920 canvas is drawn at half size.
#include <memory>

#include "draw_fixture.h"
#include "engine/render/SdlCanvas.h"
#include "engine/render/TextCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Panel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"

namespace deepcast::test {
namespace {

// Checks that interface elements come out on the picture in the right place, colour and order. The
// fixture adds one canvas to the world scene it inherits; the tests hang elements under it or
// under a second canvas, draw with Frame and read pixels back. Element builds the object and its
// rectangle, Box adds an Image to that, and Ui turns canvas units into the pixel to read. Frame
// draws the current state without advancing time, so a test can change a component, draw again and
// compare.
class DrawInterfaceTest : public DrawTest {
 protected:
  DrawInterfaceTest() { canvas = MakeCanvas("Canvas"); }

  Canvas* MakeCanvas(const std::string& name) {
    SceneObject* o = Create(name);
    o->AddComponent<RectTransform>();
    return o->AddComponent<Canvas>();
  }
  // A box of `size` canvas units whose centre sits at `position` from the canvas centre (y up).
  RectTransform* Element(const std::string& name, Vector2 size, Vector2 position, Canvas* on = nullptr) {
    // Without a canvas given, the element goes under the fixture's own, so later calls make later
    // siblings there.
    SceneObject* o = engine.activeScene().CreateObject(name, &(on ? on : canvas)->transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(position);
    return rt;
  }
  Image* Box(const std::string& name, Vector2 size, Vector2 position, Color color, Canvas* on = nullptr) {
    auto* image = Element(name, size, position, on)->sceneObject().AddComponent<Image>();
    image->color = color;
    return image;
  }
  // The screen pixel of a canvas point measured from the canvas centre.
  Pixel Ui(float x, float y) { return Px(static_cast<int>(270 + x * 0.5f), static_cast<int>(480 - y * 0.5f)); }
  // Counts the matching pixels from x0, y0 up to but not including x1, y1, with y running down the
  // picture, so the area 20, 430, 270, 530 is 250 × 100 pixels.
  int CountIn(int x0, int y0, int x1, int y1, bool (*match)(Pixel)) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += match(Px(x, y)) ? 1 : 0;
    }
    return n;
  }

  // Set by the constructor and used as the default parent in Element; the scene holds the object
  // it sits on.
  Canvas* canvas = nullptr;
};

TEST_F(DrawInterfaceTest, BoxesDrawOverTheWorldTimesTheirGroupAlpha) {
  // Large enough to lie behind the probes, so a pixel that no box covers reads red.
  Sprite("world", {0, 0, 0}, Color::red(), {20, 20});
  Box("opaque", {200, 200}, {-200, 0}, Color::blue());
  auto* faded = Box("faded", {200, 200}, {200, 0}, Color::blue());
  faded->sceneObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
  Box("clear touch area", {200, 200}, {0, 400}, Color::clear());
  Frame();
  EXPECT_TRUE(IsBlue(Ui(-200, 0)));
  EXPECT_TRUE(IsRed(Ui(-320, 0))) << "beside the box the world shows";
  // Blue at alpha 0.5 over red leaves half of each: 0.5 × 255 is about 128 in both channels.
  const Pixel half = Ui(200, 0);
  EXPECT_NEAR(half[0], 128, 3);
  EXPECT_NEAR(half[2], 128, 3);
  EXPECT_TRUE(IsRed(Ui(0, 400)));
  // Three boxes were made, but the fully clear one is not counted as drawn.
  EXPECT_EQ(draw().lastFrame().interfaceGraphics, 2);
}

TEST_F(DrawInterfaceTest, LaterSiblingsAndHigherCanvasesGoOnTop) {
  Box("under", {300, 300}, {0, 0}, Color::red());
  Box("over", {100, 100}, {0, 0}, Color::blue());
  Canvas* top = MakeCanvas("Top");
  top->sortingOrder = 5;
  Box("on the top canvas", {100, 100}, {300, 0}, Color::red(), top);
  // Made last, so creation order alone would put it above the red box; the canvas order has to
  // decide.
  Box("under it", {100, 100}, {300, 0}, Color::blue());
  Frame();
  EXPECT_TRUE(IsBlue(Ui(0, 0)));
  // 120 units out is past the small box, which ends at 50, but still on the large one, which ends
  // at 150.
  EXPECT_TRUE(IsRed(Ui(120, 0)));
  EXPECT_TRUE(IsRed(Ui(300, 0))) << "the higher canvas wins whatever was made last";

  // Hidden branches take their children with them.
  top->sceneObject().SetActive(false);
  Frame();
  EXPECT_TRUE(IsBlue(Ui(300, 0)));
}

TEST_F(DrawInterfaceTest, BuiltInPicturesHaveTheirShapes) {
  struct Case {
    const char* sprite;
    Vector2 probe;  // from the picture's centre, in a 200-unit box
    bool filled;
  };
  const Case cases[] = {
      {"circle", {0, 0}, true},  {"circle", {90, 90}, false},  {"ring", {0, 0}, false},    {"ring", {88, 0}, true},
      {"gear", {0, 0}, false},   {"gear", {60, 0}, true},      {"coin", {0, 0}, true},     {"coin", {90, 90}, false},
      {"fish", {-20, 0}, true},  {"fish", {0, 90}, false},     {"finger", {-8, 60}, true}, {"finger", {90, 90}, false},
      {"unknown", {0, 0}, true}, {"unknown", {98, 98}, false},
  };
  for (const Case& c : cases) {
    Image* image = Box("picture", {200, 200}, {0, 0}, Color::white());
    image->sprite = c.sprite;
    Frame();
    // Above 300 of a possible 765 counts as filled. The probe {90, 90} lies about 127 units from
    // the centre, outside a circle of radius 100.
    EXPECT_EQ(Brightness(Ui(c.probe.x, c.probe.y)) > 300, c.filled)
        << c.sprite << " at " << c.probe.x << ", " << c.probe.y;
    // The pictures share one place, so the old one has to go or it would show through the gaps of
    // the next.
    image->sceneObject().SetActive(false);
  }
}

TEST_F(DrawInterfaceTest, FillAmountDrawsPartOfTheBoxFromTheLeft) {
  Image* bar = Box("bar", {400, 100}, {0, 0}, Color::red());
  // The bar runs from -200 to 200, so half of it ends at 0: -150 is covered and 150 is not.
  bar->fillAmount = 0.5f;
  Frame();
  EXPECT_TRUE(IsRed(Ui(-150, 0)));
  EXPECT_FALSE(IsRed(Ui(150, 0)));
  bar->fillAmount = 0;
  Frame();
  EXPECT_FALSE(IsRed(Ui(-150, 0)));
}

TEST_F(DrawInterfaceTest, ButtonsShowPressedAndSwitchedOffStates) {
  Image* image = Box("button", {200, 200}, {0, 0}, Color::white());
  auto* button = image->sceneObject().AddComponent<Button>();
  Frame();
  const int normal = Brightness(Ui(0, 0));
  PointerEventData press;
  // The middle of the screen in pixels, which is where the button's centre lands.
  press.position = {270, 480};
  button->OnPointerDown(press);
  Frame();
  const int pressed = Brightness(Ui(0, 0));
  // Released first, so that the third frame shows the switched-off look on its own.
  button->OnPointerUp(press);
  button->interactable = false;
  Frame();
  EXPECT_GT(normal, pressed);
  EXPECT_GT(pressed, Brightness(Ui(0, 0)));
}

TEST_F(DrawInterfaceTest, LabelsAreDrawnWithADarkOutlineAndTheirAlignment) {
  // Mid grey has a brightness of about 384, neither white nor dark to the counters below. Without
  // the card, the black background would be counted as outline.
  Box("grey card", {1000, 400}, {0, 0}, Color(0.5f, 0.5f, 0.5f, 1));
  auto* text = Element("label", {1000, 200}, {0, 0})->sceneObject().AddComponent<Text>();
  text->text = "DEEPCAST";
  text->fontSize = 96;
  text->alignment = TextAnchor::MiddleLeft;
  Frame();
  auto white = [](Pixel p) { return p[0] > 230 && p[1] > 230 && p[2] > 230; };
  auto dark = [](Pixel p) { return Brightness(p) < 100; };
  // The box spans x 20..520 and y 430..530 on screen; the label sits at its left end.
  EXPECT_GT(CountIn(20, 430, 270, 530, white), 200);
  EXPECT_GT(CountIn(20, 430, 270, 530, dark), 100) << "the outline";
  EXPECT_EQ(CountIn(400, 430, 520, 530, white), 0) << "nothing at the far right";
  EXPECT_EQ(draw().lastFrame().texts, 1);

  // Drawn again, the label comes from the cache: no new texture for the same text.
  const int cached = target->canvas()->texts().size();
  Frame();
  EXPECT_EQ(target->canvas()->texts().size(), cached);

  text->alignment = TextAnchor::MiddleRight;
  text->outline = false;
  Frame();
  EXPECT_EQ(CountIn(20, 430, 140, 530, white), 0);
  EXPECT_GT(CountIn(270, 430, 520, 530, white), 200);
  // With the outline off, the letter edges blend between white and grey, so nothing falls below
  // 100.
  EXPECT_EQ(CountIn(270, 430, 520, 530, dark), 0);
}

TEST_F(DrawInterfaceTest, LongLabelsWrapInsideTheirBox) {
  auto* text = Element("label", {400, 600}, {0, 0})->sceneObject().AddComponent<Text>();
  text->text = "A LONG LINE OF WORDS THAT DOES NOT FIT";
  text->fontSize = 60;
  Frame();
  auto white = [](Pixel p) { return p[0] > 230 && p[1] > 230 && p[2] > 230; };
  // The box spans x 170..370 on screen.
  EXPECT_GT(CountIn(170, 330, 370, 630, white), 300);
  // Ten pixels of slack are left on either side before a stray letter counts as outside the box.
  EXPECT_EQ(CountIn(0, 330, 160, 630, white), 0);
  EXPECT_EQ(CountIn(380, 330, 540, 630, white), 0);
}

TEST_F(DrawInterfaceTest, BareSlidersShowTheirValue) {
  // Nothing but the slider component is added, so the bar and the handle come from its own
  // drawing.
  auto* slider = Element("volume", {400, 80}, {0, 0})->sceneObject().AddComponent<Slider>();
  slider->SetValue(0.5f);
  Frame();
  // The track runs from -200 to 200, so at 0.5 the point -120 is on the filled part and 120 is
  // past the handle.
  const int filled = Brightness(Ui(-120, 0)), empty = Brightness(Ui(120, 0));
  EXPECT_GT(filled, empty + 200);
  EXPECT_GT(Brightness(Ui(0, 0)), 3 * 230) << "the handle sits at the value";
}

TEST_F(DrawInterfaceTest, VideoPlayersShowTheirPicture) {
  // Two frames of 8 × 8 at ten a second; the callback paints the frame whose index it is given,
  // red for the first and blue for the second.
  auto clip = std::make_shared<VideoClip>("promo", 8, 8, 2, 10.0f, [](int index, VideoFrame& frame) {
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) frame.Set(x, y, index == 0 ? Color::red() : Color::blue());
    }
  });
  auto* player = Element("video", {200, 200}, {0, 0})->sceneObject().AddComponent<VideoPlayer>();
  player->clip = clip;
  player->Play();
  Frame();
  EXPECT_TRUE(IsRed(Ui(0, 0)));
  // A frame lasts 0.1 s, so 0.15 s falls within the second one, which runs from 0.1 to 0.2.
  engine.Tick(0.15f);  // on to the second frame
  Frame();
  EXPECT_TRUE(IsBlue(Ui(0, 0)));
}

TEST_F(DrawInterfaceTest, CameraCanvasesDrawUnderOverlays) {
  // Made after the fixture's canvas, so it is the render mode and not the order of creation that
  // puts it underneath.
  Canvas* world = MakeCanvas("World canvas");
  world->renderMode = CanvasRenderMode::ScreenSpaceCamera;
  world->worldCamera = camera;
  Box("on the camera canvas", {300, 300}, {0, 0}, Color::red(), world);
  Box("overlay", {100, 100}, {0, 0}, Color::blue());
  Frame();
  EXPECT_TRUE(IsBlue(Ui(0, 0)));
  EXPECT_TRUE(IsRed(Ui(120, 0))) << "the camera canvas lands where its layout says";
}

}  // namespace
}  // namespace deepcast::test
