#pragma once
// A level's hubs with the selected train's engine object, for the train's tests: the speed
// lever, the read-out, the rolling sound and the brake sound, and a GameManager whose
// CurrentTrainEngine is that engine.
//
// With a real train: groove track and a multi-body train in the Bullet world, every wheel a
// Drive_Wheel, bogies and cars frozen and released with the wheels. Otherwise the train is
// `bare_wheels` Drive_Wheel objects with no body, which leave the wheels' TrainVelocity where
// the test puts it (the Bullet world is still there when asked for, for zones).

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/track/track_builder.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/testing/level_fixture.h"
#include "game/train/drive_wheel.h"
#include "game/train/track_zones.h"
#include "game/train/train_engine.h"

namespace game::testing {

class TrainFixture : public LevelFixture {
 public:
  struct Options {
    bool physics = false;     // the Bullet world (implied by real_train)
    bool real_train = false;
    int cars = 1;              // real train: coupled cars
    int bare_wheels = 4;       // without a real train
    float track_length = 400;  // real train: a straight from z = 0 along +z
    float front_at = 20;       // real train: the front bogie's z
    float lever = 0;           // the lever's value when the level starts
  };

  explicit TrainFixture(Options o) : LevelFixture(1), options(o) {
    if (options.physics || options.real_train) physics = &bt::PhysicsWorld::install(world);
    auto* audio = world.system<bt::AudioSystem>();
    audio->set_clip("rolling", 1.5f);
    audio->set_clip("brake", 1.0f);
  }
  TrainFixture() : TrainFixture(Options{}) {}

  void build_level() override {
    auto& lever_obj = world.create_object("SpeedLever", canvas);
    lever = &lever_obj.add_component<bt::Slider>();
    lever->set_value_without_notify(options.lever);
    readout = text("SpeedText").get_component<bt::Text>();

    rolling = &world.create_object("ChukChukSound");
    auto& roll = rolling->add_component<bt::AudioSource>();
    roll.clip.name = "rolling";
    roll.loop = true;  // play_on_awake: it sounds as soon as the engine activates its object
    rolling->set_active(false);
    auto& brake_obj = world.create_object("BrakeSound");
    brake_sound = &brake_obj.add_component<bt::AudioSource>();
    brake_sound->clip.name = "brake";
    brake_sound->loop = true;
    brake_sound->play_on_awake = false;
    gm->Train_breakSound = &brake_obj;

    bt::SceneObject* train_root = nullptr;
    std::vector<bt::SceneObject*> frozen_with_wheels;
    if (options.real_train) {
      bt::track::TrackBuilder builder(world, *physics);
      line = builder.straight(options.track_length).centre_line;
      bt::track::TrainOptions train_options;
      train_options.cars = options.cars;
      train = bt::track::build_train(world, bt::track::TrackPose{{0, 0, options.front_at}, 0}, train_options);
      train_root = train.root;
      for (bt::Rigidbody* w : train.wheels) wheels.push_back(&w->object().add_component<Drive_Wheel>());
      // The bogies and the cars above them are the bodies that freeze with the wheels.
      for (bt::Rigidbody* b : train.bogies) frozen_with_wheels.push_back(&b->object());
      for (bt::Rigidbody* c : train.cars) frozen_with_wheels.push_back(&c->object());
    } else {
      train_root = &world.create_object("Train");
      for (int i = 0; i < options.bare_wheels; ++i)
        wheels.push_back(
            &world.create_object("Wheel" + std::to_string(i + 1), train_root).add_component<Drive_Wheel>());
    }

    auto& engine_obj = world.create_object("Engine");
    engine = &engine_obj.add_component<TrainEngine>();
    engine->_slider = lever;
    engine->_txt_trainSpeed = readout;
    engine->_go_ChukakcukSound = rolling;
    for (bt::SceneObject* b : frozen_with_wheels) engine->_bogies.emplace_back(b);
    gm->PlayerTrains = {train_root};
    gm->TrainEngin = {&engine_obj};
  }

  // Loads the level, runs its first frame and leaves the intro out, so that game time runs.
  void begin() {
    start();
    ui->stop_routine(&UIController::StartingShashka);
    world.time().time_scale = 1;
  }

  // The engine control of the level: release, then the brake step.
  void release() { gm->TrainEngine(); }

  float display_speed() { return Drive_Wheel::shared(world).TrainVelocity; }
  void set_display_speed(float speed) { Drive_Wheel::shared(world).TrainVelocity = speed; }
  bt::Vec3 front_position() const { return train.cars.front()->transform().position(); }

  // Runs frames until the display speed reaches `speed`; false if `max_seconds` pass first.
  bool run_until_speed(float speed, float max_seconds) {
    for (int i = 0; i < static_cast<int>(max_seconds * 60); ++i) {
      if (display_speed() >= speed) return true;
      frame();
    }
    return display_speed() >= speed;
  }

  int sound_count(const std::string& what) { return world.trace().count("sound", what); }

  Options options;
  bt::PhysicsWorld* physics = nullptr;
  bt::Slider* lever = nullptr;
  bt::Text* readout = nullptr;
  bt::SceneObject* rolling = nullptr;
  bt::AudioSource* brake_sound = nullptr;
  TrainEngine* engine = nullptr;
  std::vector<Drive_Wheel*> wheels;
  bt::track::Train train;
  std::vector<bt::Vec3> line;
};

}  // namespace game::testing
