#pragma once
// Camera shake: after a delay the camera wanders around where it stood by two noise signals
// per axis (a slow wide one and a fast narrow one) for a while, then stays where it ended.

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "game/world/noise.h"

namespace game {

class CameraShaker : public bt::Component {
  BT_COMPONENT(CameraShaker, bt::Component)
 public:
  bt::Transform* myTransform = nullptr;
  bt::Vec3 initPos;
  float bigRadius = 3;
  float bigSpeed = 0.5f;
  float smallRadius = 0.5f;
  float smallSpeed = 2;
  Noise noiseBigX, noiseBigY, noiseSmallX, noiseSmallY;
  float waitTime = 0;
  float ShakeTime = 0;
  bool ToShake = false;

  // Starts a shake with a vibration, unless one is on its way.
  void ShakeCam();
  bt::Routine ShakeWait();
  void update() override;

 private:
  bool pending_ = false;  // a shake is waiting out its delay
};

// For event lists: starts a shake on the same object's shaker, without the checks.
class ShakeCamera : public bt::Component {
  BT_COMPONENT(ShakeCamera, bt::Component)
 public:
  void Shake();
};

}  // namespace game
