/*
 * Supplies the engine, client and event list that the ad sandbox tests share. A test calls Start,
 * asks the client for ads and advances time with Run or single ticks, while the listeners set up
 * by Record append lines to a list that the test then compares. Time moves only when the engine is
 * ticked, so latencies and delays are simulated and a test does not wait for them.
 */
#pragma once
// A headless engine with a sandbox ad network whose every callback is written down in the order
// it arrives, one short line each.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/clients/SandboxAdMediationClient.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace deepcast::testing {

// The delays differ from one another so that a test can tell which one has run out: 0.5 s to
// start, 1 s to load, 2 s for an ad to close without a canvas, 3 s until the close button. A fill
// rate of 1 makes loads succeed, which keeps the expected lists fixed.
inline AdSandboxSettings QuickSettings() {
  AdSandboxSettings s;
  s.fillRate = 1;
  s.latencySeconds = 1;
  s.initDelaySeconds = 0.5f;
  s.closeButtonDelaySeconds = 3;
  s.headlessCloseSeconds = 2;
  return s;
}

class AdSandboxTest : public ::testing::Test {
 protected:
  AdSandboxTest() {
    // Console output and the Application and Screen settings are static and outlive a test, so
    // they are set here for each one. The engine member is already built when this body runs.
    Log::SetConsole(false);
    Application::ResetForTesting();
    Screen::ResetForTesting();
  }
  ~AdSandboxTest() override {
    Log::SetConsole(true);
    Application::ResetForTesting();
  }

  // Starts a sandbox with `settings` and waits for it to report itself ready.
  void Start(const AdSandboxSettings& settings = QuickSettings()) {
    // A second Start in the same test replaces the client; its listeners go with it and fresh ones
    // are added by Record.
    client = std::make_unique<SandboxAdMediationClient>(settings);
    // Listeners must be in place before InitializeSdk, or the start could go unrecorded.
    Record();
    client->InitializeSdk();
    Run(settings.initDelaySeconds + 0.1f);
    // Drops the "sdk initialised" line, so that expected lists begin with the test's own actions.
    events.clear();
  }
  // A callback without a listener here leaves no line, so adding one can change the expected lists
  // of existing tests. The error code is written for interstitial load failures but not for
  // rewarded ones.
  void Record() {
    auto& c = *client;
    c.onSdkInitialized.AddListener([this](const SdkConfiguration&) { events.emplace_back("sdk initialised"); });
    c.interstitial.onAdLoaded.AddListener([this](auto& id, auto&) { events.push_back("inter loaded " + id); });
    c.interstitial.onAdLoadFailed.AddListener([this](auto& id, const AdError& e) {
      events.push_back("inter load failed " + id + " " + std::to_string(e.code));
    });
    c.interstitial.onAdDisplayFailed.AddListener(
        [this](auto& id, auto&, auto&) { events.push_back("inter display failed " + id); });
    c.interstitial.onAdHidden.AddListener([this](auto& id, auto&) { events.push_back("inter hidden " + id); });
    c.interstitial.onAdRevenuePaid.AddListener(
        [this](auto& id, const AdInfo& info) { events.push_back("inter revenue " + id + " " + info.adFormat); });
    c.rewarded.onAdLoaded.AddListener([this](auto& id, auto&) { events.push_back("reward loaded " + id); });
    c.rewarded.onAdLoadFailed.AddListener([this](auto& id, auto&) { events.push_back("reward load failed " + id); });
    c.rewarded.onAdDisplayFailed.AddListener(
        [this](auto& id, auto&, auto&) { events.push_back("reward display failed " + id); });
    c.rewarded.onAdDisplayed.AddListener([this](auto& id, auto&) { events.push_back("reward displayed " + id); });
    c.rewarded.onAdClicked.AddListener([this](auto& id, auto&) { events.push_back("reward clicked " + id); });
    c.rewarded.onAdHidden.AddListener([this](auto& id, auto&) { events.push_back("reward hidden " + id); });
    c.rewarded.onAdReceivedReward.AddListener(
        [this](auto& id, auto&, auto&) { events.push_back("reward granted " + id); });
    c.rewarded.onAdRevenuePaid.AddListener(
        [this](auto& id, const AdInfo& info) { events.push_back("reward revenue " + id + " " + info.adFormat); });
    c.banner.onAdRevenuePaid.AddListener(
        [this](auto& id, const AdInfo& info) { events.push_back("banner revenue " + id + " " + info.adFormat); });
  }
  void Run(float seconds) {
    // Advances in whole 0.05 s frames, rounding up: Run(0.12f) ticks three times. The small margin
    // keeps accumulated float error from adding a frame, so Run(0.1f) ticks twice.
    for (float t = 0; t < seconds - 1e-4f; t += 0.05f) engine.Tick(0.05f);
  }
  void AddCanvas() {
    SceneObject* o = engine.activeScene().CreateObject("GameCanvas");
    o->AddComponent<RectTransform>();
    o->AddComponent<Canvas>();
  }
  SceneObject* Find(const char* name) { return engine.FindObject(name); }

  // Declared before the client, so it is destroyed after it.
  Engine engine;
  std::unique_ptr<SandboxAdMediationClient> client;
  std::vector<std::string> events;
};

}  // namespace deepcast::testing
