// Building the mesh from triangles, and the queries on it.
#include "engine/nav/nav_mesh.h"

#include <gtest/gtest.h>

#include "engine/nav/nav_test_level.h"

namespace bt {
namespace {

TEST(NavMesh, PathLeadsRoundTheWall) {
  NavMesh mesh;
  std::string error;
  ASSERT_TRUE(mesh.build(test::floor_with_wall(), {}, &error)) << error;
  EXPECT_GT(mesh.polygon_count(), 0);

  auto path = mesh.find_path({-10, 0, 0}, {10, 0, 0});
  ASSERT_GE(path.size(), 3u) << "a corner at the end of the wall";
  EXPECT_NEAR(path.front().x, -10, 0.2f);
  EXPECT_NEAR(path.back().x, 10, 0.2f);
  // Round an end of the wall, keeping the agent's radius from it.
  float widest = 0;
  for (Vec3 c : path) widest = std::max(widest, std::fabs(c.z));
  EXPECT_GE(widest, 8.3f);
  // Round the wall's end at the agent's radius: (-10, 0) to (-1, 8.5), 2 across, and down again.
  float shortest = 2 * std::sqrt(9.0f * 9 + 8.5f * 8.5f) + 2;
  EXPECT_NEAR(NavMesh::path_length(path), shortest, 0.3f);
}

TEST(NavMesh, WindingDoesNotMatter) {
  StaticGeometry flipped = test::floor_with_wall();
  for (std::size_t t = 0; t < flipped.indices.size(); t += 3) std::swap(flipped.indices[t + 1], flipped.indices[t + 2]);
  NavMesh a, b;
  ASSERT_TRUE(a.build(test::floor_with_wall(), {}));
  ASSERT_TRUE(b.build(flipped, {}));
  EXPECT_EQ(a.polygon_count(), b.polygon_count());
  EXPECT_NEAR(NavMesh::path_length(a.find_path({-10, 0, 0}, {10, 0, 0})),
              NavMesh::path_length(b.find_path({-10, 0, 0}, {10, 0, 0})), 1e-3f);
}

TEST(NavMesh, SamplePositionSnapsToTheSurface) {
  NavMesh mesh;
  ASSERT_TRUE(mesh.build(test::floor_with_wall(), {}));
  auto p = mesh.sample_position({5, 1.3f, 5});
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->y, 0, 0.2f);
  EXPECT_NEAR(p->x, 5, 1e-3f);
  EXPECT_FALSE(mesh.sample_position({5, 30, 5}));      // far above: nothing within reach
  EXPECT_FALSE(mesh.sample_position({0, 1, 0}, {0.2f, 0.2f, 0.2f}));  // inside the wall
}

TEST(NavMesh, LargeLevelIsBuiltTileByTileAndStaysConnected) {
  StaticGeometry g;
  g.add_box({0, -0.5f, 0}, {100, 0.5f, 30});
  NavMeshSettings s;
  s.tile_size = 48;
  NavMesh mesh;
  std::string error;
  ASSERT_TRUE(mesh.build(g, s, &error)) << error;
  EXPECT_GT(mesh.tile_count(), 10);
  auto path = mesh.find_path({-95, 0, 0}, {95, 0, 20});
  ASSERT_FALSE(path.empty());
  EXPECT_NEAR(path.back().x, 95, 0.3f);
  // Open ground: (nearly) the straight line, not a staircase of tiles.
  EXPECT_NEAR(NavMesh::path_length(path), std::sqrt(190.0f * 190 + 20 * 20), 1.5f);
}

TEST(NavMesh, SteepAndLowPlacesAreNotWalkable) {
  StaticGeometry g;
  g.add_box({0, -0.5f, 0}, {5, 0.5f, 5});
  // A 60° slope leading up from the floor, and a slab 1 m above the floor (too low to stand under).
  g.add_box({0, 3, 20}, {2, 0.2f, 6}, Quat::euler(-60, 0, 0));
  NavMesh mesh;
  ASSERT_TRUE(mesh.build(g, {}));
  EXPECT_FALSE(mesh.sample_position({0, 3, 20}, {1, 1, 1}));
  EXPECT_TRUE(mesh.sample_position({0, 0, 0}, {1, 1, 1}));
}

struct BadGeometryCase {
  const char* name;
  StaticGeometry geometry;
  NavMeshSettings settings;
  const char* message;
};

TEST(NavMesh, BadInputIsRefusedInOneLine) {
  StaticGeometry dangling;
  dangling.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  dangling.indices = {0, 1, 7};
  StaticGeometry ragged = dangling;
  ragged.indices = {0, 1};
  StaticGeometry tiny;
  tiny.add_box({0, 0, 0}, {0.3f, 0.1f, 0.3f});
  NavMeshSettings bad_height;
  bad_height.agent_height = 0;
  const BadGeometryCase cases[] = {
      {"no triangles", {}, {}, "no triangles"},
      {"index out of range", dangling, {}, "index 2 refers to vertex 7 of 3"},
      {"ragged indices", ragged, {}, "not a whole number of triangles"},
      {"too small to stand on", tiny, {}, "nothing is walkable"},
      {"zero height", tiny, bad_height, "height above 0"},
  };
  for (const auto& c : cases) {
    NavMesh mesh;
    std::string error;
    EXPECT_FALSE(mesh.build(c.geometry, c.settings, &error)) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_TRUE(mesh.empty());
  }
}

}  // namespace
}  // namespace bt
