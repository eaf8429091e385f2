#pragma once
// Read by: CPButton and the content, which registers the default list under "VideoList".
//
// The settings asset of promoted games.
#include <vector>

#include "services/crosspromo/VideoAndUrl.h"

namespace deepcast {

class CPVideoList {
 public:
  std::vector<VideoAndUrl> list;

  VideoAndUrl& operator[](int i) { return list.at(static_cast<size_t>(i)); }
  const VideoAndUrl& operator[](int i) const { return list.at(static_cast<size_t>(i)); }
  int count() const { return static_cast<int>(list.size()); }
};

}  // namespace deepcast
