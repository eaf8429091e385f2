#pragma once
// Looking at the running game the way a player sees it: interface objects by the scripts'
// names, their centres on the reference canvas, and the fish now swimming in the sea. Shared
// by the state dump, the script runner and the autoplay bot; nothing here changes the game.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"

namespace deepcast {

class Fish;
class SceneObject;

namespace GameView {

// The interface object of the game scene with this script name, or null.
SceneObject* Find(std::string_view name);
// Active in the hierarchy; an object that is not there reads as hidden.
bool IsShown(std::string_view name);
// The centre of the named object on the 1080 × 1920 reference canvas (origin top left, y down).
std::optional<Vector2> CanvasCentre(std::string_view name);
// A reference canvas point in screen pixels, as input events carry them.
Vector2 ToScreen(Vector2 canvasPoint);

// Fish swimming in the sea now, chests and chest movers included: every enabled fish the pools
// list, less the display models on the interface.
std::vector<Fish*> SeaFish();

}  // namespace GameView
}  // namespace deepcast
