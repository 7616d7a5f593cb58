#pragma once
// A level with the pieces its scripted sequences touch: the train's engine with a bogie body
// to freeze, a player camera, the main light, the water zone and the cut-scene manager on the
// game manager's object. Game time runs from `begin()`; `run_to` steps to a time from there.

#include <cmath>
#include <string>

#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "game/sequences/cut_scene_manager.h"
#include "game/testing/train_fixture.h"

namespace game::testing {

class SequenceFixture : public TrainFixture {
 public:
  SequenceFixture() : TrainFixture(Options{.physics = true}) {}

  void build_level() override {
    TrainFixture::build_level();
    auto& bogie = world.create_object("Bogie");
    bogie.add_component<bt::Rigidbody>();
    engine->_bogies.emplace_back(&bogie);
    auto& cam = world.create_object("PlayerCam");
    cam.add_component<bt::Camera>().set_enabled(false);
    gm->player_Cam = &cam;
    light = &world.create_object("Directional Light");
    gm->directional_Light = light;
    water = &world.create_object("WaterZone");
    manager = &gm->object().add_component<CutSceneManager_New>();
    manager->waterZone = water;
    build_sequences();
  }
  virtual void build_sequences() {}

  // The level started, its intro left out, the train released as a player's engine press does.
  void begin() {
    TrainFixture::begin();
    release();
    t0 = world.time().time;
  }
  // Runs frames until `t` seconds of game time have passed since `begin()`.
  void run_to(double t) {
    while (world.time().time - t0 < t - 1e-9) frame();
  }

  bool frozen() { return engine->_bogies.back()->get_component<bt::Rigidbody>()->is_kinematic; }
  bool player_camera_on() { return gm->player_Cam->get_component<bt::Camera>()->enabled(); }
  bool fog() { return world.system<bt::RenderSystem>()->settings().fog; }
  bool panel_open(const bt::Ref<bt::SceneObject>& o) { return o->get_component<bt::PanelAnimation>()->is_open(); }
  bool fade_open() { return panel_open(ui->FadePanel); }
  bool intro_open() { return panel_open(ui->Tutorial_Intro_Panel); }
  // In -180..180, as the angles are written.
  float light_pitch() { return std::remainder(light->transform().euler_angles().x, 360.0f); }

  bt::SceneObject* light = nullptr;
  bt::SceneObject* water = nullptr;
  CutSceneManager_New* manager = nullptr;
  double t0 = 0;
};

}  // namespace game::testing
