#pragma once
// Read by: Orvella (it points AdsManager::sendAdData at SendAdData), AdsManager's revenue hook,
// and tests.
//
// Turns each paid ad impression into an attribution revenue record, and the 3rd, 5th and 10th
// interstitial and the 1st, 3rd and 10th rewarded ad of a run into milestone events.
#include "engine/clients/AdInfo.h"

namespace deepcast {

class SingularAdDataSender {
 public:
  // Paid impressions seen in this run; kept in memory only, so they start at 0 each launch.
  static inline int IS_COUNT = 0;
  static inline int RV_COUNT = 0;

  static void SendAdData(const AdInfo& adInfo);
};

}  // namespace deepcast
