#include "services/crosspromo/PromoClips.h"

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

}  // namespace

std::shared_ptr<VideoClip> SkylineRun() {
  return Make("SkylineRun", [](int index, VideoFrame& f) {
    const float phase = Phase(index);
    const int scroll = static_cast<int>(phase * kWidth);
    for (int y = 0; y < f.height; ++y) {
      const float t = static_cast<float>(y) / static_cast<float>(f.height);
      const Color sky = Mix(Color(0.98f, 0.55f, 0.3f), Color(0.35f, 0.15f, 0.45f), 1.0f - t);
      for (int x = 0; x < f.width; ++x) {
        const int column = (x + scroll) % kWidth;
        // Building heights repeat every kWidth pixels, so the scroll loops seamlessly.
        const int building = 40 + static_cast<int>(30 * std::fabs(std::sin(static_cast<float>(column / 12) * 1.7f)));
        const bool roof = y > f.height - building;
        const float dx = static_cast<float>(x - f.width / 2), dy = static_cast<float>(y - f.height / 2);
        const bool sun = dx * dx + dy * dy < 18 * 18;
        f.Set(x, y, roof ? Color(0.1f, 0.08f, 0.18f) : sun ? Color(1.0f, 0.85f, 0.4f) : sky);
      }
    }
  });
}

std::shared_ptr<VideoClip> OrbitPop() {
  return Make("OrbitPop", [](int index, VideoFrame& f) {
    const float phase = Phase(index);
    const Color colors[] = {Color(0.95f, 0.3f, 0.35f), Color(0.3f, 0.8f, 0.45f), Color(0.3f, 0.55f, 0.95f),
                            Color(0.98f, 0.8f, 0.25f)};
    for (int y = 0; y < f.height; ++y) {
      for (int x = 0; x < f.width; ++x) f.Set(x, y, Color(0.08f, 0.08f, 0.12f));
    }
    for (int ball = 0; ball < 4; ++ball) {
      const float angle = kTau * (phase + ball / 4.0f);
      const float cx = kWidth / 2.0f + 28 * std::cos(angle), cy = kHeight / 2.0f + 28 * std::sin(angle);
      // Each ball swells and pops during its own quarter of the loop.
      const float local = std::fmod(phase * 4 + 4 - static_cast<float>(ball), 4.0f);
      const float radius = local < 1 ? 9 + 8 * local : 9;
      for (int y = static_cast<int>(cy - radius); y <= static_cast<int>(cy + radius); ++y) {
        for (int x = static_cast<int>(cx - radius); x <= static_cast<int>(cx + radius); ++x) {
          const float dx = x - cx, dy = y - cy;
          if (dx * dx + dy * dy <= radius * radius) f.Set(x, y, colors[ball]);
        }
      }
    }
  });
}

std::shared_ptr<VideoClip> TideTiles() {
  return Make("TideTiles", [](int index, VideoFrame& f) {
    const float phase = Phase(index);
    constexpr int kTile = 15;
    for (int y = 0; y < f.height; ++y) {
      for (int x = 0; x < f.width; ++x) {
        const int tx = x / kTile, ty = y / kTile;
        const float wave = 0.5f + 0.5f * std::sin(kTau * phase + 0.6f * static_cast<float>(tx + ty));
        const bool edge = x % kTile == 0 || y % kTile == 0;
        f.Set(x, y, edge ? Color(0.02f, 0.1f, 0.2f) : Mix(Color(0.05f, 0.3f, 0.5f), Color(0.4f, 0.9f, 0.95f), wave));
      }
    }
  });
}

}  // namespace deepcast::PromoClips
