// Getting into and out of cars on foot: the door buttons of the trigger volume, locks opened
// with a lock pick (at once, or through the lock-picking mini-game), the fade transition with
// the cameras, minimap and controls switching, and the player set down where it can stand.
#include "game/vehicles/enter_car.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/testing/vehicle_fixture.h"

namespace game {
namespace {

using testing::VehicleFixture;

TEST(EnterCar, ALockedCarOffersOnlyTheLockPickUntilOneIsSpent) {
  VehicleFixture f;
  f.locked = true;
  f.begin();
  f.walk_to(f.door->transform().position());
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

  f.gm->AddLockPick(2);
  f.door_button(f.lock_button)->PickCarLock();
  EXPECT_EQ(f.gm->lockpickCount, 1);
  EXPECT_FALSE(f.entry->isLocked);
  EXPECT_FALSE(f.lock_button->active_self());
  EXPECT_TRUE(f.interactable(f.enter_button));
  EXPECT_EQ(f.text_of(f.ui->lockPick_Count_UI), "1");
  EXPECT_TRUE(f.world.trace().contains("sound", "unlock played on DoorTrigger"));

  f.walk_to({-20, 0, 0});
  EXPECT_FALSE(f.enter_button->active_self()) << "leaving the volume hides the car buttons";
  EXPECT_FALSE(f.lock_button->active_self());
  EXPECT_EQ(f.door_button(f.enter_button)->currentCar.get(), nullptr);
}

TEST(EnterCar, ACarDrivingIntoTheVolumeShowsTheButtonsButDoesNotHideThem) {
  VehicleFixture f;
  f.begin();
  auto& other = f.world.create_object("OtherCar");
  other.set_tag("PlayerCar");
  other.add_component<bt::Rigidbody>().is_kinematic = true;
  other.add_component<bt::BoxCollider>();
  other.transform().set_position({-30, 1, 0});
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

TEST(EnterCar, TheLockPickingGameSpendsThePickAndOpensTheCarWhenTheLockTurns) {
  VehicleFixture f;
  f.locked = true;
  f.lock_game = true;
  f.begin();
  bt::LockPick& lock = *f.lock;
  f.gm->AddLockPick(1);
  f.walk_to(f.door->transform().position());
  f.door_button(f.lock_button)->PickCarLock();
  EXPECT_EQ(f.gm->lockpickCount, 0) << "the pick is in the lock";
  EXPECT_TRUE(lock.active());
  EXPECT_TRUE(f.entry->isLocked);
  EXPECT_TRUE(f.player->get_component<bt::vThirdPersonController>()->lockMovement) << "the player holds still";
  f.input->queue(bt::InputAction::hold("Vertical", 1, 2));
  for (int i = 0; i < 120 && !lock.unlocked(); ++i) f.frame();
  EXPECT_TRUE(lock.unlocked());
  EXPECT_FALSE(f.entry->isLocked);
  EXPECT_FALSE(f.lock_button->active_self());
  EXPECT_TRUE(f.interactable(f.enter_button));
  EXPECT_FALSE(f.player->get_component<bt::vThirdPersonController>()->lockMovement);
  const bt::Vec3 moved = f.player->transform().position() - f.door->transform().position();
  EXPECT_LT(std::hypot(moved.x, moved.z), 0.1f) << "the tension on the lock did not walk the player away";
}

TEST(EnterCar, GettingInHandsTheCamerasMinimapAndControlsToTheCarAndGettingOutGivesThemBack) {
  VehicleFixture f;
  f.begin();
  f.walk_to(f.door->transform().position() + bt::Vec3{-0.5f, 0, 0.3f});
  const bt::Vec3 offset = f.player->transform().position() - f.door->transform().position();
  ASSERT_TRUE(f.enter_button->active_self());
  auto* fade = f.ui->FadePanel->get_component<bt::PanelAnimation>();
  const bool fade_open = fade->is_open();

  f.door_button(f.enter_button)->enterexit(true);
  EXPECT_EQ(f.gm->currentCar.get(), f.door);
  EXPECT_TRUE(f.world.trace().contains("sound", "door played on Car"));
  EXPECT_EQ(fade->is_open(), !fade_open) << "fades out at once";
  EXPECT_FLOAT_EQ(fade->duration, 0.7f);
  EXPECT_FALSE(f.minimap->active_self());
  f.seconds(0.75);
  EXPECT_EQ(fade->is_open(), fade_open) << "and in again after 0.7 s";
  EXPECT_FALSE(f.player->active_self());
  EXPECT_EQ(f.player->parent(), f.door) << "parked inside the trigger";
  EXPECT_FALSE(f.gm->player_Cam->get_component<bt::Camera>()->enabled());
  EXPECT_FALSE(f.gm->player_Cam->get_component<bt::AudioListener>()->enabled());
  EXPECT_EQ(f.gm->car_Cam->get_component<bt::CarCameraFollow>()->target.get(), f.car);
  EXPECT_TRUE(f.minimap->active_self());
  EXPECT_EQ(f.minimap->parent(), f.car);
  EXPECT_NEAR(f.minimap->transform().local_euler_angles().x, 90, 1e-3f);
  EXPECT_EQ(f.minimap->get_component<miniCameraScript>()->MiniMapTarget.get(), f.car);
  EXPECT_TRUE(f.driving_controls->active_self());
  EXPECT_FALSE(f.car->get_component<bt::Rigidbody>()->is_kinematic);
  EXPECT_TRUE(f.vehicle->enabled());
  EXPECT_TRUE(f.exit_button->active_self());
  EXPECT_FALSE(f.enter_button->active_self());
  f.seconds(0.7);
  EXPECT_FLOAT_EQ(fade->duration, 3) << "left at 3 s for the panel's other users";

  // A short drive on the car's own controls.
  f.input->queue(bt::InputAction::hold("Vertical", 1, 2));
  f.seconds(3);
  EXPECT_GT(f.car->transform().position().z, 3);

  f.door_button(f.exit_button)->enterexit(false);
  f.seconds(1.5);
  EXPECT_TRUE(f.player->active_self());
  EXPECT_EQ(f.player->parent(), nullptr);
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
  EXPECT_TRUE(f.car->get_component<bt::BoxCollider>()->enabled()) << "the parked car stays solid";
}

TEST(EnterCar, GettingOutBesideAWallSetsThePlayerDownOnTheOtherSide) {
  VehicleFixture f;
  f.begin();
  f.walk_to(f.door->transform().position());
  f.door_button(f.enter_button)->enterexit(true);
  f.seconds(1.5);
  // A wall now stands where the player got in.
  auto& wall = f.world.create_object("Wall");
  wall.transform().set_position({-2.2f, 1.5f, 0});
  wall.add_component<bt::BoxCollider>().size = {0.6f, 3, 10};
  f.frame();
  f.door_button(f.exit_button)->enterexit(false);
  f.seconds(1.5);
  const bt::Vec3 at = f.player->transform().position();
  EXPECT_GT(at.x, 0.9f) << "on the free side of the car";
  EXPECT_NEAR(at.y, 0, 0.1f) << "feet on the ground";
  f.seconds(1);
  EXPECT_NEAR(f.player->transform().position().y, 0, 0.1f) << "stands there";
}

TEST(CarDoorButton, ButtonsWithoutACarDoNothing) {
  VehicleFixture f;
  f.begin();
  f.door_button(f.enter_button)->enterexit(true);
  f.door_button(f.exit_button)->enterexit(false);
  f.gm->AddLockPick(1);
  f.door_button(f.lock_button)->PickCarLock();
  f.seconds(2);
  EXPECT_TRUE(f.player->active_self());
  EXPECT_EQ(f.gm->lockpickCount, 1);
  EXPECT_EQ(f.gm->currentCar.get(), nullptr);
}

}  // namespace
}  // namespace game
