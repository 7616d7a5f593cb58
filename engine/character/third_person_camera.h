#pragma once
// The package's third-person follow camera; levels switch it off for the train's camera.
// It keeps `distance` behind and `height` above its target, looking at the target's head
// height. With a lock-on target it swings round so that both stay in view: it sits behind the
// character on the line from the lock-on target through the character.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {

class vThirdPersonCamera : public Component {
  BT_COMPONENT(vThirdPersonCamera, Component)
 public:
  Ref<SceneObject> target;
  Ref<SceneObject> lockTarget;  // none: behind the character's facing
  float distance = 3;
  float height = 1.6f;

  void LockOn(SceneObject* t);
  void ClearLockOn();
  void late_update() override;
};

}  // namespace bt
