#pragma once
// Read by: the game scene's sea builder and the content tests.
//
// Every species' own low-poly side view, built from its look in the tables: body length and
// depth, tail and fin shapes, stripes, bands or spots, an eye, and a feature for the odd ones
// (a bill, a glowing lure, venomous spines). The fish faces +x in the sea plane. Meshes are
// built once per species and shared by every fish, template, trophy and marker of it.
#include <memory>

#include "content/ContentTables.h"
#include "engine/render/Mesh.h"

namespace deepcast::FishMeshes {

// The species' shared mesh, built on first use.
std::shared_ptr<Mesh> ForSpecies(const SpeciesEntry& species);
// A mesh built afresh from a look (the cache's builder).
std::shared_ptr<Mesh> Build(const SpeciesLook& look, const std::string& name);
// Where the mouth sits on a look's mesh, in the mesh's own space.
Vector2 MouthOf(const SpeciesLook& look);
// The tiny silver fish of the schools, built in the round (nose along +z) because a flock
// turns every way.
std::shared_ptr<Mesh> SchoolFish();
// Forgets the shared meshes (the tables changed).
void ClearCache();

}  // namespace deepcast::FishMeshes
