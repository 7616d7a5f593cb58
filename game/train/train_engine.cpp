/*
 * Sends lever values to the drive wheels as their throttle and shows the speed that the wheels
 * publish in their shared state. The lever's listener, set in start, leads to ValueChangeCheck,
 * which also runs from inside TrainBreak whenever that moves the lever. Freezing makes the bodies
 * kinematic; releasing gives them back the velocity saved in the wheels' shared state, so that
 * must have been saved beforehand.
 */
#include "game/train/train_engine.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/level/game_manager.h"
#include "game/train/drive_wheel.h"

namespace game {

BT_REGISTER_COMPONENT(TrainEngine)
void TrainEngine::reflect(bt::ClassBuilder<TrainEngine>& c) {
  c.field("_slider", &TrainEngine::_slider)
      .field("_txt_trainSpeed", &TrainEngine::_txt_trainSpeed)
      .field("TrainSpeedForStoping", &TrainEngine::TrainSpeedForStoping)
      .field("_drivewheels", &TrainEngine::_drivewheels)
      .field("_bogies", &TrainEngine::_bogies)
      .field("_go_PressureSmoke", &TrainEngine::_go_PressureSmoke)
      .field("_go_CoalSmoke", &TrainEngine::_go_CoalSmoke)
      .field("_go_ChukakcukSound", &TrainEngine::_go_ChukakcukSound)
      .field("trainslowspeed", &TrainEngine::trainslowspeed)
      .method("StopTheTrainInstance", &TrainEngine::StopTheTrainInstance)
      .method("speedUpTheTrainInstance", &TrainEngine::speedUpTheTrainInstance)
      .method("ValueChangeCheck", &TrainEngine::ValueChangeCheck)
      .method("TrainBreak", &TrainEngine::TrainBreak)
      .method("ShowSpeed", &TrainEngine::ShowSpeed)
      .method("ForMMLOADING", &TrainEngine::ForMMLOADING);
}

std::string TrainEngine::speed_text(float display_speed) {
  // Halves round away from zero, as the read-out's number format does.
  return std::to_string(static_cast<long long>(std::llround(std::fabs(display_speed))));
}

void TrainEngine::start() {
  // Runs before the wheel list is rebuilt, so this freeze reaches the bogies and just those wheels
  // that were listed in the editor.
  StopTheTrainInstance();
  _drivewheels.clear();
  // Replaces the editor's list with the drive wheels found in the world, so later calls reach them
  // without any wiring by hand.
  for (Drive_Wheel* w : world().find_components<Drive_Wheel>()) _drivewheels.emplace_back(w);
  if (_slider) _slider->add_listener([this](float) { ValueChangeCheck(); });
}

void TrainEngine::StopTheTrainInstance() {
  for (auto& w : _drivewheels)
    if (w) w->InstanceStopTheTrain();
  for (auto& b : _bogies)
    if (b)
      if (auto* rb = b->get_component<bt::Rigidbody>()) rb->set_kinematic(true);
}

// The bogies and cars leave with the wheels' saved velocity too, not with what they held when
// frozen: a train frozen at speed and released after its velocity was saved at rest stands.
void TrainEngine::speedUpTheTrainInstance() {
  for (auto& w : _drivewheels)
    if (w) w->ChangeInstanceSpeed();
  const bt::Vec3 saved = Drive_Wheel::shared(world()).TrainSpeedBeforeStoping;
  for (auto& b : _bogies)
    if (b)
      if (auto* rb = b->get_component<bt::Rigidbody>()) {
        // The body must be dynamic again before it is given a velocity to move with.
        rb->set_kinematic(false);
        rb->set_velocity(saved);
      }
}

void TrainEngine::ValueChangeCheck() {
  // Without a lever the wheels get a throttle of 0.
  float lever = _slider ? _slider->value() : 0;
  for (auto& w : _drivewheels)
    if (w) w->EngineCurrentSpeed(lever);
  if (GameManager* gm = GameManager::find(world())) gm->StopBrakeSound();
}

TrainEngine::Shared& TrainEngine::shared(bt::World& world) { return world.state<Shared>(); }

void TrainEngine::ShowSpeed() {
  float speed = Drive_Wheel::shared(world()).TrainVelocity;
  // Kept unrounded, because TrainBreak works out its lever step from it.
  TrainSpeedForStoping = speed;
  if (_txt_trainSpeed) _txt_trainSpeed->set_text(speed_text(speed));
  // Exactly 10 does not count. The sound object is switched on here but not off again when the
  // speed falls.
  if (speed > 10 && _go_ChukakcukSound) _go_ChukakcukSound->set_active(true);
}

void TrainEngine::TrainBreak() {
  // Each pass gives wheel i the value -i, then lowers the lever by a hundredth of the speed. With
  // four wheels at speed 10 that is 0.1 a pass, from 0.9 to 0.5. A lever that moves calls
  // ValueChangeCheck, which overwrites the throttle of all wheels with the lever's value; at speed
  // 0 it does not move, and the braking values stay.
  for (int i = static_cast<int>(_drivewheels.size()) - 1; i >= 0; --i) {
    if (auto& w = _drivewheels[static_cast<std::size_t>(i)]) w->EngineCurrentSpeed(static_cast<float>(-i));
    ShowSpeed();
    // The lever notifies ValueChangeCheck only when its clamped value really changes.
    if (_slider) _slider->set_value(_slider->value() - TrainSpeedForStoping / 100);
  }
  trainslowspeed = true;
}

void TrainEngine::ForMMLOADING(float val) {
  // Takes the throttle from the caller, leaving the lever and the brake sound untouched.
  for (auto& w : _drivewheels)
    if (w) w->EngineCurrentSpeed(val);
}

}  // namespace game
