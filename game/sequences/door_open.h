#pragma once
// Swaps the train's door objects (doors 7 and 9) and, once they are shut, tells the cut-scene
// that waits for them: the cut-scene manager's door sequence, or the gameplay cut-scene on
// this object.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class GameManager;

class DoorOpen : public bt::Component {
  BT_COMPONENT(DoorOpen, bt::Component)
 public:
  static constexpr double kNewDoorsDelay = 1;
  static constexpr double kShutDelay = 5;  // after the new doors show

  bt::Ref<bt::SceneObject> doorchange9;
  bt::Ref<bt::SceneObject> doorchange7;
  bt::Ref<bt::SceneObject> new_Door9;
  bt::Ref<bt::SceneObject> new_Door7;
  bt::Ref<GameManager> gm;

  void myDoorworks();
  void mydoorExit();

  void start() override;

 private:
  enum class Then { CloseDoorSequence, EndGameplayCutscene };
  bt::Routine swap_doors(Then then);
};

}  // namespace game
