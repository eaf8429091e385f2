/*
 * Plays simulated audio ads on dispatcher timers. A unit goes round a loop: Fetch waits out the
 * latency and draws against the fill rate, ShowAd spends the ad and starts an end timer, and End
 * removes the logo and fetches again. The client holds units weakly and they hold it by raw
 * pointer, so the caller decides how long a unit lives, and the client clears that pointer in
 * units that outlive it.
 */
#include "engine/clients/SandboxAudioAdClient.h"

#include "engine/clients/SandboxAdScreens.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace deepcast {

// Has to be made with make_shared, as CreateAdUnit does: Resume and End call shared_from_this,
// which throws on an object no shared_ptr owns.
class SandboxAudioAdUnit : public AudioAdUnit, public std::enable_shared_from_this<SandboxAudioAdUnit> {
 public:
  explicit SandboxAudioAdUnit(SandboxAudioAdClient* owner) : client(owner) {}
  ~SandboxAudioAdUnit() override { HideLogo(); }

  bool IsAdAvailable() const override { return available && !playing; }
  void SetLogo(AudioAdLogoAnchor a, int x, int y, int s) override { anchor = a, offsetX = x, offsetY = y, size = s; }

  void ShowAd() override {
    if (!client || !IsAdAvailable()) return;
    available = false;
    playing = true;
    remaining = client->settings_.audioAdSeconds;
    if (SandboxAdScreens::CanShow()) logo = SandboxAdScreens::CreateAudioLogo(anchor, offsetX, offsetY, size);
    client->Verbose("[AudioAdSandbox] Playing an audio logo ad");
    // While paused the ad counts as playing but has no end timer yet; OnApplicationPause(false)
    // starts it.
    if (!client->paused_) Resume();
  }

  void CloseAd() override {
    if (playing) End();
  }

  void Resume() {
    startedAt = SandboxDispatcher::Now();
    std::weak_ptr<SandboxAudioAdUnit> self = shared_from_this();
    endTimer = client->dispatcher_.After(remaining, [self] {
      if (auto unit = self.lock()) unit->End();
    });
  }
  // Takes off only the stretch since the last Resume. An ad of 5 seconds held after 2 keeps 3, and
  // the next Resume sets a timer for those 3.
  void Hold() {
    client->dispatcher_.Cancel(endTimer);
    remaining -= SandboxDispatcher::Now() - startedAt;
  }

  void End() {
    // Needed when CloseAd ends the ad early: the old timer would otherwise still fire and cut
    // short the next ad.
    if (client) client->dispatcher_.Cancel(endTimer);
    playing = false;
    HideLogo();
    if (client) client->Fetch(shared_from_this());
  }

  void HideLogo() {
    if (logo) Destroy(logo.get());
    logo.Reset();
  }

  SandboxAudioAdClient* client;  // cleared when the client goes first
  AudioAdLogoAnchor anchor = AudioAdLogoAnchor::TopLeft;
  int offsetX = 0, offsetY = 150, size = 64;
  bool available = false, playing = false, fetching = false;
  double remaining = 0, startedAt = 0;
  int endTimer = 0;
  Ref<SceneObject> logo;
};

SandboxAudioAdClient::SandboxAudioAdClient(AdSandboxSettings settings) : settings_(std::move(settings)) {
  if (std::string problem = settings_.Validate(); !problem.empty()) {
    Log::Warning("[AudioAdSandbox] {}; the default ad settings are used", problem);
    settings_ = AdSandboxSettings{};
  }
  // A fixed seed makes the run of fills and misses repeatable.
  fill_.seed(settings_.seed + 1);
}

SandboxAudioAdClient::~SandboxAudioAdClient() {
  for (auto& weak : units_) {
    if (auto unit = weak.lock()) {
      unit->HideLogo();
      // A surviving unit then ignores ShowAd, and closing its ad no longer tries to fetch.
      unit->client = nullptr;
    }
  }
}

std::shared_ptr<AudioAdUnit> SandboxAudioAdClient::CreateAdUnit(AudioAdUnitType) {
  dispatcher_.Attach();
  auto unit = std::make_shared<SandboxAudioAdUnit>(this);
  units_.push_back(unit);
  if (initialized_) Fetch(unit);
  return unit;
}

void SandboxAudioAdClient::Initialize(const std::string& gameKey, const std::string&) {
  if (initializing_ || initialized_) return;
  initializing_ = true;
  if (gameKey.empty()) Log::Warning("[AudioAdSandbox] Starting without a game key");
  dispatcher_.After(settings_.initDelaySeconds, [this] {
    initializing_ = false;
    initialized_ = true;
    for (auto& weak : units_) {
      if (auto unit = weak.lock()) Fetch(unit);
    }
    // Comes after the loop because a listener may create a unit, which grows units_. That unit is
    // fetched at once, as initialized_ is already set.
    onInitializationFinished.Invoke();
  });
}

void SandboxAudioAdClient::Fetch(const std::shared_ptr<SandboxAudioAdUnit>& unit) {
  if (unit->fetching || unit->available) return;
  unit->fetching = true;
  std::weak_ptr<SandboxAudioAdUnit> weak = unit;
  dispatcher_.After(settings_.latencySeconds, [this, weak] {
    auto u = weak.lock();
    if (!u) return;
    // Cleared before the draw, or the retry below would return at Fetch's own guard.
    u->fetching = false;
    // At a fill rate of 0.25 and a latency of 2 seconds, a unit waits 4 tries, or 8 seconds, on
    // average. At rate 0 it goes on asking without ever filling.
    if (std::uniform_real_distribution<float>(0.0f, 1.0f)(fill_) < settings_.fillRate) {
      u->available = true;
    } else {
      Fetch(u);  // no fill: ask again after another latency
    }
  });
}

void SandboxAudioAdClient::OnApplicationPause(bool paused) {
  // A repeated pause must not reach Hold twice, which would subtract the same stretch again.
  if (paused == paused_) return;
  paused_ = paused;
  for (auto& weak : units_) {
    auto unit = weak.lock();
    if (!unit || !unit->playing) continue;
    if (paused) {
      unit->Hold();
    } else {
      unit->Resume();
    }
  }
}

void SandboxAudioAdClient::Verbose(const std::string& line) const {
  if (logLevel_ != AudioAdLogLevel::None) Log::Info("{}", line);
}

}  // namespace deepcast
