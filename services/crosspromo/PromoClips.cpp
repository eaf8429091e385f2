#include "services/crosspromo/PromoClips.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace deepcast::PromoClips {
namespace {

constexpr float kTau = 6.2831853f;

Color Mix(const Color& a, const Color& b, float t) {
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f);
}

// The loop's phase, 0 at the first frame and just short of 1 at the last.
float Phase(int index) { return static_cast<float>(index) / static_cast<float>(kFrames); }

std::shared_ptr<VideoClip> Make(const char* name, VideoClip::FrameGenerator draw) {
  return std::make_shared<VideoClip>(name, kWidth, kHeight, kFrames, kFrameRate, std::move(draw));
}

// A little painter over one frame: shapes with soft edges, laid over what is there.
struct Canvas {
  VideoFrame& f;
  void Blend(int x, int y, const Color& c, float coverage) {
    if (coverage <= 0 || x < 0 || y < 0 || x >= f.width || y >= f.height) return;
    const float a = Mathf::Clamp01(coverage) * c.a;
    f.Set(x, y, Mix(f.At(x, y), c, a));
  }
  void Vertical(const Color& top, const Color& bottom) {
    for (int y = 0; y < f.height; ++y) {
      const Color c = Mix(top, bottom, static_cast<float>(y) / static_cast<float>(f.height - 1));
      for (int x = 0; x < f.width; ++x) f.Set(x, y, c);
    }
  }
  void Box(float x0, float y0, float x1, float y1, const Color& c) {
    for (int y = static_cast<int>(std::floor(y0)); y < static_cast<int>(std::ceil(y1)); ++y) {
      for (int x = static_cast<int>(std::floor(x0)); x < static_cast<int>(std::ceil(x1)); ++x) {
        const float cx = std::min(x + 1.0f, x1) - std::max(static_cast<float>(x), x0);
        const float cy = std::min(y + 1.0f, y1) - std::max(static_cast<float>(y), y0);
        Blend(x, y, c, cx * cy);
      }
    }
  }
  void Disc(float cx, float cy, float r, const Color& c) {
    for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y) {
      for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
        const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
        Blend(x, y, c, r + 0.5f - d);
      }
    }
  }
  // A soft glow: full at the centre, clear at the radius.
  void Glow(float cx, float cy, float r, const Color& c) {
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y) {
      for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x) {
        const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / r;
        Blend(x, y, c, (1 - d) * (1 - d));
      }
    }
  }
  // A play button: a rounded plate with a triangle, breathing with `pulse` (0..1).
  void PlayButton(float cx, float cy, float pulse, const Color& plate) {
    const float r = 11 + 1.5f * pulse;
    Glow(cx, cy, r * 1.9f, Color(plate.r, plate.g, plate.b, 0.35f + 0.25f * pulse));
    Disc(cx, cy, r, plate);
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y) {
      for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x) {
        const float u = x + 0.5f - (cx - r * 0.3f), v = y + 0.5f - cy;
        const float inside = std::min(u, r * 0.8f - u - std::abs(v) * 1.6f);
        Blend(x, y, Color::white(), std::min(inside + 0.5f, 1.0f));
      }
    }
  }
  // The title plate across the top: a band in the game's colour with a bright stripe and the
  // game's emblem, so each trailer reads as a title card rather than a pattern.
  void TitleBand(const Color& band, const Color& stripe, float shine) {
    Box(0, 8, static_cast<float>(f.width), 30, Color(band.r, band.g, band.b, 0.92f));
    Box(0, 30, static_cast<float>(f.width), 32, stripe);
    // Letters as a row of blocks of varying height: a wordmark seen from arm's length.
    const float heights[] = {12, 9, 12, 7, 12, 10, 12};
    const float start = f.width * 0.5f - 3.5f * 8;
    for (int i = 0; i < 7; ++i) {
      const float x = start + i * 8.0f, h = heights[i];
      Box(x, 20 - h * 0.5f, x + 6, 20 + h * 0.5f, Color::white());
    }
    // A sheen sweeping across the plate once a loop.
    const float sx = -20 + shine * (f.width + 40);
    for (int y = 8; y < 30; ++y) {
      for (int x = static_cast<int>(sx - 6); x < static_cast<int>(sx + 6); ++x) {
        Blend(x + (y - 8) / 3, y, Color(1, 1, 1, 0.35f), 1 - std::abs(x - sx) / 6);
      }
    }
  }
};

}  // namespace

std::shared_ptr<VideoClip> SkylineRun() {
  return Make("SkylineRun", [](int index, VideoFrame& f) {
    Canvas c{f};
    const float phase = Phase(index);
    const float w = static_cast<float>(f.width), h = static_cast<float>(f.height);
    c.Vertical(Color(0.36f, 0.16f, 0.46f), Color(0.99f, 0.58f, 0.32f));
    c.Glow(w * 0.5f, h * 0.52f, 34, Color(1.0f, 0.86f, 0.45f, 0.9f));
    c.Disc(w * 0.5f, h * 0.52f, 14, Color(1.0f, 0.9f, 0.55f));
    // Two rows of buildings scrolling at two speeds; both repeat every frame width, so the loop
    // is seamless.
    for (int layer = 0; layer < 2; ++layer) {
      const float speed = layer == 0 ? 1.0f : 2.0f;
      const float base = h - (layer == 0 ? 52 : 34);
      const Color tone = layer == 0 ? Color(0.3f, 0.16f, 0.36f) : Color(0.13f, 0.08f, 0.2f);
      const float scroll = std::fmod(phase * speed, 1.0f) * w;
      for (int b = -1; b < 8; ++b) {
        const float x0 = b * (w / 6) - scroll;
        const int k = ((b % 6) + 6) % 6;
        const float top = base - (layer == 0 ? 26 : 16) - 14 * std::fabs(std::sin(k * 1.9f + layer));
        for (float shift : {0.0f, w}) c.Box(x0 + shift, top, x0 + shift + w / 6 - 2, h, tone);
        if (layer == 1) {
          for (float shift : {0.0f, w}) {
            for (float wy = top + 5; wy < h - 6; wy += 7)
              c.Box(x0 + shift + 3, wy, x0 + shift + 6, wy + 3, Color(1, 0.85f, 0.4f, 0.7f));
          }
        }
      }
    }
    // The runner on the rooftops: a hop twice a loop, coins drifting towards them.
    const float hop = std::fabs(std::sin(kTau * phase * 2));
    const float rx = w * 0.32f, ry = h - 44 - 16 * hop;
    c.Disc(rx, ry - 11, 4, Color(1.0f, 0.9f, 0.75f));
    c.Box(rx - 3.5f, ry - 7, rx + 3.5f, ry + 3, Color(0.2f, 0.85f, 0.95f));
    const float stride = std::sin(kTau * phase * 8) * 3;
    c.Box(rx - 3 + stride, ry + 3, rx - 1 + stride, ry + 9, Color(0.15f, 0.2f, 0.35f));
    c.Box(rx + 1 - stride, ry + 3, rx + 3 - stride, ry + 9, Color(0.15f, 0.2f, 0.35f));
    for (int i = 0; i < 4; ++i) {
      const float cx = std::fmod(w * (0.5f + 0.3f * i) - phase * w * 2 + 4 * w, w * 1.2f);
      c.Glow(cx, h - 70, 6, Color(1, 0.9f, 0.3f, 0.8f));
      c.Disc(cx, h - 70, 3, Color(1.0f, 0.82f, 0.2f));
    }
    c.TitleBand(Color(0.9f, 0.3f, 0.35f), Color(1.0f, 0.8f, 0.3f), phase);
    c.PlayButton(w * 0.5f, h - 16, 0.5f + 0.5f * std::sin(kTau * phase * 2), Color(0.95f, 0.35f, 0.4f));
  });
}

std::shared_ptr<VideoClip> OrbitPop() {
  return Make("OrbitPop", [](int index, VideoFrame& f) {
    Canvas c{f};
    const float phase = Phase(index);
    const float w = static_cast<float>(f.width), h = static_cast<float>(f.height);
    c.Vertical(Color(0.04f, 0.04f, 0.12f), Color(0.12f, 0.06f, 0.22f));
    // Stars twinkling in place.
    for (int i = 0; i < 40; ++i) {
      const float sx = std::fmod(i * 37.3f, w), sy = 36 + std::fmod(i * 53.7f, h - 70);
      c.Blend(static_cast<int>(sx), static_cast<int>(sy), Color(0.9f, 0.9f, 1.0f),
              0.4f + 0.6f * std::fabs(std::sin(kTau * phase + i)));
    }
    const float cx = w * 0.5f, cy = h * 0.5f;
    c.Glow(cx, cy, 30, Color(0.4f, 0.7f, 1.0f, 0.6f));
    c.Disc(cx, cy, 12, Color(0.35f, 0.6f, 0.95f));
    c.Disc(cx - 4, cy - 4, 4, Color(0.6f, 0.8f, 1.0f));
    const Color colors[] = {Color(0.95f, 0.3f, 0.35f), Color(0.3f, 0.85f, 0.45f), Color(0.98f, 0.8f, 0.25f),
                            Color(0.85f, 0.4f, 0.95f)};
    for (int ball = 0; ball < 4; ++ball) {
      const float angle = kTau * (phase + ball / 4.0f);
      const float bx = cx + 32 * std::cos(angle), by = cy + 32 * std::sin(angle) * 0.9f;
      // A trail behind each ball.
      for (int t = 1; t <= 5; ++t) {
        const float a = angle - t * 0.12f;
        c.Disc(cx + 32 * std::cos(a), cy + 32 * std::sin(a) * 0.9f, 5 - t * 0.7f,
               Color(colors[ball].r, colors[ball].g, colors[ball].b, 0.5f - t * 0.08f));
      }
      // Each ball swells during its own quarter of the loop and pops in a ring of sparks.
      const float local = std::fmod(phase * 4 + 4 - static_cast<float>(ball), 4.0f);
      if (local < 0.75f) {
        c.Disc(bx, by, 6 + 6 * local, colors[ball]);
        c.Disc(bx - 2, by - 2, 2 + 2 * local, Color(1, 1, 1, 0.7f));
      } else if (local < 1.0f) {
        const float burst = (local - 0.75f) * 4;
        for (int s = 0; s < 8; ++s) {
          const float a = kTau * s / 8;
          c.Disc(bx + std::cos(a) * 16 * burst, by + std::sin(a) * 16 * burst, 2.5f * (1 - burst) + 0.5f, colors[ball]);
        }
      } else {
        c.Disc(bx, by, 6, colors[ball]);
      }
    }
    // A score bar filling up.
    c.Box(12, h - 40, w - 12, h - 34, Color(1, 1, 1, 0.2f));
    c.Box(12, h - 40, 12 + (w - 24) * phase, h - 34, Color(0.98f, 0.8f, 0.25f));
    c.TitleBand(Color(0.3f, 0.4f, 0.95f), Color(0.98f, 0.8f, 0.25f), phase);
    c.PlayButton(w * 0.5f, h - 16, 0.5f + 0.5f * std::sin(kTau * phase * 2), Color(0.35f, 0.5f, 1.0f));
  });
}

std::shared_ptr<VideoClip> TideTiles() {
  return Make("TideTiles", [](int index, VideoFrame& f) {
    Canvas c{f};
    const float phase = Phase(index);
    const float w = static_cast<float>(f.width), h = static_cast<float>(f.height);
    c.Vertical(Color(0.05f, 0.3f, 0.5f), Color(0.02f, 0.12f, 0.28f));
    // A board of gems; the middle row lights up, clears and the row above drops into it.
    constexpr int kCols = 5, kRows = 6;
    const float cell = (w - 16) / kCols, top = 42;
    c.Box(6, top - 4, w - 6, top + kRows * cell + 4, Color(0.02f, 0.08f, 0.18f, 0.75f));
    const Color gems[] = {Color(0.95f, 0.35f, 0.4f), Color(0.35f, 0.85f, 0.5f), Color(0.98f, 0.8f, 0.3f),
                          Color(0.45f, 0.6f, 1.0f), Color(0.85f, 0.5f, 0.95f)};
    constexpr int kClearRow = 3;
    const float clear = Mathf::Clamp01((phase - 0.3f) / 0.2f), fall = Mathf::Clamp01((phase - 0.5f) / 0.25f);
    for (int row = 0; row < kRows; ++row) {
      for (int col = 0; col < kCols; ++col) {
        int kind = (row * 3 + col * 2 + (row > kClearRow ? 0 : 1)) % 5;
        if (row == kClearRow) kind = 2;
        float y = top + (row + 0.5f) * cell;
        // The rows above the cleared one drop a row once it has gone.
        if (row < kClearRow && fall > 0) y += cell * fall * fall;
        const float x = 8 + (col + 0.5f) * cell;
        if (row == kClearRow && clear > 0) {
          c.Glow(x, y, cell * (0.6f + clear), Color(1, 1, 0.85f, 1 - clear));
          if (clear < 1) c.Disc(x, y, cell * 0.38f * (1 - clear), gems[kind]);
          continue;
        }
        const float bob = 0.6f * std::sin(kTau * phase + row + col);
        c.Disc(x, y + bob, cell * 0.38f, gems[kind]);
        c.Disc(x - cell * 0.12f, y + bob - cell * 0.12f, cell * 0.1f, Color(1, 1, 1, 0.6f));
      }
    }
    // The combo counter pops as the row clears.
    if (clear > 0 && clear < 1) c.Glow(w * 0.5f, top + kClearRow * cell, 18 * clear + 6, Color(1, 0.9f, 0.4f, 0.8f));
    c.TitleBand(Color(0.1f, 0.65f, 0.7f), Color(1.0f, 0.9f, 0.5f), phase);
    c.PlayButton(w * 0.5f, h - 16, 0.5f + 0.5f * std::sin(kTau * phase * 2), Color(0.15f, 0.75f, 0.75f));
  });
}

}  // namespace deepcast::PromoClips
