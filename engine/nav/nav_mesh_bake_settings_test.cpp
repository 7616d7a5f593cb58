// A scene's own bake settings reach the navigation system before its mesh is built and go
// with the scene.
#include "engine/nav/nav_mesh_bake_settings.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/nav/nav_test_level.h"
#include "engine/nav/navigation_system.h"

namespace bt {
namespace {

TEST(NavMeshBakeSettings, AppliesItsCellsWhileItsSceneStandsAndPutsTheOldOnesBack) {
  World world;
  NavigationSystem& nav = NavigationSystem::install(world);
  nav.settings.agent_radius = 0.4f;
  SceneObject* o = nullptr;
  {
    World::LoadBatch batch(world);
    o = &world.create_object("Navigation");
    auto& bake = o->add_component<NavMeshBakeSettings>();
    bake.agent_radius = 0.3f;
    bake.cell_size = 0.25f;
  }
  EXPECT_FLOAT_EQ(nav.settings.agent_radius, 0.3f);
  EXPECT_FLOAT_EQ(nav.settings.cell_size, 0.25f);
  EXPECT_EQ(nav.settings.tile_size, NavMeshSettings{}.tile_size) << "unset values keep the defaults";
  ASSERT_TRUE(nav.build(test::floor_with_wall()));
  EXPECT_FLOAT_EQ(nav.nav_mesh().settings().cell_size, 0.25f);
  world.destroy(*o);
  world.run_frame(0.02f);
  EXPECT_FLOAT_EQ(nav.settings.agent_radius, 0.4f);
  EXPECT_FLOAT_EQ(nav.settings.cell_size, 0);
}

}  // namespace
}  // namespace bt
