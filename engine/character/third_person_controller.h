#pragma once
// The third-person character package's controller, as far as the game relies on it. The
// package is a platform piece; the operations the game adds to it live here too, since a class
// cannot be reopened elsewhere.
//
// Time scale: the character carries its own time-scale value and, while it is active, writes
// it into the game's time scale after every frame's updates. So while the on-foot character
// is active, PauseGame(0) pauses the whole game and PauseGame(1) resumes it.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {

class vThirdPersonController : public Component {
  BT_COMPONENT(vThirdPersonController, Component)
 public:
  float characterTimeScale = 1;     // written into the game's time scale every frame
  bool receiveLeftStickInput = true;  // false: movement input is zero
  bool isWalkOnly = false;          // true: the joystick vector is divided by 2.2
  bool lockMovement = false;        // true: the motor ignores movement input
  float currentHealth = 100;
  float maxHealth = 100;

  void PauseGame(int time) { characterTimeScale = static_cast<float>(time); }
  void WalkRun() { isWalkOnly = !isWalkOnly; }
  void late_update() override;
};

// The package's third-person follow camera; levels switch it off for the train's camera.
class vThirdPersonCamera : public Component {
  BT_COMPONENT(vThirdPersonCamera, Component)
 public:
  Ref<SceneObject> target;
  float distance = 3;
  float height = 1.6f;
  void late_update() override;
};

}  // namespace bt
