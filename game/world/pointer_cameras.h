#pragma once
// Desktop camera controls: orbit while the right mouse button is held, dolly with the wheel.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class Camera_Rotation : public bt::Component {
  BT_COMPONENT(Camera_Rotation, bt::Component)
 public:
  static constexpr int kRightButton = 1;
  float Angle_Y = 0;
  float Angle_Z = 0;
  float Temp_Horizontal = 0;
  float Temp_Vertical = 0;
  float Last_Mouse_Pos_x = 0;
  float Last_Mouse_Pos_y = 0;

  void start() override;
  void update() override;
};

class Camera_Distance : public bt::Component {
  BT_COMPONENT(Camera_Distance, bt::Component)
 public:
  static constexpr float kStep = 3;
  void update() override;
};

}  // namespace game
