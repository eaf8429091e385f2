/*
 * Installs the game into an engine and takes it out again. An install first clears any earlier
 * one, then loads the tables and checks the ad settings, and only when both are good does it put
 * clients, adapters, resources and scenes in place. One static Installation owns the tables and
 * clients, while the rest of the program reaches the clients through raw current pointers. Removal
 * therefore clears those pointers and registrations before it destroys the objects behind them.
 */
#include "content/GameContent.h"

#include <memory>

#include "content/ContentTables.h"
#include "content/FishMeshes.h"
#include "content/GameSceneBuilder.h"
#include "content/ServiceAdapters.h"
#include "content/SplashScene.h"
#include "engine/clients/AdMediationRevenueModule.h"
#include "engine/clients/AdRevenueModule.h"
#include "engine/clients/LocalActivationAnalyticsClient.h"
#include "engine/clients/LocalAttributionClient.h"
#include "engine/clients/LocalEventAnalyticsClient.h"
#include "engine/clients/LocalOptionalAnalytics.h"
#include "engine/clients/PluginRegistry.h"
#include "engine/clients/SandboxAdMediationClient.h"
#include "engine/clients/SandboxAudioAdClient.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/StartupRegistry.h"
#include "engine/platform/Application.h"
#include "engine/platform/Resources.h"
#include "engine/ui/UISystem.h"
#include "game/round/ServiceLinks.h"
#include "services/ServiceSettings.h"
#include "services/ads/AdsManager.h"
#include "services/ads/KelvaneAdUnitID.h"
#include "services/analytics/EventsManager.h"
#include "services/crosspromo/CPVideoList.h"
#include "services/crosspromo/PromoClips.h"
#include "services/startup/Orvella.h"

#ifndef DEEPCAST_CONTENT_DIR
// Used when the build defines no directory; being relative, it is resolved against the working
// directory.
#define DEEPCAST_CONTENT_DIR "content/data"
#endif

namespace deepcast {
namespace {

// Install and uninstall must use the same names, or an old asset would stay registered.
constexpr const char* kAdUnitAsset = "KelvaneAdUnitID";
constexpr const char* kVideoList = "VideoList";

// What an install put in place, to be taken away again by Uninstall.
struct Installation {
  // Shared with the scene builders, which hold their own reference.
  std::shared_ptr<const ContentTables> tables;
  // The clients are owned here and must outlive their registration as current.
  std::unique_ptr<LocalEventAnalyticsClient> events;
  std::unique_ptr<LocalActivationAnalyticsClient> activation;
  std::unique_ptr<LocalAttributionClient> attribution;
  std::unique_ptr<SandboxAdMediationClient> mediation;
  std::unique_ptr<SandboxAudioAdClient> audioAds;
};

// One per process, not one per engine, and created on first use; a second install therefore
// replaces the first.
Installation& Installed() {
  static Installation installation;
  return installation;
}

std::shared_ptr<KelvaneAdUnitID> AdUnits(const ServiceEntry& s) {
  auto ids = std::make_shared<KelvaneAdUnitID>();
  ids->AOS_IS_AdUnitID = s.interstitialId;
  ids->AOS_RV_AdUnitID = s.rewardedId;
  ids->AOS_BN_AdUnitID = s.bannerId;
  ids->AOS_PlayOnGameKey = s.playOnKey;
  // Derived from the key, so the table needs no separate switch: an entry without a key turns it
  // off.
  ids->has_PlayOn = !s.playOnKey.empty();
  ids->interstitialDisplayCount = s.interstitialDisplayCount;
  ids->shouldShowLogoAfterInterstitial = s.logoAfterInterstitial;
  return ids;
}

std::shared_ptr<CPVideoList> Videos(const ServiceEntry& s) {
  auto list = std::make_shared<CPVideoList>();
  for (const VideoEntry& v : s.videos) {
    VideoAndUrl entry;
    entry.name = v.name;
    entry.weight = v.weight;
    entry.iosUrl = v.iosUrl;
    entry.androidUrl = v.androidUrl;
    // Clips are matched by exact name. An entry with another name is still listed, with its
    // videoClip left as constructed.
    if (v.clip == "SkylineRun") entry.videoClip = PromoClips::SkylineRun();
    if (v.clip == "OrbitPop") entry.videoClip = PromoClips::OrbitPop();
    if (v.clip == "TideTiles") entry.videoClip = PromoClips::TideTiles();
    list->list.push_back(std::move(entry));
  }
  return list;
}

void InstallClients(const AdSandboxSettings& ads) {
  Installation& in = Installed();
  // The local clients write under the data directory as it stands now, which the program has set.
  in.events = std::make_unique<LocalEventAnalyticsClient>();
  in.activation = std::make_unique<LocalActivationAnalyticsClient>();
  // Read once, here: the attribution client is built from the settings current at this moment, so
  // they must be in place before the install.
  const ServiceSettings& keys = ServiceSettings::Current();
  in.attribution =
      std::make_unique<LocalAttributionClient>(AttributionCredentials{keys.attributionKey, keys.attributionSecret});
  in.mediation = std::make_unique<SandboxAdMediationClient>(ads);
  in.audioAds = std::make_unique<SandboxAudioAdClient>(ads);
  // These take plain pointers and no ownership, so each client has to exist before this point and
  // stay until its pointer is cleared.
  EventAnalyticsClient::SetCurrent(in.events.get());
  ActivationAnalyticsClient::SetCurrent(in.activation.get());
  AttributionClient::SetCurrent(in.attribution.get());
  AdMediationClient::SetCurrent(in.mediation.get());
  AudioAdClient::SetCurrent(in.audioAds.get());
  // Handed the mediation client by reference, so the client is made first and, on removal,
  // destroyed only after the module is unregistered.
  RegisterAdMediationRevenueModule(*in.mediation);
  InstallLocalOptionalAnalytics();
}

}  // namespace

// A failure leaves nothing installed, not the previous content, because the removal comes first.
// The error pointer may be null.
bool InstallGameContent(Engine& engine, const ContentOptions& options, std::string* error) {
  UninstallGameContent();
  const std::filesystem::path directory =
      options.contentDirectory.empty() ? std::filesystem::path(DEEPCAST_CONTENT_DIR) : options.contentDirectory;
  std::string problem;
  auto tables = LoadContentTables(directory, &problem);
  if (!tables) {
    if (error) *error = problem;
    return false;
  }
  AdSandboxSettings ads;
  ads.fillRate = static_cast<float>(options.adFill);
  ads.latencySeconds = static_cast<float>(options.adLatency);
  // Validate answers with a message, and an empty one means the settings are good. This comes
  // before any global state is changed, so a bad fill rate or latency needs no undoing.
  if (std::string bad = ads.Validate(); !bad.empty()) {
    if (error) *error = bad;
    return false;
  }

  Installation& in = Installed();
  // Moved into a const shared object: from here on the tables are read-only for all holders.
  in.tables = std::make_shared<const ContentTables>(std::move(*tables));
  Application::SetHeadless(options.headless);
  InstallClients(ads);
  InstallServiceAdapters();
  Resources::Register(kAdUnitAsset, AdUnits(in.tables->services));
  Resources::Register(kVideoList, Videos(in.tables->services));

  SceneManager& scenes = engine.sceneManager();
  // The order of adding gives the build indices, so the list must be empty for Splash to be 0 and
  // Game 1.
  scenes.ClearBuildList();
  // Each builder captures its own share of the tables, so they stay alive as long as the builder
  // does, even after the installation lets go.
  scenes.AddScene("Splash", [t = in.tables](Scene& s) { BuildSplashScene(s, *t); });
  scenes.AddScene("Game", [t = in.tables](Scene& s) { BuildGameScene(s, *t); });
  Orvella::RegisterStartup();
  return true;
}

// Also runs when nothing is installed, as before a first install, so each step has to cope with
// finding nothing to undo.
void UninstallGameContent() {
  Installation& in = Installed();
  // The engine may already be gone by the time the content is removed.
  if (Engine::HasCurrent()) Engine::Current().sceneManager().ClearBuildList();
  EventAnalyticsClient::SetCurrent(nullptr);
  ActivationAnalyticsClient::SetCurrent(nullptr);
  AttributionClient::SetCurrent(nullptr);
  AdMediationClient::SetCurrent(nullptr);
  AudioAdClient::SetCurrent(nullptr);
  PluginRegistry::Unregister(kAdRevenueModulePlugin);
  PluginRegistry::Unregister(kOptionalAnalyticsPlugin);
  Resources::Unregister(kAdUnitAsset);
  Resources::Unregister(kVideoList);
  // The same name is cleared from the plugins and from the resources.
  Resources::Unregister(kOptionalAnalyticsPlugin);
  GameServices::Reset();
  // The start-up's class-wide state, so the next install starts from the beginning.
  AdsManager::isReady = false;
  AdsManager::sendAdData = nullptr;
  AdsManager::privacyString = "";
  EventsManager::isReady = false;
  StartupRegistry::ResetForTesting();
  Log::SetEnabled(true);
  // Destroyed only now, when no current pointer or registered module refers to them any more.
  in.events.reset();
  in.activation.reset();
  in.attribution.reset();
  in.mediation.reset();
  in.audioAds.reset();
  in.tables.reset();
  FishMeshes::ClearCache();
}

SceneObject* FindNamedInterfaceObject(std::string_view name) {
  // The alias is swapped before the lookup, so both names reach the same object; pointing the view
  // at a literal is sound because literals live as long as the program.
  if (name == "TouchToStartPanel") name = "StartButton";
  return UISystem::FindInterfaceObject(name);
}

}  // namespace deepcast
