/*
 * Picks a promoted game, plays its clip and opens its store link on a tap. Awake reduces the list
 * to entries with both a link and a clip, and sets usable_ only if some remain; drawing and
 * tapping do nothing without it. Each draw stores its result in _mediaIndex, which the tap handler
 * reads, so the link opened belongs to the entry last drawn.
 */
#include "services/crosspromo/CPButton.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/Resources.h"
#include "engine/ui/Button.h"
#include "services/common/RemoveOwnObject.h"

namespace deepcast {
namespace {

// Store links come from asset data; only store pages and web pages over TLS are handed to the
// system's opener.
bool IsStoreLink(const std::string& url) { return url.rfind("https:", 0) == 0 || url.rfind("market:", 0) == 0; }

}  // namespace

void CPButton::Awake() {
  if (!_videoList) {
    // The button cleans and sorts its list; it works on its own copy so the shared asset stays whole.
    if (auto loaded = Resources::Load<CPVideoList>("VideoList")) _videoList = std::make_shared<CPVideoList>(*loaded);
  }
  if (!_vp) _vp = GetComponent<VideoPlayer>();

  if (_videoList) {
    auto& entries = _videoList->list;
    // Runs from the back so that an erase shifts only entries already checked.
    for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i) {
      const VideoAndUrl& entry = entries[static_cast<size_t>(i)];
      if (entry.androidUrl.empty() || !entry.videoClip) {
        // Logged before the erase, which leaves the reference to the entry invalid.
        Log::Warning("Removing {} because it does not contain store url or video", entry.name);
        entries.erase(entries.begin() + i);
      }
    }
    // Heaviest first, with equal weights kept in list order; the order does not alter the odds.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const VideoAndUrl& a, const VideoAndUrl& b) { return a.weight > b.weight; });
  }
  if (!_videoList || _videoList->count() == 0) {
    Log::Error("No CP video and url found!");
    // The object stays active until the deferred destroy, so later hooks can still run; usable_
    // remains false and turns their draws away.
    DestroyOwnObjectLater(*this);
    return;
  }
  usable_ = true;
  if (!_vp) Log::Warning("[CPButton] {} has no video player; the clips will not show", sceneObject().name);
  if (auto* button = sceneObject().GetComponentInChildren<Button>()) {
    button->onClick.AddListener([self = Ref<CPButton>(this)] {
      if (self) self->linkToStore();
    });
  } else {
    Log::Warning("[CPButton] {} has no button to tap", sceneObject().name);
  }
}

void CPButton::OnEnable() { shuffleVideo(); }
void CPButton::OnDisable() { StopPlayer(); }

void CPButton::OnApplicationFocus(bool hasFocus) {
  // Focus changes reach past the enabled state, so a disabled button must not start playing here.
  if (!enabled()) return;
  if (hasFocus) {
    shuffleVideo();
  } else {
    StopPlayer();
  }
}

void CPButton::shuffleVideo() {
  if (!usable_) return;
  const auto& entries = _videoList->list;
  float total = 0;
  for (const auto& e : entries) total += e.weight;
  // The draw walks along the weights: with 5, 3 and 2 the total is 10, and a draw of 6 fails
  // against 5, becomes 1, and falls below 3, which picks index 1.
  float r = Random::Range(0.0f, total);
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    const float weight = entries[static_cast<size_t>(i)].weight;
    if (r < weight) {
      _mediaIndex = i;
      break;
    }
    r -= weight;
  }
  // If no weight takes the draw, as when all are 0, the previous index stays; one outside the list
  // falls back to 0.
  if (_mediaIndex < 0 || _mediaIndex >= _videoList->count()) _mediaIndex = 0;
  // The index is already chosen, so a tap still works without a player.
  if (!_vp) return;
  _vp->clip = (*_videoList)[_mediaIndex].videoClip;
  _vp->Play();
}

void CPButton::linkToStore() {
  if (!usable_ || _mediaIndex < 0 || _mediaIndex >= _videoList->count()) return;
  const std::string& url = (*_videoList)[_mediaIndex].androidUrl;
  if (!IsStoreLink(url)) {
    Log::Warning("[CPButton] Not opening \"{}\": only https: and market: links are opened", url);
    return;
  }
  Application::OpenURL(url);
}

void CPButton::stopPlayback() { StopPlayer(); }

void CPButton::StopPlayer() {
  if (_vp) _vp->Stop();
}

}  // namespace deepcast
