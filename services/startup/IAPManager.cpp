#include "services/startup/IAPManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace deepcast {

void IAPManager::Awake() {
  Log::Info("[IAPManager] Purchasing is NOT enabled.");
  SetEnabled(false);
  Engine& engine = this->engine();
  if (engine.inFrame()) {
    Destroy(this);
    return;
  }
  // Outside a frame the engine would free this component from inside its own Awake.
  Ref<Component> self(this);
  engine.AtFrameEnd([self] {
    if (self) self->sceneObject().RemoveComponent(self.get());
  });
}

}  // namespace deepcast
