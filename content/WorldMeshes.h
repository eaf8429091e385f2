#pragma once
// Read by: the game scene builders.
//
// The procedural meshes of everything in the world that is not a species: the pier, the angler,
// the rod (shape 0 straight, shape 1 bent), the hook, the chests and their turtles, the rocks
// and weed the schools steer around, the jellyfish and a plain quad for the depth overlay.
// Side views in the sea plane unless told otherwise; built on each call, so callers keep them.
#include <memory>

#include "content/ContentTables.h"
#include "engine/render/Mesh.h"

namespace deepcast::WorldMeshes {

// Deck from x = -9 to -3 with its top at y = 1, posts down past the surface (world units).
std::shared_ptr<Mesh> Pier();
// Built facing +z (its nose along local z), so a turn of 90 degrees about y faces it out to sea.
// The feet stand at the origin.
std::shared_ptr<Mesh> Angler();
// From the hands at the origin to the tip at `tip`; blend shape 1 bends the tip down.
std::shared_ptr<Mesh> Rod(const Vector2& tip);
std::shared_ptr<Mesh> Hook();
std::shared_ptr<Mesh> Chest(const ChestEntry& chest);
std::shared_ptr<Mesh> Turtle(const MoverEntry& mover);
std::shared_ptr<Mesh> Rock(const Vector2& size, unsigned seed);
std::shared_ptr<Mesh> Weed(const Vector2& size, unsigned seed);
std::shared_ptr<Mesh> Jellyfish(const Color& color);
// A quad of the given size centred on the origin, one colour.
std::shared_ptr<Mesh> Quad(const Vector2& size, const Color& color);

}  // namespace deepcast::WorldMeshes
