#pragma once
// A small CPU particle system: bubbles, splashes, glows. Particles are born at the object (inside
// `shapeRadius`), fly out at `startSpeed` in a random direction, and live `startLifetime` seconds,
// kept in world space so they trail behind a moving emitter. Directions come from the engine's
// seeded generator, so a seed replays the same particles.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace deepcast {

struct Particle {
  Vector3 position;
  Vector3 velocity;
  Color color;
  float size = 1;
  float age = 0;       // seconds since birth
  float lifetime = 1;  // seconds
};

class ParticleSystem : public Component {
 public:
  float startSize = 1.0f;  // world units
  Color startColor = Color::white();
  float startLifetime = 2.0f;    // seconds
  float startSpeed = 1.0f;       // units per second
  float emissionRate = 10.0f;    // particles per second while playing
  int burstCount = 0;            // particles emitted at once by Play()
  float shapeRadius = 0.0f;      // births lie within this distance of the object
  float gravityModifier = 0.0f;  // multiples of 9.81 units/s² downwards
  int maxParticles = 1000;
  float duration = 5.0f;    // seconds of emission per cycle
  bool loop = true;         // false: emission stops after `duration`
  bool playOnAwake = true;  // starts playing when the object becomes active
  bool soft = false;        // drawn as glows fading to clear at the edge, not flat discs
  // 0: births drawn from the game's seeded generator. Otherwise a generator of the system's own,
  // seeded with this, so a purely visual effect (drifting specks) never moves the game's draws.
  uint32_t ownSeed = 0;

  ParticleSystem() = default;
  // A copy starts empty and stopped; it plays when its object wakes if `playOnAwake` is set.
  ParticleSystem(const ParticleSystem& other);

  void Play();
  // Stops emitting; live particles finish their lives.
  void Stop();
  void Clear();  // removes every live particle
  bool isPlaying() const { return run_.playing; }
  bool isEmitting() const { return run_.playing; }
  // Playing, or still showing particles after a stop.
  bool IsAlive() const { return run_.playing || !run_.particles.empty(); }
  int particleCount() const { return static_cast<int>(run_.particles.size()); }
  const std::vector<Particle>& particles() const { return run_.particles; }
  float time() const { return run_.time; }  // seconds into the current cycle

  // Emits n particles now, whether playing or not.
  void Emit(int n);
  // Advances the system by dt seconds; the engine calls it once a frame.
  void Simulate(float dt);

  void OnEnable() override;
  void Update() override;

 private:
  struct Run {
    std::vector<Particle> particles;
    float time = 0;
    float emitDebt = 0;  // fractional particles owed by the emission rate
    bool playing = false;
  };
  Run run_;
  uint32_t ownState_ = 0;  // the own generator's state, started from ownSeed at the first birth
  float OwnValue();        // [0, 1)
  Vector3 InsideUnitSphere();
  Vector3 OnUnitSphere();
};

}  // namespace deepcast
