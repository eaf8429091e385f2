/*
 * Provides the optional analytics plug-in: the installer registers an object template and a
 * client, and the client reports whether an object built from such a template is alive.
 */
#include "engine/clients/LocalOptionalAnalytics.h"

#include "engine/clients/PluginRegistry.h"
#include "engine/core/Engine.h"
#include "engine/platform/Resources.h"

namespace deepcast {

void LocalGameAnalytics::Awake() { DontDestroyOnLoad(&sceneObject()); }

LocalOptionalAnalyticsClient::LocalOptionalAnalyticsClient() : log_("analytics/events.jsonl") {}

bool LocalOptionalAnalyticsClient::HasLiveObject() const {
  return Engine::HasCurrent() && !Engine::Current().FindObjectsOfType<LocalGameAnalytics>().empty();
}

void LocalOptionalAnalyticsClient::Initialize() {
  log_.Append({{"client", "optional"}, {"name", "initialize"}, {"params", nlohmann::ordered_json::array()}});
}

void InstallLocalOptionalAnalytics() {
  auto client = std::make_shared<LocalOptionalAnalyticsClient>();
  // The key comes from the client itself, so a lookup by resourceName finds this template.
  Resources::Register(client->resourceName(), std::make_shared<AnalyticsObjectTemplate>(AnalyticsObjectTemplate{
                                                  [](SceneObject& obj) { obj.AddComponent<LocalGameAnalytics>(); }}));
  // Registered under the interface type; a Find with the concrete class would return null.
  PluginRegistry::Register<OptionalAnalyticsClient>(kOptionalAnalyticsPlugin, client);
}

}  // namespace deepcast
