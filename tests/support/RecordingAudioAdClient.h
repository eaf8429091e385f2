/*
 * Puts the client's calls and those of its units into one list of strings, so a test can check
 * their order across both. Units write through a pointer to the client's own list, with no lock,
 * so calls must not overlap between threads. The two queries answer from their fields and leave no
 * entry.
 */
#pragma once
// Read by: tests of the services and of the clients.
//
// An audio-ad client that writes down each call, its unit's included ("unit ShowAd"), and answers
// from fields the test sets. The test raises onInitializationFinished itself.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/clients/AudioAdClient.h"

namespace deepcast {

class RecordingAudioAdClient : public AudioAdClient {
 public:
  class Unit : public AudioAdUnit {
   public:
    explicit Unit(std::vector<std::string>* calls) : calls_(calls) {}
    bool available = true;
    bool IsAdAvailable() const override { return available; }
    void ShowAd() override { calls_->push_back("unit ShowAd"); }
    void CloseAd() override { calls_->push_back("unit CloseAd"); }
    void SetLogo(AudioAdLogoAnchor anchor, int x, int y, int size) override {
      calls_->push_back("unit SetLogo " + std::to_string(static_cast<int>(anchor)) + " " + std::to_string(x) + " " +
                        std::to_string(y) + " " + std::to_string(size));
    }

   private:
    // Not owned: it points into the client that made the unit, so a unit kept after that client is
    // gone must not be called.
    std::vector<std::string>* calls_;
  };

  std::vector<std::string> calls;
  bool initialized = true;
  std::shared_ptr<Unit> lastUnit;

  std::shared_ptr<AudioAdUnit> CreateAdUnit(AudioAdUnitType) override {
    calls.emplace_back("CreateAdUnit AudioLogoAd");
    // Replaces the last unit only; earlier ones still held elsewhere go on writing to the same
    // list.
    lastUnit = std::make_shared<Unit>(&calls);
    return lastUnit;
  }
  void Initialize(const std::string& gameKey, const std::string& storeId) override {
    // The brackets keep an empty store id visible, as "Initialize key []".
    calls.push_back("Initialize " + gameKey + " [" + storeId + "]");
  }
  bool IsInitialized() const override { return initialized; }
  void SetGdprConsent(bool consent) override {
    calls.push_back(std::string("SetGdprConsent ") + (consent ? "true" : "false"));
  }
  void SetUsPrivacyString(const std::string& text) override { calls.push_back("SetUsPrivacyString " + text); }
  void SetLogLevel(AudioAdLogLevel level) override {
    calls.push_back("SetLogLevel " + std::to_string(static_cast<int>(level)));
  }
  void OnApplicationPause(bool paused) override {
    calls.push_back(std::string("OnApplicationPause ") + (paused ? "true" : "false"));
  }

  // Matches whole entries, arguments included: after SetGdprConsent(true), "SetGdprConsent" counts
  // 0 and "SetGdprConsent true" counts 1.
  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

}  // namespace deepcast
