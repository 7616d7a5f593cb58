// What stands on or beside the line in the shipped train levels without riding the rails (the
// obstacles, the oncoming train, the boarding zones the trains carry, the player's sight) never
// meets the track or the wheels, so the physics step does not test them against every piece
// they overlap; they still meet the train's cars and the player. The level crossings' cars
// stand clear of their road surface for the same reason.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/runtime.h"
#include "game/common/layers.h"
#include "game/common/null_safe.h"

namespace game {
namespace {

class ShippedLevel : public ::testing::Test {
 protected:
  void load(int level) {
    std::vector<std::string> errors;
    runtime = bt::Runtime::create({}, errors);
    ASSERT_TRUE(runtime) << errors.front();
    runtime->world().load_scene_now(level);
    auto faults = runtime->take_load_errors();
    ASSERT_TRUE(faults.empty()) << faults.front();
    runtime->world().run_frame(1.0f / 60);  // the train is activated on the first frame
    physics = runtime->world().system<bt::PhysicsWorld>();
    ASSERT_TRUE(physics);
  }
  bool meets(const bt::SceneObject& o, std::string_view layer) {
    return !physics->get_ignore_layer_collision(o.layer(), layers::number(runtime->world(), layer));
  }
  std::unique_ptr<bt::Runtime> runtime;
  bt::PhysicsWorld* physics = nullptr;
};

TEST_F(ShippedLevel, LevelTensLinesideObjectsMeetTheTrainAndPlayerButNotTheRails) {
  load(10);
  bt::World& world = runtime->world();
  bt::SceneObject* player = world.find("Player");
  ASSERT_TRUE(player);
  const char* names[] = {"ParkedWagon", "Rock1", "Rock2", "Enemy1", "Trains/Train1/Car1/BoardingZone"};
  std::vector<bt::SceneObject*> lineside;
  for (const char* name : names) lineside.push_back(world.find(name));
  lineside.push_back(find_descendant(player, "Sight"));
  lineside.push_back(find_descendant(player, "SpecialAttackZone"));
  bt::SceneObject* car = world.find("Trains/Train1/Car1");
  ASSERT_TRUE(car);
  for (bt::SceneObject* o : lineside) {
    ASSERT_TRUE(o);
    SCOPED_TRACE(o->path());
    EXPECT_FALSE(meets(*o, layers::kTrack));
    EXPECT_FALSE(meets(*o, layers::kWheels));
    EXPECT_FALSE(physics->get_ignore_layer_collision(o->layer(), car->layer())) << "it meets the train's cars";
    EXPECT_FALSE(physics->get_ignore_layer_collision(o->layer(), player->layer())) << "and the player";
  }
}

TEST_F(ShippedLevel, LevelNinesCrossingCarsAndTheirSensorsStandClearOfTheRoad) {
  load(9);
  bt::World& world = runtime->world();
  for (const char* crossing : {"Crossing1", "Crossing2"}) {
    bt::SceneObject* road = world.find(std::string(crossing) + "/Roadway");
    ASSERT_TRUE(road);
    const auto* surface = road->get_component<bt::BoxCollider>();
    const float top = road->transform().position().y + surface->center.y + surface->size.y / 2;
    for (const char* car : {"Car1", "Car2"}) {
      for (const std::string& path : {std::string(crossing) + "/" + crossing + car,
                                     std::string(crossing) + "/" + crossing + car + "/Sensor"}) {
        bt::SceneObject* o = world.find(path);
        ASSERT_TRUE(o) << path;
        const auto* box = o->get_component<bt::BoxCollider>();
        const float bottom = o->transform().position().y + box->center.y - box->size.y / 2;
        // Bullet's broadphase pads moving boxes by 0.05: less than that and the pair is tested.
        EXPECT_GT(bottom - top, 0.1f) << path;
      }
    }
  }
}

}  // namespace
}  // namespace game
