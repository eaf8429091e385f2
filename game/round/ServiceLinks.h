#pragma once
// The publisher services the game talks to: stage analytics, interstitial
// pacing and the ads' readiness. The service layer sits beside the game, so the
// game reaches the live managers only through these small fronts, which the
// scene wires up (and tests replace with their own). An empty front answers
// "no" and does nothing, so a scene without services still plays.
#include <string>

namespace deepcast {

class StageEvents {
 public:
  virtual ~StageEvents() = default;
  virtual void TryStage(int stageNum, const std::string& stageName) = 0;
  virtual void ClearStage(int stageNum, const std::string& stageName) = 0;
};

class InterstitialPacing {
 public:
  virtual ~InterstitialPacing() = default;
  virtual bool CheckTime() = 0;
  virtual bool CheckTimeAndShowInterstitial() = 0;
};

class InterstitialAds {
 public:
  virtual ~InterstitialAds() = default;
  virtual bool IsInterstitialReady() = 0;
};

// The fronts in use; not owned.
struct GameServices {
  static inline StageEvents* events = nullptr;
  static inline InterstitialPacing* pacing = nullptr;
  static inline InterstitialAds* ads = nullptr;

  static void TryStage(int stageNum, const std::string& stageName) {
    if (events) events->TryStage(stageNum, stageName);
  }
  static void ClearStage(int stageNum, const std::string& stageName) {
    if (events) events->ClearStage(stageNum, stageName);
  }
  static bool CheckTime() { return pacing && pacing->CheckTime(); }
  static bool CheckTimeAndShowInterstitial() { return pacing && pacing->CheckTimeAndShowInterstitial(); }
  static bool IsInterstitialReady() { return ads && ads->IsInterstitialReady(); }
  static void Reset() { events = nullptr, pacing = nullptr, ads = nullptr; }
};

}  // namespace deepcast
