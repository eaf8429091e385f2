/*
 * Moves, retires and emits particles once a frame. Update passes the frame time to Simulate, which
 * ages and moves the living first and only then emits, so a newborn starts its first frame at age
 * 0. Play, the emission rate and outside callers all create particles through Emit, which keeps
 * the count within maxParticles.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace deepcast {
namespace {
constexpr float kGravity = 9.81f;
}

// The run and the own generator's state are left out, so a copy with an own seed begins that
// sequence afresh.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Component(other),
      startSize(other.startSize),
      startColor(other.startColor),
      startLifetime(other.startLifetime),
      startSpeed(other.startSpeed),
      emissionRate(other.emissionRate),
      burstCount(other.burstCount),
      shapeRadius(other.shapeRadius),
      gravityModifier(other.gravityModifier),
      maxParticles(other.maxParticles),
      duration(other.duration),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      soft(other.soft),
      ownSeed(other.ownSeed) {}

float ParticleSystem::OwnValue() {
  // Zero marks a generator not yet started. It must never be stepped from zero, as shifts and xors
  // would keep it there; the callers come here only with a non-zero seed.
  if (ownState_ == 0) ownState_ = ownSeed;
  // xorshift32: plenty for specks of light, and independent of everything else.
  ownState_ ^= ownState_ << 13;
  ownState_ ^= ownState_ >> 17;
  ownState_ ^= ownState_ << 5;
  // The top 24 bits fit a float exactly, so the largest result stays just below 1.
  return static_cast<float>(ownState_ >> 8) * (1.0f / 16777216.0f);
}

Vector3 ParticleSystem::InsideUnitSphere() {
  if (ownSeed == 0) return Random::insideUnitSphere();
  // Points are drawn from the surrounding cube until one falls inside the sphere, which spreads
  // them evenly through it.
  for (;;) {
    const Vector3 p(OwnValue() * 2 - 1, OwnValue() * 2 - 1, OwnValue() * 2 - 1);
    if (p.sqrMagnitude() <= 1) return p;
  }
}

Vector3 ParticleSystem::OnUnitSphere() {
  if (ownSeed == 0) return Random::onUnitSphere();
  for (;;) {
    const Vector3 p = InsideUnitSphere();
    const float m = p.magnitude();
    // A point almost at the centre is drawn again, since dividing by a length near zero gives no
    // usable direction.
    if (m > 1e-3f) return p / m;
  }
}

void ParticleSystem::Play() {
  // Playing again while already playing neither restarts the cycle nor repeats the burst.
  if (run_.playing) return;
  run_.playing = true;
  run_.time = 0;
  run_.emitDebt = 0;
  Emit(burstCount);
}

void ParticleSystem::Stop() { run_.playing = false; }

void ParticleSystem::Clear() {
  run_.particles.clear();
  run_.emitDebt = 0;
}

void ParticleSystem::Emit(int n) {
  // Most frames of a slow emitter bear nothing; its pose (worked out up a fish's chain for a
  // target's glow) is asked for only when something is born.
  if (n <= 0 || particleCount() >= maxParticles) return;
  const Vector3 origin = transform().position();
  for (int i = 0; i < n && particleCount() < maxParticles; ++i) {
    Particle p;
    p.position = origin + InsideUnitSphere() * shapeRadius;
    p.velocity = OnUnitSphere() * startSpeed;
    p.color = startColor;
    p.size = startSize;
    p.lifetime = startLifetime;
    run_.particles.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  const Vector3 fall = Vector3::down() * (kGravity * gravityModifier * dt);
  for (Particle& p : run_.particles) {
    p.age += dt;
    p.velocity += fall;
    p.position += p.velocity * dt;
  }
  std::erase_if(run_.particles, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!run_.playing) return;
  run_.time += dt;
  run_.emitDebt += emissionRate * dt;
  // At 10 a second and steps of 0.016 s the debt grows by 0.16; the seventh step brings it to
  // 1.12, one particle is born and 0.12 carries over.
  const int due = static_cast<int>(run_.emitDebt);
  run_.emitDebt -= static_cast<float>(due);
  Emit(due);
  if (run_.time >= duration) {
    if (loop) {
      // The overshoot is kept: 5.02 in a cycle of 5 becomes 0.02. The lower bound avoids fmod by
      // zero.
      run_.time = std::fmod(run_.time, std::max(duration, 1e-3f));
    } else {
      run_.playing = false;
    }
  }
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

}  // namespace deepcast
