#pragma once
// A named output group ("Music", "Effects") with its own volume, optionally under a parent
// group, so a whole family of sources can be turned down in one place. Shared by the sources
// routed to it.
#include <memory>
#include <string>

namespace deepcast {

class AudioMixerGroup {
 public:
  explicit AudioMixerGroup(std::string groupName, float groupVolume = 1.0f,
                           std::shared_ptr<AudioMixerGroup> parentGroup = nullptr)
      : name(std::move(groupName)), volume(groupVolume), parent(std::move(parentGroup)) {}

  std::string name;
  float volume = 1.0f;  // linear gain, 0..1
  std::shared_ptr<AudioMixerGroup> parent;

  // This group's volume times its parents', each clamped to 0..1.
  float EffectiveVolume() const;
};

using AudioMixerGroupPtr = std::shared_ptr<AudioMixerGroup>;

}  // namespace deepcast
