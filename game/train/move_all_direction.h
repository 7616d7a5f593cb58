#pragma once
// A per-frame translate-and-rotate mover: the menu's preview trains drive into view on it, and
// a crashing train can be carried by it. Rotations turn about world axes; moves follow the
// object's own axes.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class moveAllDirection : public bt::Component {
  BT_COMPONENT(moveAllDirection, bt::Component)
 public:
  float MoveSpeed = 90;  // degrees per second
  bool Forward = false;
  bool Backrward = false;
  bool RotateLeft = false;
  bool RotateRight = false;
  float TranslateSpeed = 90;  // units per second
  bool Moveforward = false;   // along own -z
  bool MoveBackrward = false; // along own +z
  int id = 0;                 // the preview train's number
  bool x = false;             // along own -x
  bool y = false;             // along own -y

  static constexpr float kDriveInSpeed = 20;
  static constexpr double kDriveInDelay = 0.25;
  static constexpr double kSlowStepSeconds = 0.278;

  void StartTrain();
  void StopTrain();
  void StartTrainsNEW();
  void update() override;

 private:
  bt::Routine delay_to_Open_waypoint();
  bt::Routine delay_to_stop_train();
  bt::Routine trainnew();
};

}  // namespace game
