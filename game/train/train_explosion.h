#pragma once
// The explosion cut-scene: fades out, shows the explosion set-up for the selected train in
// place of the driving train, and fades back in.

#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace game {

class GameManager;

class Train_Explosion : public bt::Component {
  BT_COMPONENT(Train_Explosion, bt::Component)
 public:
  static constexpr double kFadeSeconds = 2;

  bt::Ref<GameManager> gm;
  std::vector<bt::Ref<bt::SceneObject>> PlayerTrain;  // one explosion model per train number
  bt::Ref<bt::SceneObject> currentTrain;
  bt::EventList OnEnableEvents;
  int onenabletime = 0;

  void start() override;
  bt::Routine Explode();

 private:
  void toggle_fade();
};

}  // namespace game
