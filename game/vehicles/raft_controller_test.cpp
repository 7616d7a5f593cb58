// The raft: paddled by the joystick while its rider is shown, splashing with each stroke, and
// completing the level once at its goal; getting onto it switches to the smooth-follow camera.
#include "game/vehicles/raft_controller.h"

#include <gtest/gtest.h>

#include "engine/input/joystick.h"
#include "game/testing/vehicle_fixture.h"

namespace game {
namespace {

// Extends the vehicle fixture with water, a raft whose rider starts hidden, a boarding volume and
// a goal further along z. The pointers are plain views of objects created in world and hold just
// as long as it does.
class RaftFixture : public testing::VehicleFixture {
 public:
  void build_street() override {
    world.system<bt::AudioSystem>()->set_clip("splash1", 0.4f);
    world.system<bt::AudioSystem>()->set_clip("splash2", 0.6f);
    auto& water = world.create_object("Water");
    // The box is 1 high and centred at y -0.45, so the surface lies at 0.05, the height a player
    // set down on the water is checked against later.
    water.set_tag("Water");
    water.transform().set_position({0, -0.45f, 50});
    water.add_component<bt::BoxCollider>().size = {20, 1, 40};
    water.get_component<bt::BoxCollider>()->friction = 0;

    raft = &world.create_object("Raft");
    raft->transform().set_position({0, 0.3f, 40});
    auto& body = raft->add_component<bt::Rigidbody>();
    body.mass = 100;
    body.drag = 1;
    body.angular_drag = 2;
    // Tilting about x and z is frozen, so the raft can turn about y but cannot capsize, and its
    // forward axis stays level.
    body.constraints = bt::RigidbodyConstraints::FreezeRotationX | bt::RigidbodyConstraints::FreezeRotationZ;
    auto& deck = raft->add_component<bt::BoxCollider>();
    deck.size = {2, 0.4f, 3};
    deck.friction = 0;
    auto& audio = raft->add_component<bt::AudioSource>();
    audio.play_on_awake = false;
    controller = &raft->add_component<RaftController>();
    controller->splashAudio = {{"splash1"}, {"splash2"}};
    rider = &world.create_object("Rider", raft);
    // update() does nothing while the rider is inactive, so hiding it here leaves the raft idle
    // until someone boards or a test shows it.
    rider->set_active(false);
    controller->player = rider;
    world.create_object("CameraFollowTransform", raft).transform().set_local_position({0, 2, -1});
    auto& stick = world.create_object("Joystick", canvas);
    controller->leftStick = &stick.add_component<bt::Joystick>();
    // A child of the raft, so the volume travels with it. At 3 wide against the deck's 2 it leaves
    // a strip of 0.5 on each side where a player can stand beside the deck and still be inside.
    raft_door = &world.create_object("RaftTrigger", raft);
    auto& volume = raft_door->add_component<bt::BoxCollider>();
    volume.size = {3, 2, 4};
    volume.is_trigger = true;
    raft_entry = &raft_door->add_component<EnterRaft>();
    raft_entry->uicontroller = ui;
    raft_entry->gm = gm;
    raft_entry->raftControllers.emplace_back(rider);
    raft_entry->enabledObjects_Enter.emplace_back(exit_button);
    raft_entry->disabledObjects_Enter.emplace_back(enter_button);

    goal = &world.create_object("Goal");
    goal->set_tag("LevelCompleteTarget");
    // The goal is 1 deep, so its near face is at z 59.5; the deck's front starts at 41.5, which
    // leaves 18 to paddle.
    goal->transform().set_position({0, 0.5f, 60});
    auto& g = goal->add_component<bt::BoxCollider>();
    g.size = {20, 3, 1};
    g.is_trigger = true;
  }
  float raft_z() { return raft->transform().position().z; }

  bt::SceneObject* raft = nullptr;
  bt::SceneObject* rider = nullptr;
  bt::SceneObject* raft_door = nullptr;
  bt::SceneObject* goal = nullptr;
  RaftController* controller = nullptr;
  EnterRaft* raft_entry = nullptr;
};

TEST(RaftController, PaddlesOnlyWithItsRiderAndSplashesWhileTheStickIsHeld) {
  RaftFixture f;
  f.begin();
  f.seconds(0.5);
  const float z0 = f.raft_z();
  // The stick is held for 1 s and 1.2 s are run, so it is back at zero before the rider appears
  // and the next check sees an idle stick.
  f.input->queue(bt::InputAction::stick({0, 1}, 1));
  f.seconds(1.2);
  EXPECT_NEAR(f.raft_z(), z0, 0.01f) << "no rider: the raft does not move";

  f.rider->set_active(true);
  f.seconds(0.5);
  EXPECT_NEAR(f.raft_z(), z0, 0.01f) << "a zero stick gives no force";
  EXPECT_EQ(f.world.trace().count("sound", "Raft"), 0) << "and no splash";

  f.input->queue(bt::InputAction::stick({0, 1}, 2));
  f.seconds(2);
  EXPECT_GT(f.raft_z(), z0 + 1) << "pushed along its forward axis";
  EXPECT_FLOAT_EQ(f.controller->speed, 1);
  // Even if the 0.6 s clip is picked each time, splashes start at about 0, 0.6, 1.2 and 1.8 s, so
  // asking for three in 2 s leaves room for a late one.
  EXPECT_GE(f.world.trace().count("sound", "played on Raft"), 3) << "a new splash each time the last one ended";
}

TEST(RaftController, GettingOnSwitchesToTheFollowCameraAndTheGoalCompletesTheLevelOnce) {
  RaftFixture f;
  f.begin();
  f.walk_to(f.raft_door->transform().position() + bt::Vec3{0, 0.3f, 0});
  ASSERT_TRUE(f.enter_button->active_self());
  EXPECT_EQ(f.door_button(f.exit_button)->currentCar.get(), f.raft_door);
  f.door_button(f.enter_button)->enterexit(true);
  f.seconds(1.5);
  EXPECT_FALSE(f.player->active_self());
  EXPECT_TRUE(f.rider->active_self());
  auto* smooth = f.gm->car_Cam->get_component<bt::SmoothFollow>();
  EXPECT_TRUE(smooth->enabled());
  EXPECT_EQ(smooth->target->name(), "CameraFollowTransform");
  EXPECT_FALSE(f.gm->player_Cam->get_component<bt::vThirdPersonCamera>()->enabled());
  EXPECT_EQ(f.minimap->parent(), f.raft);

  // Boarding has made the rider active, so the stick now reaches the raft; 30 s is meant to be
  // ample for the 18 units to the goal.
  f.input->queue(bt::InputAction::stick({0, 1}, 30));
  f.seconds(30);
  EXPECT_FALSE(f.goal->active_self()) << "the goal is put away at first contact";
  EXPECT_TRUE(f.ui->LevelCompletePanel->active_self());
  EXPECT_EQ(f.world.trace().count("analytics", "Completed"), 1) << "once";
}

TEST(RaftController, GettingOffHandsTheCamerasAndMinimapBackAndSetsThePlayerDownBesideTheRaft) {
  RaftFixture f;
  f.begin();
  // Into the volume beside the deck, not on it.
  f.walk_to(f.raft_door->transform().position() + bt::Vec3{-1.3f, 0, 0});
  ASSERT_TRUE(f.enter_button->active_self());
  f.door_button(f.enter_button)->enterexit(true);
  f.seconds(1.5);
  ASSERT_FALSE(f.player->active_self());
  f.input->queue(bt::InputAction::stick({0, 1}, 2));
  f.seconds(2.5);
  const bt::Vec3 raft_at = f.raft->transform().position();
  // The raft started at z 40. Unless it has clearly moved, the later check on the player's z could
  // not tell being carried along from being left behind.
  ASSERT_GT(raft_at.z, 41) << "paddled away from where the player got on";

  f.raft_entry->EnterExitRaft(false);  // the raft's own control, as the editor binds it
  f.seconds(1.5);
  EXPECT_TRUE(f.player->active_self());
  EXPECT_EQ(f.player->parent(), nullptr);
  EXPECT_FALSE(f.rider->active_self()) << "the raft's controls go with the rider";
  EXPECT_TRUE(f.gm->player_Cam->get_component<bt::vThirdPersonCamera>()->enabled());
  EXPECT_FALSE(f.gm->car_Cam->get_component<bt::SmoothFollow>()->enabled());
  EXPECT_EQ(f.minimap->parent(), f.gm->player_Cam.get());
  EXPECT_EQ(f.minimap->get_component<miniCameraScript>()->MiniMapTarget.get(), f.player);
  const bt::Vec3 at = f.player->transform().position();
  EXPECT_NEAR(at.x - f.raft->transform().position().x, -1.3f, 0.1f) << "beside the raft where it got on";
  EXPECT_GT(at.z, 41) << "carried along with it";
  EXPECT_NEAR(at.y, 0.05f, 0.1f) << "on the water, not on or under the deck";
  f.seconds(3);  // the raft's drift dies away
  f.input->queue(bt::InputAction::stick({0, 1}, 1));
  // Measured after the drift has faded, so that movement in the next second could come just from
  // paddling.
  const float z = f.raft_z();
  f.seconds(1);
  EXPECT_NEAR(f.raft_z(), z, 0.05f) << "without its rider the raft no longer paddles";
}

}  // namespace
}  // namespace game
