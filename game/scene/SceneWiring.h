#pragma once
// Read by: the game scene's builder (content/) and the round, sea and progress test scenes.
//
// Every wire between the pieces of a game scene, from the parts its passes made (SceneParts.h):
// the round (logic, rod, hook, touch field, sea volume, cameras), the depth lighting, and the
// progression (upgrades, save and settings, screen modes, challenges). Only references and
// listeners are set here; tunable numbers are the builder's. The round's pieces (logic, rod,
// hook, sea volume, touch field, cameras, start control) every scene must have; a manager a
// scene leaves out is not wired, and a button it leaves out gets no listener.
#include "game/scene/SceneParts.h"

namespace deepcast {

class Scene;

// Creates the managers in the order they must first wake: the upgrades show their labels, the
// save hands out the stored levels, and only then does the challenge size a catch-any goal by them.
ManagerParts MakeManagers(Scene& scene);

// The round: the start control, logic, rod, hook, touch field, sea volume and cameras.
void WireRound(const WorldParts& world, const InterfaceParts& ui);
// The depth lighting: the sea's sprites and overlays, the sun and the hook's lights.
void WireEnvironment(EnviromentEditor& environment, const WorldParts& world);
// The progression: each manager the scene has, wired to the world and the interface.
void WireProgress(const ManagerParts& managers, const WorldParts& world, const SeaParts& sea, const InterfaceParts& ui,
                  ScreenModeMasks masks);
void WireUpgrades(Upgrades& upgrades, const WorldParts& world, const InterfaceParts& ui);
void WireSettings(DataManager& data, Setting& setting, const InterfaceParts& ui);
void WireScreenModes(UIManager& modes, const WorldParts& world, const InterfaceParts& ui, ScreenModeMasks masks);
// Also used when a challenge manager is made afresh.
void WireChallenges(ChallengeManager& challenges, const WorldParts& world, const SeaParts& sea,
                    const InterfaceParts& ui);

}  // namespace deepcast
