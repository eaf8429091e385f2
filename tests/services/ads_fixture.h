#pragma once
// A headless scene with recording fakes of the ad clients installed and the ad manager's
// class-wide state cleared, for the ads and pacing tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/Resources.h"
#include "services/ads/AdsManager.h"
#include "tests/support/Harness.h"
#include "tests/support/RecordingAdMediationClient.h"
#include "tests/support/RecordingAudioAdClient.h"

namespace deepcast::test {

class AdsTest : public ::testing::Test {
 protected:
  AdsTest() {
    ResetStatics();
    Resources::Clear();
    AdMediationClient::SetCurrent(&mediation);
    AudioAdClient::SetCurrent(&audio);
    ids->AOS_IS_AdUnitID = "is-1";
    ids->AOS_RV_AdUnitID = "rv-1";
    ids->AOS_BN_AdUnitID = "bn-1";
    ids->AOS_PlayOnGameKey = "key";
  }
  ~AdsTest() override {
    AdMediationClient::SetCurrent(nullptr);
    AudioAdClient::SetCurrent(nullptr);
    Resources::Clear();
    ResetStatics();
  }
  static void ResetStatics() {
    AdsManager::instance = nullptr;
    AdsManager::isReady = false;
    AdsManager::privacyString = "";
    AdsManager::sendAdData = nullptr;
  }

  // An ad manager as a scene would make it, with the fixture's ad settings and no pause
  // between set-ups unless `configure` says otherwise.
  template <class Configure>
  AdsManager* MakeManager(Configure configure, const std::string& name = "AdsManager") {
    AdsManager* manager = nullptr;
    h.Build([&](Scene& s) {
      manager = s.CreateObject(name)->AddComponent<AdsManager>();
      manager->_adUnitIDs = ids;
      manager->delay = 0;
      configure(*manager);
    });
    return manager;
  }
  AdsManager* MakeManager() {
    return MakeManager([](AdsManager&) {});
  }
  // Ready, created, and every set-up done.
  AdsManager* MakeReadyManager() {
    AdsManager* manager = MakeManager();
    AdsManager::PrepareManager();
    h.Frames(3);
    return manager;
  }

  Harness h;
  RecordingAdMediationClient mediation;
  RecordingAudioAdClient audio;
  std::shared_ptr<KelvaneAdUnitID> ids = std::make_shared<KelvaneAdUnitID>();
};

}  // namespace deepcast::test
