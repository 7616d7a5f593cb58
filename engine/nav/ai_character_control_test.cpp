// The target-following controller and the locomotion it drives.
#include "engine/nav/ai_character_control.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_test_level.h"
#include "engine/nav/navigation_system.h"
#include "engine/nav/third_person_character.h"

namespace bt {
namespace {

class FollowerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here keeps the test body from running on a level without a mesh.
    ASSERT_TRUE(nav.build(test::floor_with_wall())) << nav.last_error();
    SceneObject& o = world.create_object("Enemy");
    o.transform().set_position({-10, 0, 0});
    agent = &o.add_component<NavMeshAgent>();
    agent->stopping_distance = 1.5f;
    agent->speed = 3;
    character = &o.add_component<ThirdPersonCharacter>();
    control = &o.add_component<AICharacterControl>();
    // One frame lets the components start before the resting position is read; no target is set
    // yet, so the controller requests no destination.
    world.run_frame(0.02f);
    start = agent->transform().position();
    player = &world.create_object("Player");
    player->transform().set_position({10, 0, 0});
  }
  // Where the agent stands on the mesh before it goes anywhere.
  Vec3 start{-10, 0, 0};
  void run(double seconds) {
    // Rounds to whole frames: 2 seconds become 120 steps of 1/60 s.
    for (long i = std::lround(seconds * 60); i > 0; --i) world.run_frame(1.0f / 60);
  }
  // Must stay declared above nav, whose initialiser installs the system into this world.
  World world;
  NavigationSystem& nav = NavigationSystem::install(world);
  NavMeshAgent* agent = nullptr;
  ThirdPersonCharacter* character = nullptr;
  AICharacterControl* control = nullptr;
  SceneObject* player = nullptr;
};

TEST_F(FollowerTest, WithoutATargetTheCharacterStands) {
  run(2);
  EXPECT_LT(distance(agent->transform().position(), start), 1e-3f);
  EXPECT_EQ(character->forward_amount(), 0);
  EXPECT_EQ(character->speed(), 0);
}

TEST_F(FollowerTest, FollowsTheTargetRoundTheWallAndStopsShortOfIt) {
  control->set_target(player);
  run(1);
  EXPECT_TRUE(agent->has_destination());
  EXPECT_NEAR(character->speed(), 3, 0.1f) << "the animator sees a full walk";
  EXPECT_GT(character->forward_amount(), 0.8f) << "turned to face the way";
  EXPECT_FALSE(agent->update_rotation) << "the character turns itself";
  // 13 s in all at speed 3 allows up to 39 units, enough for the 20 units between the two and the
  // detour round the wall.
  run(12);
  EXPECT_NEAR(distance(agent->transform().position(), player->transform().position()), 1.5f, 0.2f);
  EXPECT_LE(agent->remaining_distance(), agent->stopping_distance + 0.05f);
  EXPECT_EQ(character->speed(), 0) << "arrived: standing";

  // The player walks away: the follower goes after.
  player->transform().set_position({10, 0, 12});
  run(6);
  EXPECT_NEAR(distance(agent->transform().position(), player->transform().position()), 1.5f, 0.2f);
  Vec3 to_player = (player->transform().position() - agent->transform().position()).normalized();
  // A dot product of 0.9 allows about 26 degrees between the facing and the player.
  EXPECT_GT(dot(agent->transform().forward(), to_player), 0.9f);
}

TEST_F(FollowerTest, ClearingTheTargetStopsTheCharacter) {
  control->set_target(player);
  // At speed 3 the agent covers at most about 6 of the 20 units, so it is still walking when the
  // target is cleared.
  run(2);
  control->target = nullptr;
  run(2);
  EXPECT_FALSE(agent->has_destination());
  EXPECT_LT(agent->velocity().magnitude(), 0.01f);
  // Low velocity alone could hide a slow drift, so the position is compared over another second.
  Vec3 held = agent->transform().position();
  run(1);
  EXPECT_LT(distance(agent->transform().position(), held), 0.01f);
}

TEST_F(FollowerTest, DisabledControllerLeavesTheAgentAlone) {
  control->set_target(player);
  // set_target() only stores the target; the request to the agent comes from fixed_update(), so
  // disabling before the next frame means none is made.
  control->set_enabled(false);
  run(2);
  EXPECT_FALSE(agent->has_destination());
  EXPECT_LT(distance(agent->transform().position(), start), 1e-3f);
}

}  // namespace
}  // namespace bt
