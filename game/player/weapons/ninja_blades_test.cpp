// Blades in flight: what they strike and that they are gone after.
#include <gtest/gtest.h>

#include "game/player/weapons/ninja_blades.h"
#include "game/testing/combat_fixture.h"

namespace game {
namespace {

// A blade 1 ahead of the player at chest height, flying along +z at 20.
bt::SceneObject& blade(bt::World& world, int damage) {
  auto& b = world.create_object("Blade");
  b.transform().set_position({0, 1.2f, 1});
  auto& body = b.add_component<bt::Rigidbody>();
  // Without gravity the blade keeps its height of 1.2 for the whole flight.
  body.use_gravity = false;
  auto& sphere = b.add_component<bt::SphereCollider>();
  sphere.radius = 0.1f;
  // The blade acts in on_trigger_enter, so its sphere has to be a trigger.
  sphere.is_trigger = true;
  b.add_component<NinjaBlades>().damageAmnt = damage;
  body.set_velocity({0, 0, 20});
  return b;
}

class BladeTest : public ::testing::Test, public testing::CombatFixture {};

// Each guard stands at z 5 and the blade starts at z 1, so at 20 units a second they meet after
// about 0.2 s.
TEST_F(BladeTest, StrikesAnUnawareEnemyForTwoHundredAndADetectedOneForItsOwnDamage) {
  struct Case {
    const char* what;
    int health;
    bool detected;
    bool dead;
    int health_after;
  };
  // Blades carry a damage of 30. Unaware guards lose 200 instead: 150 ends at 0 and not below, and
  // 250 ends at 50. The detected guard goes from 150 to 120.
  const Case cases[] = {{"unaware", 150, false, false, 0},
                        {"unaware and tough", 250, false, false, 50},
                        {"detected", 150, true, false, 120},
                        {"dead but still tagged", 150, false, true, 150}};
  for (const Case& c : cases) {
    // A level of its own for each case keeps guards and blades of earlier cases out of the flight
    // path.
    testing::CombatFixture level;
    level.start();
    auto& e = level.enemy("Guard", {0, 0, 5}, c.health);
    if (c.detected) e.playerDetected = true;
    e.isDead = c.dead;
    // Held as a Ref because it tests false once the object is gone, which a plain pointer could
    // not show.
    bt::Ref<bt::SceneObject> thrown = &blade(level.world, 30);
    level.seconds(0.5);
    EXPECT_EQ(testing::CombatFixture::health_of(e), c.health_after) << c.what;
    EXPECT_FALSE(thrown) << c.what << ": the blade is gone";
  }
}

TEST_F(BladeTest, HurtsThePlayerForTwentyAndIsGone) {
  start();
  bt::Ref<bt::SceneObject> b = &blade(world, 30);
  // Turns the blade round to fly back along -z at the player; the damage of 30 given above must
  // not matter, since a player loses a fixed 20.
  b->get_component<bt::Rigidbody>()->set_velocity({0, 0, -20});
  seconds(0.3);
  EXPECT_FLOAT_EQ(character->currentHealth, 80);
  EXPECT_FALSE(b);
}

// The wall's box is 0.5 deep around z 4, between the blade at z 1 and the enemy at z 8.
TEST_F(BladeTest, IsStoppedByAWallOnTheIgnoreWallClippingLayer) {
  start();
  int layer = world.tags_and_layers().name_to_layer("IgnoreWallClipping");
  // A missing layer would make the rest of the test meaningless, so it stops here.
  ASSERT_GE(layer, 0) << "the shipped layers name it";
  auto& wall = world.create_object("Wall");
  wall.transform().set_position({0, 1, 4});
  wall.set_layer(layer);
  wall.add_component<bt::BoxCollider>().size = {4, 3, 0.5f};
  auto& far_enemy = enemy("Behind", {0, 0, 8});
  bt::Ref<bt::SceneObject> b = &blade(world, 30);
  // At 20 units a second this is time for 12 units, enough to reach the enemy if the wall did not
  // stop the blade.
  seconds(0.6);
  EXPECT_FALSE(b);
  EXPECT_EQ(health_of(far_enemy), 100);
}

}  // namespace
}  // namespace game
