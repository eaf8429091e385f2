#pragma once
// Read by: GameContent.cpp, which registers it as build index 0, and the content tests.
//
// The first scene: the publisher's logo fading in over a dark card while the game scene loads
// behind it, and the publisher's service managers, which outlive the splash. When the logo has
// been held long enough the game scene is let in; the splash canvas then fades out over it and
// removes itself.
#include "content/ContentTables.h"
#include "engine/core/Scene.h"

namespace deepcast {

// Seconds of the splash: the logo fades in, holds, and the canvas fades out over the game.
inline constexpr float kSplashLogoIn = 0.5f;
inline constexpr float kSplashHold = 1.0f;
inline constexpr float kSplashFadeOut = 0.5f;

void BuildSplashScene(Scene& scene, const ContentTables& tables);

}  // namespace deepcast
