#pragma once
// Read by: CPVideoList, CPButton and the content that lists the promoted games.
//
// One promoted game: its clip, how often it is drawn, and its store links.
#include <memory>
#include <string>

#include "engine/video/VideoClip.h"

namespace deepcast {

struct VideoAndUrl {
  std::string name;
  std::shared_ptr<VideoClip> videoClip;
  float weight = 1;  // relative chance of being drawn
  std::string iosUrl;
  std::string androidUrl;

  // The store link of this platform.
  const std::string& url() const { return androidUrl; }
};

}  // namespace deepcast
