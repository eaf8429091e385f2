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

ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Component(other), startSize(other.startSize), startColor(other.startColor),
      startLifetime(other.startLifetime), startSpeed(other.startSpeed), emissionRate(other.emissionRate),
      burstCount(other.burstCount), shapeRadius(other.shapeRadius), gravityModifier(other.gravityModifier),
      maxParticles(other.maxParticles), duration(other.duration), loop(other.loop),
      playOnAwake(other.playOnAwake) {}

void ParticleSystem::Play() {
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
  const Vector3 origin = transform().position();
  for (int i = 0; i < n && particleCount() < maxParticles; ++i) {
    Particle p;
    p.position = origin + Random::insideUnitSphere() * shapeRadius;
    p.velocity = Random::onUnitSphere() * startSpeed;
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
  const int due = static_cast<int>(run_.emitDebt);
  run_.emitDebt -= static_cast<float>(due);
  Emit(due);
  if (run_.time >= duration) {
    if (loop) {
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
