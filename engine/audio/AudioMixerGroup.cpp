#include "engine/audio/AudioMixerGroup.h"

#include <algorithm>

namespace deepcast {

float AudioMixerGroup::EffectiveVolume() const {
  // A parent chain is a handful of groups deep; the cap keeps a mistaken cycle from hanging the frame.
  constexpr int kMaxDepth = 16;
  float v = 1.0f;
  const AudioMixerGroup* g = this;
  for (int depth = 0; g && depth < kMaxDepth; ++depth, g = g->parent.get()) v *= std::clamp(g->volume, 0.0f, 1.0f);
  return v;
}

}  // namespace deepcast
