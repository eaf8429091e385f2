#pragma once
// Read by: the content that places the button, and tests.
//
// A button that plays a short clip of another game and opens its store page when tapped. Each
// enable (and each regained focus) draws an entry at random, in proportion to its weight.
#include <memory>

#include "engine/core/Component.h"
#include "engine/video/VideoPlayer.h"
#include "services/crosspromo/CPVideoList.h"

namespace deepcast {

class CPButton : public Component {
 public:
  Ref<VideoPlayer> _vp;                     // else the player on this object
  std::shared_ptr<CPVideoList> _videoList;  // else "VideoList" from the resources
  int _mediaIndex = 0;                      // the entry showing

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationFocus(bool hasFocus) override;

 private:
  void shuffleVideo();
  void linkToStore();
  void stopPlayback();
  void StopPlayer();

  bool usable_ = false;  // set-up found something to show
};

}  // namespace deepcast
