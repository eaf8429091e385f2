/*
 * Advances each registered source and then collects its voices, in that order, so a clip that ends
 * this frame is already missing from the list submitted. backend_ is never left null, as the
 * silent backend fills in, and OnUpdate relies on that.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerBackend.h"
#include "engine/audio/SilentAudioBackend.h"

namespace deepcast {

AudioSystem::AudioSystem() : backend_(std::make_unique<SilentAudioBackend>()) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::Add(AudioSource& source) { sources_.emplace_back(&source); }

void AudioSystem::OnUpdate(float dt) {
  // Destroyed sources must go first, because the loop below uses each reference unchecked.
  std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
  voices_.clear();
  for (const Ref<AudioSource>& s : sources_) {
    s->Advance(dt);
    s->CollectVoices(voices_);
  }
  backend_->Submit(voices_);
}

bool AudioSystem::OpenDevice() {
  // Close the old output first: there is one device, and the mixer backend refuses a second.
  backend_ = std::make_unique<SilentAudioBackend>();
  backend_ = OpenMixerBackend();
  return backend_->audible();
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

}  // namespace deepcast
