#pragma once
// Read by: the program (RegisterStartup, when its static registration was not linked in), and
// tests.
//
// The publisher start-up. Once the first scene is up it hands the user id to the attribution
// and ad mediation clients and starts the ad mediation client; when that client reports itself
// ready it declares the user's consent, starts attribution, points the ad revenue hook at the
// attribution sender, releases the ad and events managers and switches the log off.
#include <string>

namespace deepcast {

struct SdkConfiguration;

class Orvella {
 public:
  // The US privacy string: empty until the consent settings are prepared, then "1---".
  static const std::string& privacyString() { return privacyString_; }

  // Run by the start-up registry once the first scene's components exist.
  static void AfterSceneLoad();
  // Puts AfterSceneLoad into the start-up registry (again harmless).
  static void RegisterStartup();

 private:
  friend struct OrvellaTestAccess;
  static void initialize();
  static void OnMaxSdkInitialized(const SdkConfiguration& configuration);
  static void PrepareSettings(const SdkConfiguration& configuration);

  static inline std::string privacyString_;
  static inline int sdkListener_ = 0;  // our listener on the SDK-initialised notification
};

}  // namespace deepcast
