#pragma once
// Recording fronts for the publisher services: they answer as told and write
// down every call, in order. Installed while they live.
#include <string>
#include <vector>

#include "game/round/ServiceLinks.h"

namespace deepcast::test {

struct ServiceFakes : StageEvents, InterstitialPacing, InterstitialAds {
  bool timePassed = false;  // CheckTime's answer
  bool interstitialReady = false;
  std::vector<std::string> calls;

  ServiceFakes() {
    GameServices::events = this;
    GameServices::pacing = this;
    GameServices::ads = this;
  }
  ~ServiceFakes() override { GameServices::Reset(); }
  ServiceFakes(const ServiceFakes&) = delete;
  ServiceFakes& operator=(const ServiceFakes&) = delete;

  void TryStage(int stageNum, const std::string& stageName) override {
    calls.push_back("TryStage " + std::to_string(stageNum) + " " + stageName);
  }
  void ClearStage(int stageNum, const std::string& stageName) override {
    calls.push_back("ClearStage " + std::to_string(stageNum) + " " + stageName);
  }
  bool CheckTime() override {
    calls.emplace_back("CheckTime");
    return timePassed;
  }
  bool CheckTimeAndShowInterstitial() override {
    calls.emplace_back("CheckTimeAndShowInterstitial");
    return timePassed;
  }
  bool IsInterstitialReady() override {
    calls.emplace_back("IsInterstitialReady");
    return interstitialReady;
  }
};

}  // namespace deepcast::test
