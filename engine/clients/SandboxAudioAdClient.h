#pragma once
// Read by: the program (it installs one as AudioAdClient::current() in the desktop build) and
// tests.
//
// The local audio-ad network: initialised a moment after Initialize; each logo unit has an ad
// after the load latency (at the fill rate), plays it for a few seconds with its logo on screen
// when there is an interface, then fetches the next. A paused application holds the ad.
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/clients/AdSandboxSettings.h"
#include "engine/clients/AudioAdClient.h"
#include "engine/clients/SandboxDispatcher.h"

namespace deepcast {

class SandboxAudioAdUnit;

class SandboxAudioAdClient : public AudioAdClient {
 public:
  explicit SandboxAudioAdClient(AdSandboxSettings settings = {});
  ~SandboxAudioAdClient() override;

  std::shared_ptr<AudioAdUnit> CreateAdUnit(AudioAdUnitType type) override;
  void Initialize(const std::string& gameKey, const std::string& storeId) override;
  bool IsInitialized() const override { return initialized_; }
  void SetGdprConsent(bool consent) override { gdprConsent_ = consent; }
  void SetUsPrivacyString(const std::string& privacyString) override { usPrivacy_ = privacyString; }
  void SetLogLevel(AudioAdLogLevel level) override { logLevel_ = level; }
  void OnApplicationPause(bool paused) override;

  bool gdprConsent() const { return gdprConsent_; }
  const std::string& usPrivacyString() const { return usPrivacy_; }
  AudioAdLogLevel logLevel() const { return logLevel_; }
  bool paused() const { return paused_; }

 private:
  friend class SandboxAudioAdUnit;
  void Fetch(const std::shared_ptr<SandboxAudioAdUnit>& unit);
  void Verbose(const std::string& line) const;

  AdSandboxSettings settings_;
  SandboxDispatcher dispatcher_;
  std::mt19937 fill_;
  std::vector<std::weak_ptr<SandboxAudioAdUnit>> units_;
  std::string usPrivacy_;
  AudioAdLogLevel logLevel_ = AudioAdLogLevel::None;
  bool gdprConsent_ = false, initializing_ = false, initialized_ = false, paused_ = false;
};

}  // namespace deepcast
