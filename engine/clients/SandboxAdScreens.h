#pragma once
// Read by: the sandbox ad clients.
//
// What the sandbox ads look like on screen, built from interface widgets on canvases of their
// own, drawn above the game's and kept across scene changes.
#include <functional>
#include <string>

#include "engine/clients/AudioAdClient.h"
#include "engine/core/Object.h"

namespace deepcast {

class SceneObject;

namespace SandboxAdScreens {

// There is a screen, and the game has put up an interface a placeholder can join.
bool CanShow();

// A full-screen "Advertisement" card. Tapping the card runs onTap; its close button starts
// hidden (closeButton is set to it) and runs onClose.
SceneObject* CreateCard(const std::string& kind, std::function<void()> onTap, std::function<void()> onClose,
                        Ref<SceneObject>& closeButton);
// A strip along the bottom of the screen.
SceneObject* CreateBannerStrip();
// A small logo square at a screen anchor; offsets move it inwards from the anchor.
SceneObject* CreateAudioLogo(AudioAdLogoAnchor anchor, int offsetX, int offsetY, int size);

}  // namespace SandboxAdScreens
}  // namespace deepcast
