#pragma once
// Read by: services/ AdsManager (audio logo ads), the program that installs a client, and tests.
//
// The audio-ad client: short audio ads shown with a small logo on screen. Only the operations
// the service layer uses are here. Callbacks are raised on the main thread.
#include <memory>
#include <string>

#include "engine/clients/ClientEvent.h"

namespace deepcast {

enum class AudioAdUnitType { AudioLogoAd };

// Where the logo sits; passed to the client as these numbers.
enum class AudioAdLogoAnchor {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  CenterLeft = 3,
  Centered = 4,
  CenterRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8
};

enum class AudioAdLogLevel { None = 0, Info = 1, Debug = 2 };

// One ad unit, made by the client.
class AudioAdUnit {
 public:
  virtual ~AudioAdUnit() = default;
  virtual bool IsAdAvailable() const = 0;
  virtual void ShowAd() = 0;
  virtual void CloseAd() = 0;
  virtual void SetLogo(AudioAdLogoAnchor anchor, int offsetX, int offsetY, int size) = 0;
};

class AudioAdClient {
 public:
  virtual ~AudioAdClient() = default;

  // Installed by the program (the sandbox) or a test (a fake). Not owned; null: no audio ads.
  static AudioAdClient* current() { return current_; }
  static void SetCurrent(AudioAdClient* client) { current_ = client; }

  // Raised once Initialize has finished.
  ClientEvent<> onInitializationFinished;
  virtual std::shared_ptr<AudioAdUnit> CreateAdUnit(AudioAdUnitType type) = 0;
  virtual void Initialize(const std::string& gameKey, const std::string& storeId) = 0;
  virtual bool IsInitialized() const = 0;

  virtual void SetGdprConsent(bool consent) = 0;
  virtual void SetUsPrivacyString(const std::string& privacyString) = 0;
  virtual void SetLogLevel(AudioAdLogLevel level) = 0;
  // The application was paused (true) or resumed (false).
  virtual void OnApplicationPause(bool paused) = 0;

 private:
  static inline AudioAdClient* current_ = nullptr;
};

}  // namespace deepcast
