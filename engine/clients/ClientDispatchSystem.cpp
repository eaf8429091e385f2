#include "engine/clients/ClientDispatchSystem.h"

namespace deepcast {

std::shared_ptr<ClientDispatchSystem::Pump> ClientDispatchSystem::Add(Pump pump) {
  auto token = std::make_shared<Pump>(std::move(pump));
  pumps_.push_back(token);
  return token;
}

void ClientDispatchSystem::OnUpdate(float) {
  std::erase_if(pumps_, [](const std::weak_ptr<Pump>& p) { return p.expired(); });
  // A pump may attach another client while it runs; those wait for the next frame. The copy's
  // room is kept from frame to frame (taken out while in use, so a nested call makes its own).
  std::vector<std::weak_ptr<Pump>> snapshot;
  snapshot.swap(snapshot_);
  snapshot.assign(pumps_.begin(), pumps_.end());
  for (auto& weak : snapshot) {
    if (auto pump = weak.lock()) (*pump)();
  }
  snapshot.clear();
  snapshot_.swap(snapshot);
}

}  // namespace deepcast
