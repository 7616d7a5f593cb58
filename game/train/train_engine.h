#pragma once
// The engine object of the selected train: connects the speed lever, the speed read-out and
// the freeze and release of the whole train to its drive wheels.

#include <string>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {
class Slider;
class Text;
}  // namespace bt

namespace game {

class Drive_Wheel;

class TrainEngine : public bt::Component {
  BT_COMPONENT(TrainEngine, bt::Component)
 public:
  // One per World, for every engine.
  struct Shared {
    int Speed_Dec = 2;  // -1 once a wheel has been told to brake
  };
  static Shared& shared(bt::World& world);

  bt::Ref<bt::Slider> _slider;           // the speed lever
  bt::Ref<bt::Text> _txt_trainSpeed;     // the read-out: display speed, no decimals
  float TrainSpeedForStoping = 0;
  std::vector<bt::Ref<Drive_Wheel>> _drivewheels;
  std::vector<bt::Ref<bt::SceneObject>> _bogies;
  bt::Ref<bt::SceneObject> _go_PressureSmoke;
  bt::Ref<bt::SceneObject> _go_CoalSmoke;
  bt::Ref<bt::SceneObject> _go_ChukakcukSound;  // the rolling sound
  bool trainslowspeed = false;

  void StopTheTrainInstance();
  void speedUpTheTrainInstance();
  void ValueChangeCheck();
  void TrainBreak();
  void ShowSpeed();
  void ForMMLOADING(float val);

  void start() override;
  void update() override { ShowSpeed(); }

  // The read-out's text for a display speed: rounded, digits only.
  static std::string speed_text(float display_speed);
};

}  // namespace game
