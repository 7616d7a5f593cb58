// A layout's ground, scenery and station platforms are what the navigation mesh is baked from:
// a scene built from a layout gives agents a floor on the ground, on the platform and on top of
// a scenery block, and none beyond the ground.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/layout/layout.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_loader.h"

namespace bt {
namespace {

TEST(LayoutNavigationTest, GroundPlatformsAndBlockTopsAreWalkable) {
  const auto doc = nlohmann::json::parse(R"({
    "layout": "Walk", "output": "scenes/walk.json",
    "track": {"lines": [{"name": "main", "plan": [
      {"straight": 20}, {"id": "station", "station": {"length": 40, "side": "right", "platform": {"width": 6}}}
    ]}]},
    "placements": [
      {"name": "Ground", "position": [0, -0.5, 30], "box": [60, 1, 80]},
      {"name": "Block", "position": [-15, 2, 30], "box": [8, 4, 8]}
    ]
  })");
  layout::Built built = layout::build_layout(doc, "walk.json", nullptr);
  ASSERT_TRUE(built.ok()) << built.errors.front();
  World world;
  PhysicsWorld::install(world);
  NavigationSystem& nav = NavigationSystem::install(world);
  ASSERT_TRUE(load_tree(world, nullptr, built.scene, "walk.json").ok());
  ASSERT_TRUE(nav.rebuild(world)) << nav.last_error();
  // The platform stands right of the track (+x), its top a unit up: 1.99 + 0.5 + 3 from the centre.
  struct Case {
    const char* what;
    Vec3 at;
    std::optional<float> floor;  // the height an agent stands at, or none
  };
  for (const Case& c : {Case{"ground", {20, 0, 10}, 0.0f}, Case{"platform", {5.5f, 1, 40}, 1.0f},
                        Case{"block's top", {-15, 4, 30}, 4.0f}, Case{"beside the ground", {40, 0, 30}, std::nullopt}}) {
    SCOPED_TRACE(c.what);
    // The nearest point of a polygon near the query: on the floor only if it is right there.
    auto p = nav.nav_mesh().sample_position(c.at, {0.3f, 1, 0.3f});
    const bool floor_here = p && std::hypot(p->x - c.at.x, p->z - c.at.z) < 0.05f;
    ASSERT_EQ(floor_here, c.floor.has_value());
    if (floor_here) {
      EXPECT_NEAR(p->y, *c.floor, 0.3f);
    }
  }
}

}  // namespace
}  // namespace bt
