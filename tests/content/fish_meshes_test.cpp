// The procedural looks: one valid, shared mesh per species, each its own silhouette.
#include <gtest/gtest.h>

#include <set>

#include "content/FishMeshes.h"
#include "content/WorldMeshes.h"

namespace deepcast {
namespace {

TEST(FishMeshes, EverySpeciesHasItsOwnSharedMesh) {
  auto t = LoadContentTables(DEEPCAST_CONTENT_DIR, nullptr);
  ASSERT_TRUE(t);
  std::set<const Mesh*> meshes;
  std::set<std::pair<int, int>> silhouettes;  // (vertices, length in cm)
  for (const SpeciesEntry& s : t->species) {
    auto mesh = FishMeshes::ForSpecies(s);
    ASSERT_TRUE(mesh && mesh->Validate()) << s.name;
    EXPECT_EQ(mesh, FishMeshes::ForSpecies(s)) << s.name << " is built once";
    EXPECT_EQ(mesh->colors.size(), mesh->vertices.size());
    // Nose to tail tip spans the authored length (a bill or a whip may reach past it).
    const Bounds b = mesh->bounds();
    EXPECT_GE(b.size.x, s.look.length * 0.95f) << s.name;
    EXPECT_LE(b.size.x, s.look.length * 1.45f) << s.name;
    meshes.insert(mesh.get());
    silhouettes.insert({static_cast<int>(mesh->vertices.size()), static_cast<int>(b.size.x * 100)});
  }
  EXPECT_EQ(meshes.size(), t->species.size());
  EXPECT_EQ(silhouettes.size(), t->species.size());
  FishMeshes::ClearCache();
}

TEST(WorldMeshes, RodBendsOnShapeOne) {
  auto rod = WorldMeshes::Rod({3, 1.7f});
  ASSERT_TRUE(rod->Validate());
  ASSERT_EQ(rod->blendShapeCount(), 2);
  const auto straight = rod->BlendedVertices({100, 0});
  const auto bent = rod->BlendedVertices({0, 100});
  float tipDrop = 0;
  for (size_t i = 0; i < straight.size(); ++i) tipDrop = std::max(tipDrop, straight[i].y - bent[i].y);
  EXPECT_GT(tipDrop, 1.0f);
  EXPECT_EQ(straight, rod->vertices);
}

}  // namespace
}  // namespace deepcast
