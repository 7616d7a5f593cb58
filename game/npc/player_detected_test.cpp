// Vision volumes, the player's sight volume and the health bar.
#include "game/npc/player_detected.h"

#include <gtest/gtest.h>

#include "game/npc/enemy_health_bar_script.h"
#include "game/npc/pedestrian_behaviour.h"
#include "game/player/player_script.h"
#include "game/testing/npc_fixture.h"

namespace game {
namespace {

using Vision = PlayerDetected::VisionType;

// Each test starts with the player at (20, 0, 20), well away from the guard at the origin, and
// then moves the player into or out of a volume. The two frames let the scene settle before
// anything is moved.
struct DetectionTest : ::testing::Test, testing::NpcFixture {
  void SetUp() override {
    begin();
    make_player({20, 0, 20});
    enemy = &make_enemy("Guard", {0, 0, 0});
    frame(2);
  }
  EnemyAI_Alternate* enemy = nullptr;
};

TEST_F(DetectionTest, FrontVisionNeedsAClearLine) {
  wall_at(3);
  move_player({0, 0, 8});
  seconds(1);
  // castLine shows that the player is inside the volume, so the missing alert is due to the wall
  // and not to distance.
  EXPECT_TRUE(volume(*enemy, "Front")->castLine);
  EXPECT_FALSE(enemy->playerDetected) << "the wall is in the way";
  move_player({3.5f, 0, 2});  // beside the wall's end, still inside the volume
  seconds(0.2);
  EXPECT_TRUE(enemy->playerDetected);
}

TEST_F(DetectionTest, LeavingTheFrontVolumeStopsTheLook) {
  move_player({0, 0, 8});
  // The wall keeps the look from succeeding. A sighting would switch the vision volumes off, and
  // the test could no longer watch castLine follow the player in and out.
  wall_at(3);
  frame(2);
  EXPECT_TRUE(volume(*enemy, "Front")->castLine);
  move_player({20, 0, 20});
  frame(2);
  EXPECT_FALSE(volume(*enemy, "Front")->castLine);
}

TEST_F(DetectionTest, ACrouchingPlayerPassesBehindUnnoticedAndStandingUpAlertsAtOnce) {
  controller->isCrouching = true;
  move_player({0, 0, -2});
  seconds(1);
  EXPECT_FALSE(enemy->playerDetected);
  EXPECT_FALSE(volume(*enemy, "Rear")->castLine) << "rear volumes cast no line";
  controller->isCrouching = false;
  // The player has not moved, so no new entry happens: the alert must come from the stay handler
  // seeing the player upright.
  frame(2);
  EXPECT_TRUE(enemy->playerDetected);
  // EnemyVision is the parent of the volumes, which a rear alert switches off as a whole.
  EXPECT_FALSE(enemy->EnemyVision->active_self());
}

TEST_F(DetectionTest, APlayerInDisguisePassesBehindUnnoticed) {
  // The player is not made to crouch here, so the name alone prevents the alert.
  player->set_name("PoliceDisguise");
  move_player({0, 0, -2});
  seconds(1);
  EXPECT_FALSE(enemy->playerDetected);
}

TEST_F(DetectionTest, ACameraFailsTheLevelOneSecondAfterItSeesThePlayer) {
  auto& cam = world.create_object("SecurityCamera");
  cam.transform().set_position({-10, 0, 0});
  // The lens sits between the camera and its volume, so it is the object that the sighting
  // switches off, while the camera itself is only the watcher named in the trace.
  auto& lens = world.create_object("Lens", &cam);
  auto& caught = world.create_object("Caught", canvas);
  caught.set_active(false);
  PlayerDetected& v = vision_volume(cam, lens, "View", Vision::Camera, {0, 1, 5}, {4, 2, 8});
  v.caughtText = &caught;
  frame();
  move_player({-10, 0, 6});
  frame(3);
  EXPECT_TRUE(caught.active_self());
  EXPECT_FALSE(lens.active_self());
  EXPECT_TRUE(world.trace().contains("detect", "SecurityCamera caught the player"));
  // Only three frames have passed since the move, less than the one-second delay; the 1.1 s below
  // go past it.
  EXPECT_FALSE(ui->LevelFailedPanel->active_self());
  seconds(1.1);
  EXPECT_TRUE(ui->LevelFailedPanel->active_self());
}

TEST_F(DetectionTest, RunOnSightRunsToItsPointAndFailsTheLevelWhileTheVolumeStaysOn) {
  auto& runner = make_enemy("Witness", {10, 0, -10});
  auto& refuge = world.create_object("Refuge");
  refuge.transform().set_position({10, 0, -25});
  PlayerDetected& v = vision_volume(runner.object(), *runner.EnemyVision, "Flee", Vision::RunOnSight, {0, 1, -4},
                                    {4, 2, 6});
  v.runOnSightTarget = &refuge;
  frame();
  runner.aicc->set_enabled(true);
  move_player({10, 0, -14});
  frame(3);
  EXPECT_EQ(runner.aicc->target.get(), &refuge);
  EXPECT_FLOAT_EQ(runner.nma->speed, EnemyAI_Alternate::kRunToPointSpeed);
  EXPECT_TRUE(runner.EnemyVision->active_self());
  // RunOnSight sends the enemy to its point through RunToPoint and does not report the player to
  // it as detected.
  EXPECT_FALSE(runner.playerDetected);
  // Just over the two-second delay of this vision type.
  seconds(2.1);
  EXPECT_TRUE(ui->LevelFailedPanel->active_self());
}

TEST_F(DetectionTest, TheSightVolumeWakesSleepersAndPutsUnalertedOnesBackToSleep) {
  auto& sleeper = make_enemy("Sleeper", {0, 0, -20}, true);
  auto& sight = world.create_object("Sight", player);
  // The box is 12 wide, so it reaches 6 to each side of the player. At (-5, 0, -20) the sleeper is
  // 5 away and inside; from (20, 0, 20) it is far outside.
  auto& box = sight.add_component<bt::BoxCollider>();
  box.is_trigger = true;
  box.size = {12, 3, 12};
  auto& script = player->add_component<PlayerScript>();
  sight.add_component<enemyInSight>().playerscript = &script;
  frame(2);
  EXPECT_TRUE(world.trace().contains("enemy", "Sleeper asleep"));
  EXPECT_FALSE(sleeper.animator->enabled());
  EXPECT_FALSE(sleeper.nma->enabled());
  EXPECT_TRUE(sleeper.cacheRigibody->is_kinematic);

  move_player({-5, 0, -20});  // near, beside its vision
  frame(3);
  EXPECT_TRUE(sleeper.animator->enabled());
  EXPECT_TRUE(sleeper.nma->enabled());
  EXPECT_TRUE(sleeper.enabled());
  EXPECT_FALSE(sleeper.cacheRigibody->is_kinematic);
  EXPECT_TRUE(world.trace().contains("enemy", "Sleeper watching"));
  // Stops the test if the count is wrong, because the next line reads element 0. The fixture's
  // guard is 20 away on z and must not be in the list.
  ASSERT_EQ(script.enemiesInSight.size(), 1u);
  EXPECT_EQ(script.enemiesInSight[0].get(), &sleeper.object());

  move_player({20, 0, 20});
  frame(3);
  EXPECT_FALSE(sleeper.nma->enabled()) << "never noticed the player: asleep again";
  EXPECT_TRUE(script.enemiesInSight.empty());

  move_player({-5, 0, -20});
  frame(3);
  // Called directly, so the only difference from the previous departure is that the enemy has been
  // alerted.
  sleeper.PlayerDetected();
  move_player({20, 0, 20});
  frame(3);
  EXPECT_TRUE(sleeper.nma->enabled()) << "an alerted enemy stays awake";
}

TEST_F(DetectionTest, APedestrianLeavingTheSightVolumeIsSwitchedOffAndForgetsItsWay) {
  auto& sight = world.create_object("Sight", player);
  auto& box = sight.add_component<bt::BoxCollider>();
  box.is_trigger = true;
  box.size = {12, 3, 12};
  sight.add_component<enemyInSight>();
  auto& walker = world.create_object("Walker");
  walker.set_tag("Pedestrian");
  // The walker starts 2 away from the player, inside the sight box; moving the player to the
  // origin then makes it leave.
  walker.transform().set_position({22, 0, 20});
  standing_capsule(walker).is_kinematic = true;
  auto& node = world.create_object("Node");
  auto& behaviour = walker.add_component<PedestrianBehaviour>();
  // With the behaviour disabled, the cleared nodes below come from the sight volume and not from
  // the walker's own updates.
  behaviour.set_enabled(false);
  behaviour.ParentNode = &node;
  behaviour.currentTargetNode = &node;
  frame(2);
  move_player({0, 0, 0});
  frame(2);
  EXPECT_FALSE(walker.active_self());
  EXPECT_FALSE(behaviour.ParentNode);
  EXPECT_FALSE(behaviour.currentTargetNode);
}

TEST_F(DetectionTest, TheHealthBarScalesWithHealthAndGoesOneStepAfterZero) {
  auto& holder = world.create_object("BarHolder", &enemy->object());
  auto& bar_obj = world.create_object("Bar", &holder);
  auto& bar = bar_obj.add_component<EnemyHealthBarScript>();
  frame(2);
  // 25 of a maximum of 100 gives the scale of 0.25 checked below.
  enemy->hm->health = 25;
  frame(2);
  EXPECT_FLOAT_EQ(bar_obj.transform().local_scale().x, 0.25f);
  EXPECT_EQ(bar.maxHealth, 100);
  // The reference turns null when the bar is destroyed, so the test can ask about the bar without
  // touching a dead object through bar_obj.
  bt::Ref<bt::SceneObject> alive(&bar_obj);
  enemy->GetHit(100, false);
  world.run_frame(0.02f);  // one physics step reads 0
  // Has to stop the test on failure, since the next line uses bar_obj.
  ASSERT_TRUE(alive);
  EXPECT_FLOAT_EQ(bar_obj.transform().local_scale().x, 0);
  world.run_frame(0.02f);  // the next removes the bar
  EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace game
