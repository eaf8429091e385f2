#include "engine/clients/ClientDispatchSystem.h"

namespace deepcast {

std::shared_ptr<ClientDispatchSystem::Pump> ClientDispatchSystem::Add(Pump pump) {
  auto token = std::make_shared<Pump>(std::move(pump));
  pumps_.push_back(token);
  return token;
}

void ClientDispatchSystem::OnUpdate(float) {
  std::erase_if(pumps_, [](const std::weak_ptr<Pump>& p) { return p.expired(); });
  // A pump may attach another client while it runs; those wait for the next frame.
  auto snapshot = pumps_;
  for (auto& weak : snapshot) {
    if (auto pump = weak.lock()) (*pump)();
  }
}

}  // namespace deepcast
