/*
 * Turns each outgoing command into one line of text in a public list, so a test can compare whole
 * sequences as plain strings. Commands and answers are not linked: a load raises no event and
 * makes no ad ready, so the test sets the ready map and raises the events in whatever order it
 * wants to try. Other fakes can append to the same list through their journal pointers, which
 * shows the order across clients.
 */
#pragma once
// Read by: tests of the services and of the clients.
//
// An ad mediation client that does nothing but write down each call ("LoadInterstitial is-1")
// and answer from fields the test sets. Callbacks are raised by the test through the public
// events, or with the Raise helpers below, which build an ad-info record of the right format.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/clients/AdMediationClient.h"

namespace deepcast {

class RecordingAdMediationClient : public AdMediationClient {
 public:
  // Other fakes may hold a pointer to this list as their journal, so it has to outlive their last
  // call.
  std::vector<std::string> calls;
  // True from the start. InitializeSdk does not change it, so a test of the time before
  // initialisation sets it to false itself.
  bool initialized = true;
  // An id that is not in the map counts as not ready.
  std::map<std::string, bool> ready;  // by ad unit id, interstitial and rewarded alike

  void SetSdkKey(const std::string& sdkKey) override { Note("SetSdkKey " + sdkKey); }
  void SetUserId(const std::string& userId) override { Note("SetUserId " + userId); }
  void InitializeSdk() override { Note("InitializeSdk"); }
  bool IsInitialized() const override { return initialized; }
  void SetHasUserConsent(bool consent) override { Note(std::string("SetHasUserConsent ") + Bool(consent)); }
  void SetDoNotSell(bool doNotSell) override { Note(std::string("SetDoNotSell ") + Bool(doNotSell)); }
  void SetDataProcessingOptions(const std::vector<std::string>& options) override {
    Note("SetDataProcessingOptions " + Join(options));
  }
  // Adds the two numbers after the list, so the overloads can be told apart: {"a"}, 1, 2 gives
  // "SetDataProcessingOptions [a] 1 2".
  void SetDataProcessingOptions(const std::vector<std::string>& options, int country, int state) override {
    Note("SetDataProcessingOptions " + Join(options) + " " + std::to_string(country) + " " + std::to_string(state));
  }

  // Questions about readiness leave no line in calls, so code that polls does not upset an exact
  // comparison.
  bool IsInterstitialReady(const std::string& id) override { return IsReady(id); }
  void LoadInterstitial(const std::string& id) override { Note("LoadInterstitial " + id); }
  void ShowInterstitial(const std::string& id) override { Note("ShowInterstitial " + id); }
  bool IsRewardedAdReady(const std::string& id) override { return IsReady(id); }
  void LoadRewardedAd(const std::string& id) override { Note("LoadRewardedAd " + id); }
  void ShowRewardedAd(const std::string& id) override { Note("ShowRewardedAd " + id); }
  void CreateBanner(const std::string& id, BannerPosition position) override {
    // Every position other than BottomCenter is written as "top".
    Note("CreateBanner " + id + (position == BannerPosition::BottomCenter ? " bottom" : " top"));
  }
  void ShowBanner(const std::string& id) override { Note("ShowBanner " + id); }
  void HideBanner(const std::string& id) override { Note("HideBanner " + id); }

  // Compares whole lines. With "ShowBanner bn-1" and "ShowBanner bn-10" in the list, "ShowBanner
  // bn-1" counts once, while Matching would return both.
  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
  // Calls that start with `prefix`, in order.
  std::vector<std::string> Matching(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : calls) {
      // Searching backwards from position 0 can only match at the very start, which makes this a
      // prefix test.
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    }
    return out;
  }

  // The format has to suit the event group the record is raised on, "INTER" or "REWARDED", as in
  // the helpers below.
  static AdInfo Info(const std::string& id, const std::string& format, double revenue = 0.01) {
    return AdInfo{id, format, "SandboxNetwork", "", revenue};
  }
  // Leaves the ready map alone: a listener that asks IsInterstitialReady during the event gets
  // what the test had set before.
  void RaiseInterstitialLoaded(const std::string& id) { interstitial.onAdLoaded.Invoke(id, Info(id, "INTER")); }
  void RaiseInterstitialLoadFailed(const std::string& id) {
    interstitial.onAdLoadFailed.Invoke(id, AdError{204, "No fill"});
  }
  void RaiseInterstitialHidden(const std::string& id) { interstitial.onAdHidden.Invoke(id, Info(id, "INTER")); }
  void RaiseRewardedLoaded(const std::string& id) { rewarded.onAdLoaded.Invoke(id, Info(id, "REWARDED")); }
  void RaiseRewardedLoadFailed(const std::string& id) { rewarded.onAdLoadFailed.Invoke(id, AdError{204, "No fill"}); }
  // Raises the reward on its own, with no other event before or after it, so the test decides the
  // order.
  void RaiseReward(const std::string& id) {
    rewarded.onAdReceivedReward.Invoke(id, AdReward{"coins", 1}, Info(id, "REWARDED"));
  }

 private:
  // Private, so a subclass that overrides a command and still wants its line calls the base
  // version of that command.
  void Note(std::string call) { calls.push_back(std::move(call)); }
  bool IsReady(const std::string& id) const {
    // Uses find because operator[] would add the id to the map and is not available in a const
    // method.
    auto it = ready.find(id);
    return it != ready.end() && it->second;
  }
  static const char* Bool(bool b) { return b ? "true" : "false"; }
  static std::string Join(const std::vector<std::string>& items) {
    std::string out = "[";
    // The comma goes before each item but the first: {"a", "b"} gives "[a,b]", and an empty list
    // gives "[]".
    for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out + "]";
  }
};

}  // namespace deepcast
