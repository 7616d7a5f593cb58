/*
 * Builds a small street in a test world for getting in and out of a car. The constructor installs
 * the physics and input systems, build_level creates the objects and hooks them into the level's
 * game manager and UI, and begin() starts the level and runs a first frame. The two lock flags are
 * read only while the level is being built. A derived fixture adds its own objects in
 * build_street; tests then move the player with walk_to and look at the buttons.
 */
#pragma once
// A level with a street for getting into vehicles: ground in the Bullet world, the on-foot
// player (the character package's controller with its own body), the player's camera with its
// listener, the car camera with both follow components, the minimap camera, the door and
// lock-pick buttons, and a car on four wheels with its trigger beside it. The level is built
// when it loads: set `locked` (and `lock_game`, the lock-picking mini-game on the car's
// trigger) before `begin()`, which starts it with game time running.

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/character/third_person_camera.h"
#include "engine/character/third_person_controller.h"
#include "engine/input/input_system.h"
#include "engine/lockpick/lock_pick.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/car_camera_follow.h"
#include "engine/render/smooth_follow.h"
#include "engine/ui/button.h"
#include "engine/vehicle/vehicle.h"
#include "engine/vehicle/vehicle_controls.h"
#include "engine/vehicle/vehicle_wheel.h"
#include "game/testing/level_fixture.h"
#include "game/vehicles/car_door_button.h"
#include "game/vehicles/enter_car.h"
#include "game/world/minimap.h"

namespace game::testing {

// The object pointers are null until build_level has run, and lock stays null unless lock_game was
// set. The world creates the objects; the fixture only keeps their addresses.
class VehicleFixture : public LevelFixture {
 public:
  VehicleFixture() {
    physics = &bt::PhysicsWorld::install(world);
    input = &bt::InputSystem::install(world);
    // These names must match the clip names that build_level gives the audio sources of the car
    // and its door trigger.
    world.system<bt::AudioSystem>()->set_clip("door", 0.5f);
    world.system<bt::AudioSystem>()->set_clip("unlock", 0.5f);
  }

  void build_level() override {
    auto& ground = world.create_object("Ground");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0.
    ground.transform().set_position({0, -0.5f, 0});
    ground.add_component<bt::BoxCollider>().size = {400, 1, 400};

    auto& cam = world.create_object("PlayerCam");
    cam.add_component<bt::Camera>();
    cam.add_component<bt::AudioListener>();
    cam.add_component<bt::vThirdPersonCamera>();
    gm->player_Cam = &cam;
    auto& car_cam = world.create_object("CarCamera");
    car_cam.add_component<bt::Camera>();
    car_cam.add_component<bt::CarCameraFollow>();
    // Two follow components share this camera; this one starts switched off so that they do not
    // both steer it.
    car_cam.add_component<bt::SmoothFollow>().set_enabled(false);
    gm->car_Cam = &car_cam;
    minimap = &world.create_object("MiniMapCamera", &cam);
    minimap->add_component<miniCameraScript>();
    gm->minimapCam = minimap;

    player = &world.create_object("Player");
    player->set_tag("Player");
    // The door trigger spans x from -3 to -1, so the player starts 7 units outside it.
    player->transform().set_position({-10, 0, 0});
    auto& character = player->add_component<bt::vThirdPersonController>();
    character.createBody = true;
    gm->player = player;

    enter_button = &button("EnterCarDoor");
    exit_button = &button("ExitCarDoor");
    lock_button = &button("LockPick");
    ui->EnterCarDoor_UI = enter_button;
    ui->ExitCarDoor_UI = exit_button;
    ui->LockPick_UI = lock_button;

    car = &world.create_object("Car");
    car->set_tag("PlayerCar");
    car->transform().set_position({0, 0.5f, 0});
    car->add_component<bt::AudioSource>().clip.name = "door";
    car->get_component<bt::AudioSource>()->play_on_awake = false;
    auto& body = car->add_component<bt::Rigidbody>();
    body.mass = 1200;
    // A kinematic body is not moved by gravity or contacts, so the car stays where it was put.
    body.is_kinematic = true;
    auto& shell = car->add_component<bt::BoxCollider>();
    shell.center = {0, 0.4f, 0};
    shell.size = {1.8f, 0.8f, 4.2f};
    vehicle = &car->add_component<bt::Vehicle>();
    vehicle->set_enabled(false);
    car->add_component<bt::VehicleControls>().set_enabled(false);
    for (int i = 0; i < 4; ++i) {
      auto& w = world.create_object("Wheel" + std::to_string(i), car);
      // Odd indices go right, the first two go to the front: 0 front left, 1 front right, 2 rear
      // left, 3 rear right. The front pair steers and the rear pair drives.
      w.transform().set_local_position({i % 2 ? 0.8f : -0.8f, 0.2f, i < 2 ? 1.4f : -1.4f});
      auto& wheel = w.add_component<bt::VehicleWheel>();
      wheel.steered = i < 2;
      wheel.driven = i >= 2;
    }
    door = &world.create_object("DoorTrigger", car);
    // With a width of 2 this covers x from -3 to -1 beside the car, ending 0.1 short of the
    // shell's side at -0.9.
    door->transform().set_local_position({-2, 0.5f, 0});
    auto& volume = door->add_component<bt::BoxCollider>();
    volume.size = {2, 2, 3};
    volume.is_trigger = true;
    auto& unlock = door->add_component<bt::AudioSource>();
    unlock.clip.name = "unlock";
    unlock.play_on_awake = false;
    entry = &door->add_component<EnterCar>();
    entry->isLocked = locked;
    if (lock_game) lock = &door->add_component<bt::LockPick>();
    driving_controls = &world.create_object("DrivingControls", canvas);
    driving_controls->set_active(false);
    entry->carControllers.emplace_back(driving_controls);
    // The Enter and Exit lists mirror each other, so that one of the two buttons replaces the
    // other in both directions.
    entry->enabledObjects_Enter.emplace_back(exit_button);
    entry->disabledObjects_Enter.emplace_back(enter_button);
    entry->enabledObjects_Exit.emplace_back(enter_button);
    entry->disabledObjects_Exit.emplace_back(exit_button);
    // Comes last so that an override can already use the car, the door, the entry and the buttons.
    build_street();
  }
  virtual void build_street() {}

  // Makes a button on the level's canvas that starts inactive, so it shows only once something
  // activates it.
  bt::SceneObject& button(const std::string& name) {
    auto& o = world.create_object(name, canvas);
    o.add_component<bt::Button>();
    o.add_component<CarDoorButton>();
    o.set_active(false);
    return o;
  }

  // The level started, its intro left out, game time running.
  void begin() {
    start();
    // Stopped after start(), and the time scale is set after it too, so that no value set during
    // loading outlasts this.
    ui->stop_routine(&UIController::StartingShashka);
    world.time().time_scale = 1;
    frame();
  }
  // Places the player outright, without crossing the ground between, then runs three frames so
  // that triggers and scripts can react.
  void walk_to(bt::Vec3 at) {
    player->transform().set_position(at);
    frame(3);
  }
  // Works only for objects that carry a Button, such as those made by button(); the component is
  // not checked for null.
  bool interactable(bt::SceneObject* o) { return o->get_component<bt::Button>()->interactable(); }
  CarDoorButton* door_button(bt::SceneObject* o) { return o->get_component<CarDoorButton>(); }

  bool locked = false;
  bool lock_game = false;
  bt::LockPick* lock = nullptr;
  bt::PhysicsWorld* physics = nullptr;
  bt::InputSystem* input = nullptr;
  bt::SceneObject* minimap = nullptr;
  bt::SceneObject* player = nullptr;
  bt::SceneObject* enter_button = nullptr;
  bt::SceneObject* exit_button = nullptr;
  bt::SceneObject* lock_button = nullptr;
  bt::SceneObject* car = nullptr;
  bt::Vehicle* vehicle = nullptr;
  bt::SceneObject* door = nullptr;
  EnterCar* entry = nullptr;
  bt::SceneObject* driving_controls = nullptr;
};

}  // namespace game::testing
