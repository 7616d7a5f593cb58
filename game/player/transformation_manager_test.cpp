// The train-robot rig on a real train: the start in robot mode, leaving a moving train and
// boarding it again, each staged over its 2 s.
#include "game/player/transformation_manager.h"

#include <gtest/gtest.h>

#include "engine/character/third_person_camera.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/smooth_follow.h"
#include "engine/ui/button.h"
#include "game/testing/train_fixture.h"
#include "game/train/drive_wheel.h"
#include "game/world/minimap.h"

namespace game {
namespace {

// Builds one rig around a real train, with just enough player, camera and minimap to observe both
// directions of a switch. The tests drive it through the game manager's TrainFunc and read the
// result from the pointers kept here.
class RigFixture : public testing::TrainFixture {
 public:
  RigFixture() : TrainFixture(Options{.real_train = true, .track_length = 600}) {}
  void build_level() override {
    TrainFixture::build_level();
    auto& rig_obj = world.create_object("Rig");
    // Switched off before the component is added, so that the rig's start waits until the game
    // manager activates it and finds the fields below filled in.
    rig_obj.set_active(false);  // the game manager activates the selected train's rig
    rig = &rig_obj.add_component<TransformationManager>();
    robot = &world.create_object("Robot", &rig_obj);
    // Starts hidden, so that seeing it active after begin() proves that the rig's start showed it.
    robot->set_active(false);
    place = &world.create_object("RobotPlace", &rig_obj);
    // The cab hangs on the front car, so a player parented to it is carried along by the moving
    // train.
    cab = &world.create_object("EngineCab", &train.cars.front()->object());
    cab->transform().set_local_position({3, 0, 0});
    auto& zone_obj = world.create_object("BoardingZone", &rig_obj);
    zone = &zone_obj.add_component<EnterTrainEngine>();
    auto& button_obj = world.create_object("TransformButton", canvas);
    button = &button_obj.add_component<bt::Button>();
    zone->_TransformationButton = button;
    rig->Robot = robot;
    rig->RobotIntantiationPlace = place;
    rig->_trainEngine = engine;
    rig->_go_TrainEngine = cab;
    // The zone's own object serves as the hidden-while-riding collider, so boarding also disables
    // the zone and resets its player count.
    rig->_go_TrainEnginCollider = &zone_obj;
    gm->transformation = {&rig_obj};

    player = &world.create_object("Player");
    player->set_tag("Player");
    player->add_component<bt::BoxCollider>();
    player_body = &player->add_component<bt::Rigidbody>();
    // With gravity off, the player does not fall once leaving the train makes its body dynamic
    // again.
    player_body->set_use_gravity(false);
    gm->player = player;
    auto& cam = world.create_object("PlayerCamera");
    follow = &cam.add_component<bt::SmoothFollow>();
    third = &cam.add_component<bt::vThirdPersonCamera>();
    gm->player_Cam = &cam;
    auto& mini_obj = world.create_object("MinimapCamera");
    minimap = &mini_obj.add_component<miniCameraScript>();
    gm->minimapCam = &mini_obj;
  }
  // Each of the three helpers checks both panels, so a state with both showing satisfies none of
  // them.
  bool on_foot_controls() const { return ui->InGameUI->active_self() && !ui->vehicleControls->active_self(); }
  bool driving_controls() const { return !ui->InGameUI->active_self() && ui->vehicleControls->active_self(); }
  bool no_controls() const { return !ui->InGameUI->active_self() && !ui->vehicleControls->active_self(); }

  TransformationManager* rig = nullptr;
  bt::SceneObject* robot = nullptr;
  bt::SceneObject* place = nullptr;
  bt::SceneObject* cab = nullptr;
  EnterTrainEngine* zone = nullptr;
  bt::Button* button = nullptr;
  bt::SceneObject* player = nullptr;
  bt::Rigidbody* player_body = nullptr;
  bt::SmoothFollow* follow = nullptr;
  bt::vThirdPersonCamera* third = nullptr;
  miniCameraScript* minimap = nullptr;
};

// The button is still usable right after begin() because the switch-off comes 0.5 s later; 0.6 s
// is just past it.
TEST(TransformationManager, StartsInRobotModeAndTheButtonGoesOffUnlessThePlayerIsInTheZone) {
  RigFixture f;
  f.begin();
  EXPECT_TRUE(f.rig->IsRobot);
  EXPECT_TRUE(f.robot->active_self());
  EXPECT_FALSE(f.cab->active_self());
  EXPECT_TRUE(f.button->interactable());
  f.seconds(0.6);
  EXPECT_FALSE(f.button->interactable());
  // The trigger callbacks are called directly, so the test depends on the zone's counting (0 to 1
  // and back to 0) and not on physics overlaps.
  f.zone->on_trigger_enter(*f.player->get_component<bt::Collider>());
  EXPECT_TRUE(f.button->interactable());
  f.zone->on_trigger_exit(*f.player->get_component<bt::Collider>());
  EXPECT_FALSE(f.button->interactable());
}

// Entering before 0.5 s makes the count 1, so the late switch-off finds a player inside and does
// nothing.
TEST(TransformationManager, APlayerInTheZoneFromTheStartKeepsTheButton) {
  RigFixture f;
  f.begin();
  f.zone->on_trigger_enter(*f.player->get_component<bt::Collider>());
  f.seconds(0.6);
  EXPECT_TRUE(f.button->interactable());
}

TEST(TransformationManager, LeavingAMovingTrainFreezesItAndHandsOverAfterTwoSeconds) {
  RigFixture f;
  f.begin();
  f.gm->TrainFunc();  // board first: robot to train
  EXPECT_FALSE(f.rig->IsRobot);
  // 0.05 s is past the 0.01 s boarding wait but far short of the 2 s stage, so the controls have
  // changed while the cab is still hidden.
  f.seconds(0.05);
  EXPECT_TRUE(f.driving_controls());
  EXPECT_TRUE(f.follow->enabled());
  EXPECT_FALSE(f.third->enabled());
  EXPECT_FALSE(f.cab->active_self());  // shown only when the 2 s are up
  // Brings the total to 2.05 s, just after the delayed calls that parent the player and show the
  // cab.
  f.seconds(2);
  EXPECT_TRUE(f.cab->active_self());
  EXPECT_FALSE(f.robot->active_self());
  EXPECT_EQ(f.player->parent(), f.cab);
  EXPECT_TRUE(f.player_body->is_kinematic);  // carried by the train
  EXPECT_FALSE(f.player->get_component<bt::Collider>()->enabled());

  f.lever->set_value(1);
  ASSERT_TRUE(f.run_until_speed(30, 20));
  // Moved only after boarding has already put the robot at its old place, so finding it at (7, 0,
  // 9) proves that leaving places it afresh.
  f.place->transform().set_position({7, 0, 9});
  bt::Vec3 frozen_at = f.front_position();
  f.gm->TrainFunc();  // train to robot
  EXPECT_TRUE(f.rig->IsRobot);
  EXPECT_EQ(f.player->parent(), nullptr);
  EXPECT_FALSE(f.player_body->is_kinematic);
  EXPECT_TRUE(f.player->get_component<bt::Collider>()->enabled());
  EXPECT_EQ(f.minimap->MiniMapTarget.get(), f.player);
  // Read while the robot is still hidden: it is placed when the switch begins, not when it is
  // shown.
  bt::Vec3 robot_at = f.robot->transform().position();
  EXPECT_NEAR(robot_at.x, 7, 1e-4f);
  EXPECT_NEAR(robot_at.z, 9, 1e-4f);
  EXPECT_TRUE(f.no_controls());
  // The two waits bracket the stage: at 1.9 s nothing has been handed over, at 2.1 s everything
  // has.
  f.seconds(1.9);
  EXPECT_TRUE(f.no_controls());
  EXPECT_FALSE(f.robot->active_self());
  // The train was at speed when the player left, so a train that was not frozen would be far
  // beyond 0.05 by now.
  EXPECT_NEAR((f.front_position() - frozen_at).magnitude(), 0, 0.05f);
  f.seconds(0.2);
  EXPECT_TRUE(f.on_foot_controls());
  EXPECT_TRUE(f.third->enabled());
  EXPECT_FALSE(f.follow->enabled());
  EXPECT_TRUE(f.robot->active_self());
  EXPECT_TRUE(f.zone->object().active_self());
}

TEST(TransformationManager, BoardingAFrozenTrainReleasesItAtRest) {
  RigFixture f;
  f.begin();
  f.gm->TrainFunc();
  f.lever->set_value(1);
  ASSERT_TRUE(f.run_until_speed(30, 20));
  f.gm->TrainFunc();  // off, frozen at speed
  // Longer than the 2 s stage, so the leaving switch is complete and its delayed calls cannot mix
  // with the next boarding.
  f.seconds(2.5);
  // With the lever at zero, any movement after the release comes from what the train kept and not
  // from fresh drive.
  f.lever->set_value(0);
  f.gm->TrainFunc();  // on again
  // Checked with no time passed: the minimap changes target at the start of boarding.
  EXPECT_EQ(f.minimap->MiniMapTarget.get(), f.cab);
  f.seconds(0.5);
  // The wheels' own spin from before the freeze rolls it a little; nothing like the 30 it had.
  EXPECT_LT(f.display_speed(), 5.0f);
  EXPECT_TRUE(f.driving_controls());
  // Measures drift over one further second, which catches a train still rolling even if the
  // displayed speed looks low.
  bt::Vec3 at = f.front_position();
  f.seconds(1);
  EXPECT_LT((f.front_position() - at).magnitude(), 0.5f);
}

// The second time round is the first again: each switch stages the same hand-over, and the
// robot shows again at its place (at unit scale) however often the player boards and leaves.
TEST(TransformationManager, TwoRoundTripsShowTheRobotAndTheTrainAgainEachTime) {
  RigFixture f;
  f.begin();
  // The places differ between rounds, so a robot left at the first round's position fails the
  // second.
  const bt::Vec3 places[] = {{7, 0, 9}, {-4, 0, 15}};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round + 1);
    f.gm->TrainFunc();  // robot to train
    EXPECT_FALSE(f.rig->IsRobot);
    // Each wait of 2.1 s lets one switch finish before the next begins, so no delayed call carries
    // over between rounds.
    f.seconds(2.1);
    EXPECT_TRUE(f.driving_controls());
    EXPECT_TRUE(f.cab->active_self());
    EXPECT_FALSE(f.robot->active_self());
    // Hidden from the start of boarding and still hidden at the end of it, because only the return
    // to robot mode shows the zone again.
    EXPECT_FALSE(f.zone->object().active_self());
    EXPECT_EQ(f.player->parent(), f.cab);
    EXPECT_TRUE(f.player_body->is_kinematic);
    EXPECT_FALSE(f.player->get_component<bt::Collider>()->enabled());
    EXPECT_EQ(f.minimap->MiniMapTarget.get(), f.cab);

    f.robot->transform().set_local_scale({0.2f, 0.2f, 0.2f});  // as the transformation leaves it
    f.place->transform().set_position(places[round]);
    f.gm->TrainFunc();  // train to robot
    EXPECT_TRUE(f.rig->IsRobot);
    // Everything down to the next wait happens at once on leaving; the robot, the zone and the
    // on-foot controls follow after it.
    EXPECT_FALSE(f.cab->active_self());
    EXPECT_EQ(f.player->parent(), nullptr);
    EXPECT_FALSE(f.player_body->is_kinematic);
    EXPECT_TRUE(f.player->get_component<bt::Collider>()->enabled());
    EXPECT_TRUE(f.no_controls());
    f.seconds(2.1);
    EXPECT_TRUE(f.on_foot_controls());
    EXPECT_TRUE(f.third->enabled());
    EXPECT_FALSE(f.follow->enabled());
    EXPECT_TRUE(f.robot->active_self());
    EXPECT_TRUE(f.zone->object().active_self());
    EXPECT_EQ(f.minimap->MiniMapTarget.get(), f.player);
    bt::Vec3 at = f.robot->transform().position();
    EXPECT_NEAR(at.x, places[round].x, 1e-4f);
    EXPECT_NEAR(at.z, places[round].z, 1e-4f);
    bt::Vec3 scale = f.robot->transform().local_scale();
    // The product is 1 at unit scale, but 0.2 * 0.2 * 0.2 = 0.008 if the shrunken scale had been
    // kept.
    EXPECT_FLOAT_EQ(scale.x * scale.y * scale.z, 1);
  }
}

}  // namespace
}  // namespace game
