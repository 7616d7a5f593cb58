// The mesh of a level built from its colliders in the real physics world.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"

namespace bt {
namespace {

SceneObject& box(World& w, const char* name, Vec3 at, Vec3 size, int layer = 0) {
  SceneObject& o = w.create_object(name);
  o.transform().set_position(at);
  o.set_layer(layer);
  o.add_component<BoxCollider>().size = size;
  return o;
}

TEST(NavigationFromPhysics, StaticCollidersOnWalkableLayersMakeTheMesh) {
  World w;
  PhysicsWorld::install(w);
  NavigationSystem& nav = NavigationSystem::install(w);
  nav.walkable_layers = ~(1u << 26);  // track pieces are not walked on
  w.set_scene_loader([](World& world, int) {
    World::LoadBatch batch(world);  // fields set before the hooks, as a scene file loads
    box(world, "Ground", {0, -0.5f, 0}, {40, 1, 40});
    box(world, "Wall", {0, 1, 0}, {1, 2, 16});
    box(world, "Track", {-10, 1, 10}, {4, 2, 4}, 26);  // not an obstacle either
    SceneObject& trigger = box(world, "Zone", {10, 1, 10}, {4, 2, 4});
    trigger.get_component<BoxCollider>()->is_trigger = true;
    SceneObject& walker = world.create_object("Walker");
    walker.transform().set_position({-10, 0, 0});
    walker.add_component<NavMeshAgent>();
  });
  w.load_scene_now(1);
  ASSERT_FALSE(nav.nav_mesh().empty()) << nav.last_error();

  auto around = nav.nav_mesh().find_path({-10, 0, 0}, {10, 0, 0});
  EXPECT_NEAR(NavMesh::path_length(around), 2 * std::sqrt(9.0f * 9 + 8.5f * 8.5f) + 2, 0.3f) << "round the wall";
  EXPECT_TRUE(nav.nav_mesh().sample_position({-10, 0, 10}, {0.3f, 0.3f, 0.3f})) << "the track's layer is left out";
  EXPECT_TRUE(nav.nav_mesh().sample_position({10, 0, 10}, {0.3f, 0.3f, 0.3f})) << "triggers are no obstacle";
  EXPECT_EQ(nav.agent_count(), 1);
}

}  // namespace
}  // namespace bt
