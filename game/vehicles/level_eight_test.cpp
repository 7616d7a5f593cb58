// Level 8 as shipped: its player is the full player character, and it gets into the locked
// car, out again at the river bank, where it stands on the ground with the cameras, the
// minimap and its own controls back, and walks on to the raft.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/character/third_person_camera.h"
#include "engine/character/third_person_controller.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/image.h"
#include "game/player/player_script.h"
#include "game/vehicles/enter_car.h"
#include "game/player/player_special_attack_zone_script.h"
#include "game/world/minimap.h"

namespace game {
namespace {

// The walkthrough's first half: the lock picked, the car driven to the bank and left there.
constexpr const char* kToTheBank = R"(at 6 press TutorialOK
at 6.5 hold Vertical 0.5 for 2.5
at 10 press LockPick
at 10.2 hold Horizontal 1 for 0.4
at 11 hold Vertical 1 for 0.7
at 12.5 press EnterCarDoor
at 14.5 stick 0 1 for 4
at 18.5 press HandBrake
at 22.5 press ReleaseBrake
at 25 press ExitCarDoor
at 27 hold Vertical 1 for 3
at 32 press EnterCarDoor
)";

// Loads the real level and plays the input script against it. The times in the test are chosen to
// fall between the steps of that script, so changing one means checking the other.
class LevelEight : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> errors;
    runtime = bt::Runtime::create({}, errors);
    // The message is built only when the check fails, so errors.front() is not reached while the
    // list is empty.
    ASSERT_TRUE(runtime) << errors.front();
    auto script = bt::parse_input_script(kToTheBank, "to-the-bank", errors);
    ASSERT_TRUE(script) << errors.front();
    world().system<bt::InputSystem>()->add_script(*script);
    world().load_scene_now(8);
    auto faults = runtime->take_load_errors();
    ASSERT_TRUE(faults.empty()) << faults.front();
    player = world().find("Player");
    car = world().find("PlayerCar");
    minimap_camera = world().find("Main Camera/MiniMapCamera");
    // A failed check here ends the setup and the test body is not run, so the tests can use these
    // pointers without looking again.
    ASSERT_TRUE(player && car && minimap_camera);
  }
  bt::World& world() { return runtime->world(); }
  // Steps the world at 60 frames a second up to time t. A time already passed returns at once, so
  // calls have to go forward.
  void run_until(double t) {
    while (world().time().real_time < t) world().run_frame(1.0f / 60);
  }

  std::unique_ptr<bt::Runtime> runtime;
  bt::SceneObject* player = nullptr;
  bt::SceneObject* car = nullptr;
  bt::SceneObject* minimap_camera = nullptr;
};

TEST_F(LevelEight, ThePlayerIsThePlayerCharacterAndStandsBesideTheCarItLeftAtTheBank) {
  auto* script = player->get_component<PlayerScript>();
  ASSERT_TRUE(script) << "the player character's own rules";
  ASSERT_TRUE(script->saz) << "its special-attack zone";
  // The root check shows that the zone belongs to this player and not to some other object in the
  // level.
  EXPECT_EQ(&script->saz->object().root(), player) << "carried with the player";
  ASSERT_TRUE(player->get_component<bt::Animator>());
  auto* character = player->get_component<bt::vThirdPersonController>();
  ASSERT_TRUE(character);
  ASSERT_TRUE(character->hud) << "its health on the screen";

  // The enter button is pressed at 12.5 and the drive starts at 14.5, so by 14 the player is in
  // and the car has not been driven yet.
  run_until(14);
  ASSERT_FALSE(player->active_self()) << "in the car";
  EXPECT_EQ(player->parent(), world().find("PlayerCar/DoorTrigger"));

  // Two seconds after the exit button at 25, and just as the walk begins, so the position read
  // below is where the player was set down.
  run_until(27);
  ASSERT_TRUE(player->active_self()) << "out of the car";
  EXPECT_EQ(player->parent(), nullptr);
  const bt::Vec3 at = player->transform().position();
  const bt::Vec3 parked = car->transform().position();
  EXPECT_GT(parked.z, 60) << "the car was driven up to the bank";
  EXPECT_NEAR(at.y, 0, 0.15f) << "feet on the road, not on or in the car";
  // Distance along the ground, so a player standing on the roof would not pass as being beside the
  // car.
  EXPECT_GT(std::hypot(at.x - parked.x, at.z - parked.z), 1.2f) << "beside the car, clear of its body";
  EXPECT_TRUE(world().find("Main Camera")->get_component<bt::Camera>()->enabled());
  EXPECT_TRUE(world().find("Main Camera")->get_component<bt::AudioListener>()->enabled());
  auto* door = world().find("PlayerCar/DoorTrigger")->get_component<EnterCar>();
  // Checked with ASSERT because the two entries are indexed below.
  ASSERT_EQ(door->carControllers.size(), 2u);
  EXPECT_FALSE(door->carControllers[0]->active_self()) << "the car's camera goes with its controls";
  EXPECT_EQ(minimap_camera->parent(), world().find("Main Camera"));
  EXPECT_EQ(minimap_camera->get_component<miniCameraScript>()->MiniMapTarget.get(), player);
  EXPECT_FALSE(door->carControllers[1]->active_self());
  EXPECT_FLOAT_EQ(character->currentHealth, character->maxHealth);
  EXPECT_FLOAT_EQ(world().find("Canvas/InGameUI/HUD/HealthFiller")->get_component<bt::Image>()->fill_amount(), 1);

  // The walk lasts from 27 to 30, so this is just after it ends.
  run_until(30.2);
  const bt::Vec3 walked = player->transform().position() - at;
  EXPECT_GT(std::hypot(walked.x, walked.z), 3) << "it walks on its own stick again";
  EXPECT_NEAR(player->transform().position().y, 0, 0.15f);
  // The walk uses the same Vertical input that can drive the car, so this also shows that the
  // parked car no longer answers to it.
  EXPECT_NEAR(car->transform().position().z, parked.z, 0.01f) << "the parked car stays where it was left";

  // The enter button is pressed again at 32, this time with the raft's trigger as its target, and
  // two seconds cover the transition.
  run_until(34);
  EXPECT_FALSE(player->active_self()) << "on the raft";
  EXPECT_EQ(player->parent(), world().find("Raft/RaftTrigger"));
  EXPECT_TRUE(world().find("Raft/Rider")->active_self());
  // The raft switches off this behaviour and leaves the Camera on the same object alone.
  EXPECT_FALSE(world().find("Main Camera")->get_component<bt::vThirdPersonCamera>()->enabled());
  // The minimap hangs under the raft, not under the trigger that holds the player.
  EXPECT_EQ(minimap_camera->parent(), world().find("Raft"));
}

}  // namespace
}  // namespace game
