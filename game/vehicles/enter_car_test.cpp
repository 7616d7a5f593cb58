// Getting into and out of cars on foot: the door buttons of the trigger volume, locks opened
// with a lock pick (at once, or through the lock-picking mini-game), the fade transition with
// the cameras, minimap and controls switching, the car driven from its on-screen controls, and
// the player set down where it can stand.
#include "game/vehicles/enter_car.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/joystick.h"
#include "game/testing/vehicle_fixture.h"

namespace game {
namespace {

using testing::VehicleFixture;

// The door here has no lock-picking game, so a single pick opens it at once.
TEST(EnterCar, ALockedCarOffersOnlyTheLockPickUntilOneIsSpent) {
  VehicleFixture f;
  f.locked = true;
  f.begin();
  f.walk_to(f.door->transform().position());
  // Both buttons are visible for a locked car; what differs is which one can be pressed.
  EXPECT_TRUE(f.enter_button->active_self());
  EXPECT_TRUE(f.lock_button->active_self());
  EXPECT_FALSE(f.interactable(f.enter_button));
  EXPECT_TRUE(f.interactable(f.lock_button));
  EXPECT_EQ(f.door_button(f.lock_button)->currentCar.get(), f.door);
  EXPECT_EQ(f.door_button(f.enter_button)->currentCar.get(), f.door);

  f.door_button(f.lock_button)->PickCarLock();  // no lock picks: nothing
  EXPECT_TRUE(f.entry->isLocked);
  EXPECT_TRUE(f.lock_button->active_self());
  EXPECT_TRUE(f.interactable(f.lock_button));

  // Two picks are added so that the 1 left over shows that exactly one was spent.
  f.gm->AddLockPick(2);
  f.door_button(f.lock_button)->PickCarLock();
  EXPECT_EQ(f.gm->lockpickCount, 1);
  EXPECT_FALSE(f.entry->isLocked);
  EXPECT_FALSE(f.lock_button->active_self());
  EXPECT_TRUE(f.interactable(f.enter_button));
  EXPECT_EQ(f.text_of(f.ui->lockPick_Count_UI), "1");
  // The unlock sound plays on the trigger, while the door sound plays on its parent, the car.
  EXPECT_TRUE(f.world.trace().contains("sound", "unlock played on DoorTrigger"));

  // Far enough to leave the trigger, which hides both buttons and clears their targets.
  f.walk_to({-20, 0, 0});
  EXPECT_FALSE(f.enter_button->active_self()) << "leaving the volume hides the car buttons";
  EXPECT_FALSE(f.lock_button->active_self());
  EXPECT_EQ(f.door_button(f.enter_button)->currentCar.get(), nullptr);
}

// Entering counts for objects tagged Player or PlayerCar, leaving for Player alone.
TEST(EnterCar, ACarDrivingIntoTheVolumeShowsTheButtonsButDoesNotHideThem) {
  VehicleFixture f;
  f.begin();
  auto& other = f.world.create_object("OtherCar");
  other.set_tag("PlayerCar");
  // A kinematic body is not pulled down by gravity, so the car stays where the test puts it.
  other.add_component<bt::Rigidbody>().is_kinematic = true;
  other.add_component<bt::BoxCollider>();
  other.transform().set_position({-30, 1, 0});
  // A few frames pass while the car is still far away, so that moving it onto the door counts as
  // entering the volume.
  f.frame(2);
  other.transform().set_position(f.door->transform().position());
  f.frame(3);
  EXPECT_TRUE(f.enter_button->active_self());
  EXPECT_TRUE(f.interactable(f.enter_button));
  EXPECT_FALSE(f.interactable(f.lock_button));
  other.transform().set_position({-30, 1, 0});
  f.frame(3);
  EXPECT_TRUE(f.enter_button->active_self());
}

// With a bt::LockPick on the door, the press only begins an attempt, and isLocked changes when the
// lock reports success.
TEST(EnterCar, TheLockPickingGameSpendsThePickAndOpensTheCarWhenTheLockTurns) {
  VehicleFixture f;
  f.locked = true;
  f.lock_game = true;
  f.begin();
  bt::LockPick& lock = *f.lock;
  // One pick only: the count drops to 0 at the press, before the outcome is known.
  f.gm->AddLockPick(1);
  f.walk_to(f.door->transform().position());
  f.door_button(f.lock_button)->PickCarLock();
  EXPECT_EQ(f.gm->lockpickCount, 0) << "the pick is in the lock";
  EXPECT_TRUE(lock.active());
  EXPECT_TRUE(f.entry->isLocked);
  EXPECT_TRUE(f.player->get_component<bt::vThirdPersonController>()->lockMovement) << "the player holds still";
  // The same Vertical input that turns the lock also walks the player, which is why movement has
  // to be locked during the attempt.
  f.input->queue(bt::InputAction::hold("Vertical", 1, 2));
  // The loop stops as soon as the lock opens and gives up after 120 frames, so a lock that never
  // turns fails the test instead of hanging it.
  for (int i = 0; i < 120 && !lock.unlocked(); ++i) f.frame();
  EXPECT_TRUE(lock.unlocked());
  EXPECT_FALSE(f.entry->isLocked);
  EXPECT_FALSE(f.lock_button->active_self());
  EXPECT_TRUE(f.interactable(f.enter_button));
  EXPECT_FALSE(f.player->get_component<bt::vThirdPersonController>()->lockMovement);
  // Only the distance along the ground counts; height is ignored.
  const bt::Vec3 moved = f.player->transform().position() - f.door->transform().position();
  EXPECT_LT(std::hypot(moved.x, moved.z), 0.1f) << "the tension on the lock did not walk the player away";
}

TEST(EnterCar, GettingInHandsTheCamerasMinimapAndControlsToTheCarAndGettingOutGivesThemBack) {
  VehicleFixture f;
  f.begin();
  // Off the centre of the trigger on purpose, so that being put back at the same offset later can
  // be told from being put at the door's own position.
  f.walk_to(f.door->transform().position() + bt::Vec3{-0.5f, 0, 0.3f});
  const bt::Vec3 offset = f.player->transform().position() - f.door->transform().position();
  ASSERT_TRUE(f.enter_button->active_self());
  auto* fade = f.ui->FadePanel->get_component<bt::PanelAnimation>();
  // Fades are compared with this starting state, so the test does not depend on which state means
  // a dark screen.
  const bool fade_open = fade->is_open();

  f.door_button(f.enter_button)->enterexit(true);
  EXPECT_EQ(f.gm->currentCar.get(), f.door);
  EXPECT_TRUE(f.world.trace().contains("sound", "door played on Car"));
  EXPECT_EQ(fade->is_open(), !fade_open) << "fades out at once";
  EXPECT_FLOAT_EQ(fade->duration, 0.7f);
  EXPECT_FALSE(f.minimap->active_self());
  // Just past the 0.7 s fade-out, when the switch to driving has been made.
  f.seconds(0.75);
  EXPECT_EQ(fade->is_open(), fade_open) << "and in again after 0.7 s";
  EXPECT_FALSE(f.player->active_self());
  EXPECT_EQ(f.player->parent(), f.door) << "parked inside the trigger";
  EXPECT_FALSE(f.gm->player_Cam->get_component<bt::Camera>()->enabled());
  EXPECT_FALSE(f.gm->player_Cam->get_component<bt::AudioListener>()->enabled());
  EXPECT_EQ(f.gm->car_Cam->get_component<bt::CarCameraFollow>()->target.get(), f.car);
  EXPECT_TRUE(f.minimap->active_self());
  // The minimap hangs under the car and tracks it too; getting out must undo both.
  EXPECT_EQ(f.minimap->parent(), f.car);
  EXPECT_NEAR(f.minimap->transform().local_euler_angles().x, 90, 1e-3f);
  EXPECT_EQ(f.minimap->get_component<miniCameraScript>()->MiniMapTarget.get(), f.car);
  EXPECT_TRUE(f.driving_controls->active_self());
  EXPECT_FALSE(f.car->get_component<bt::Rigidbody>()->is_kinematic);
  EXPECT_TRUE(f.vehicle->enabled());
  EXPECT_TRUE(f.exit_button->active_self());
  EXPECT_FALSE(f.enter_button->active_self());
  // This brings the total to 1.45 s, past the fade back in, when the panel's duration has been
  // changed from 0.7 to 3.
  f.seconds(0.7);
  EXPECT_FLOAT_EQ(fade->duration, 3) << "left at 3 s for the panel's other users";

  // A short drive on the car's own controls.
  f.input->queue(bt::InputAction::hold("Vertical", 1, 2));
  f.seconds(3);
  EXPECT_GT(f.car->transform().position().z, 3);

  f.door_button(f.exit_button)->enterexit(false);
  // Long enough for both fades of 0.7 s, 1.4 s together.
  f.seconds(1.5);
  EXPECT_TRUE(f.player->active_self());
  EXPECT_EQ(f.player->parent(), nullptr);
  // Measured from the door where it is now, after the drive, so a player left behind at the
  // starting place would fail.
  const bt::Vec3 back = f.player->transform().position() - f.door->transform().position();
  EXPECT_NEAR(back.x, offset.x, 0.05f) << "beside the car where it got in";
  EXPECT_NEAR(back.z, offset.z, 0.05f);
  EXPECT_TRUE(f.gm->player_Cam->get_component<bt::Camera>()->enabled());
  EXPECT_TRUE(f.gm->player_Cam->get_component<bt::AudioListener>()->enabled());
  EXPECT_EQ(f.minimap->parent(), f.gm->player_Cam.get());
  EXPECT_EQ(f.minimap->get_component<miniCameraScript>()->MiniMapTarget.get(), f.player);
  EXPECT_FALSE(f.driving_controls->active_self());
  EXPECT_TRUE(f.car->get_component<bt::Rigidbody>()->is_kinematic);
  EXPECT_FALSE(f.vehicle->enabled());
  // enable_behaviours passes over colliders, so only the car's behaviours are off.
  EXPECT_TRUE(f.car->get_component<bt::BoxCollider>()->enabled()) << "the parked car stays solid";
}

// The car's controls shown while it is driven: its on-screen stick, and the hand brake's pair of
// buttons bound to the car's controls.
class CarControlsFixture : public VehicleFixture {
 public:
  // Everything is created under driving_controls, so it is on screen only while the car is being
  // driven.
  void build_street() override {
    world.create_object("CarStick", driving_controls).add_component<bt::Joystick>();
    hand_brake = &brake_button("HandBrake", "BrakeOn");
    release_brake = &brake_button("ReleaseBrake", "BrakeOff");
  }
  bt::Button& brake_button(const std::string& name, const std::string& method) {
    auto& button = world.create_object(name, driving_controls).add_component<bt::Button>();
    // The button finds its action by component and method name, so both strings must match the
    // names the component registers.
    button.on_click.entries.push_back({car, "VehicleControls", method, {}});
    return button;
  }
  void get_in() {
    walk_to(door->transform().position());
    door_button(enter_button)->enterexit(true);
    // Waits out the whole transition, so the car can be driven as soon as this returns.
    seconds(1.5);
  }
  float forward_speed() const { return vehicle->forward_speed(); }
  bt::Button* hand_brake = nullptr;
  bt::Button* release_brake = nullptr;
};

TEST(EnterCar, TheCarsOnScreenStickDrivesAndSteersItAndItsHandBrakeHoldsIt) {
  CarControlsFixture f;
  f.begin();
  // The stick is pushed while the player is still on foot; the car's throttle must stay at 0.
  f.input->queue(bt::InputAction::stick({0, 1}, 1));
  f.seconds(1.5);
  EXPECT_FALSE(f.input->joystick_on_screen()) << "on foot the car's stick is not on screen";
  EXPECT_EQ(f.vehicle->throttle, 0);

  f.get_in();
  ASSERT_TRUE(f.input->joystick_on_screen());
  // Taken once the player is in the car; the distance and the turn below are both measured from
  // here.
  const bt::Vec3 start = f.car->transform().position();
  f.input->queue(bt::InputAction::stick({0, 1}, 2));
  f.seconds(2);
  EXPECT_GT(f.forward_speed(), 4) << "pushed forward, the car drives";
  EXPECT_GT(f.car->transform().position().z - start.z, 4);
  EXPECT_NEAR(f.car->transform().position().x, start.x, 0.3f) << "straight ahead";

  // Some forward push is kept, because a car has to be moving for its steering to turn it.
  f.input->queue(bt::InputAction::stick({1, 0.5f}, 1.5));
  f.seconds(1.5);
  EXPECT_GT(f.car->transform().position().x - start.x, 1) << "pushed right, it turns right";

  ASSERT_TRUE(f.hand_brake->press());
  // Full forward for the whole 3 s, so the brake has to stop a moving car and hold it against the
  // throttle. The absolute value catches rolling backwards too.
  f.input->queue(bt::InputAction::stick({0, 1}, 3));
  f.seconds(3);
  EXPECT_LT(std::abs(f.forward_speed()), 0.05f) << "the hand brake holds it against the stick";
  ASSERT_TRUE(f.release_brake->press());
  f.input->queue(bt::InputAction::stick({0, 1}, 1));
  f.seconds(1);
  EXPECT_GT(f.forward_speed(), 1) << "let off, it drives again";
}

TEST(EnterCar, GettingOutBesideAWallSetsThePlayerDownOnTheOtherSide) {
  VehicleFixture f;
  f.begin();
  f.walk_to(f.door->transform().position());
  f.door_button(f.enter_button)->enterexit(true);
  f.seconds(1.5);
  // A wall now stands where the player got in.
  auto& wall = f.world.create_object("Wall");
  // With its size of 0.6 by 3 by 10, the wall covers x from -2.5 to -1.9 and stands from the
  // ground to a height of 3.
  wall.transform().set_position({-2.2f, 1.5f, 0});
  wall.add_component<bt::BoxCollider>().size = {0.6f, 3, 10};
  f.frame();
  f.door_button(f.exit_button)->enterexit(false);
  f.seconds(1.5);
  const bt::Vec3 at = f.player->transform().position();
  // The wall is on the negative side, so a clearly positive x means the other side of the car.
  EXPECT_GT(at.x, 0.9f) << "on the free side of the car";
  EXPECT_NEAR(at.y, 0, 0.1f) << "feet on the ground";
  // Checked again a second later, in case the player was set down in the air or inside something.
  f.seconds(1);
  EXPECT_NEAR(f.player->transform().position().y, 0, 0.1f) << "stands there";
}

// The player never walks up to the car, so no trigger has given the buttons a target.
TEST(CarDoorButton, ButtonsWithoutACarDoNothing) {
  VehicleFixture f;
  f.begin();
  f.door_button(f.enter_button)->enterexit(true);
  f.door_button(f.exit_button)->enterexit(false);
  f.gm->AddLockPick(1);
  // There is a pick to spend this time, so it is the missing target that stops the press, and the
  // count stays at 1.
  f.door_button(f.lock_button)->PickCarLock();
  // Longer than a full transition, so one started by mistake would have hidden the player by now.
  f.seconds(2);
  EXPECT_TRUE(f.player->active_self());
  EXPECT_EQ(f.gm->lockpickCount, 1);
  EXPECT_EQ(f.gm->currentCar.get(), nullptr);
}

}  // namespace
}  // namespace game
