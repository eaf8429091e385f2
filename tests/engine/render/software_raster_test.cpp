// The software fill's four- and eight-pixels-at-a-time spans against its one-pixel-at-a-time
// reading: the same triangles and rectangles over the same picture must leave the same words,
// whatever the colours, the run lengths (every tail length) and the clipping at the picture's edges.
// Eight lanes are checked only on a processor that has them.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/DrawBatch.h"
#include "engine/render/SoftwareRaster.h"

namespace deepcast::test {
namespace {

constexpr int kWidth = 37, kHeight = 29;  // odd sizes, so rows end on every tail length

struct Picture {
  std::vector<uint32_t> pixels;
  explicit Picture(uint32_t seed) : pixels(kWidth * kHeight) {
    std::mt19937 random(seed);
    // Opaque underneath, as every frame is after its clear.
    for (uint32_t& p : pixels) p = 0xFF000000u | (random() & 0x00FFFFFFu);
  }
  SoftwareRaster Raster(int lanes) {
    SoftwareRaster raster(pixels.data(), kWidth, kHeight, kWidth * 4);
    raster.SetLanes(lanes);
    return raster;
  }
};

Rgba8 Colour(std::mt19937& random, bool opaque) {
  auto byte = [&] { return static_cast<uint8_t>(random() & 0xFF); };
  Rgba8 c{byte(), byte(), byte(), byte()};
  if (opaque) c.a = 255;
  return c;
}

TEST(SoftwareRaster, WideSpansMatchThePlainReadingToTheBit) {
  struct Case {
    const char* what;
    bool blend, shaded, opaque;
  };
  const Case cases[] = {
      {"opaque, one colour", false, false, true},
      {"blended, one colour", true, false, false},
      {"opaque, shaded", false, true, true},
      {"blended, shaded", true, true, false},
      {"blended, shaded, opaque corners", true, true, true},
  };
  for (const Case& c : cases) {
    for (uint32_t seed = 1; seed <= 60; ++seed) {
      std::mt19937 random(seed);
      // Corners reach past every edge of the picture now and then.
      std::uniform_real_distribution<float> x(-12.0f, kWidth + 12.0f), y(-12.0f, kHeight + 12.0f);
      std::vector<DrawVertex> vertices;
      const Rgba8 flat = Colour(random, c.opaque);
      for (int i = 0; i < 12; ++i)
        vertices.push_back({x(random), y(random), c.shaded ? Colour(random, c.opaque) : flat});
      std::vector<int> indices;
      for (int i = 0; i + 2 < 12; ++i) indices.insert(indices.end(), {i, i + 1, i + 2});
      Picture plain(seed);
      plain.Raster(1).Triangles(vertices.data(), 12, indices.data(), static_cast<int>(indices.size()), c.blend);
      for (int lanes : {4, 8}) {
        Picture wide(seed);
        wide.Raster(lanes).Triangles(vertices.data(), 12, indices.data(), static_cast<int>(indices.size()), c.blend);
        ASSERT_EQ(plain.pixels, wide.pixels) << c.what << ", seed " << seed << ", " << lanes << " lanes";
      }
    }
  }
}

TEST(SoftwareRaster, WideRectanglesMatchThePlainReading) {
  for (uint32_t seed = 1; seed <= 100; ++seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> x(-5, kWidth + 5), y(-5, kHeight + 5), size(0, kWidth);
    const DrawBatch::FilledRect rect{static_cast<float>(x(random)), static_cast<float>(y(random)),
                                     static_cast<float>(size(random)), static_cast<float>(size(random)),
                                     Colour(random, seed % 4 == 0)};
    for (bool blend : {false, true}) {
      Picture plain(seed);
      plain.Raster(1).Rect(rect, blend);
      for (int lanes : {4, 8}) {
        Picture wide(seed);
        wide.Raster(lanes).Rect(rect, blend);
        ASSERT_EQ(plain.pixels, wide.pixels) << "seed " << seed << (blend ? ", blended" : "") << ", " << lanes;
      }
    }
  }
}

TEST(SoftwareRaster, BlendsByTheUsualRounding) {
  // Half-way blue over red, and the extremes of alpha, one pixel each.
  Picture picture(1);
  for (uint32_t& p : picture.pixels) p = 0xFFFF0000u;
  SoftwareRaster raster = picture.Raster(SoftwareRaster::MostLanes());
  raster.Rect({0, 0, kWidth, 1, {0, 0, 255, 128}}, true);
  raster.Rect({0, 1, kWidth, 1, {0, 0, 255, 255}}, true);
  raster.Rect({0, 2, kWidth, 1, {0, 0, 255, 0}}, true);
  // 255 × 127 / 255 = 127 red, 255 × 128 / 255 = 128 blue.
  EXPECT_EQ(picture.pixels[kWidth - 1], 0xFF7F0080u);
  EXPECT_EQ(picture.pixels[kWidth + 5], 0xFF0000FFu);
  EXPECT_EQ(picture.pixels[2 * kWidth + 9], 0xFFFF0000u);
}

}  // namespace
}  // namespace deepcast::test
