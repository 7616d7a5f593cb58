#pragma once
// The menu's time-scale keeper: holds the time scale at 1 every frame while active, and invokes
// its event list on its first frame.

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace game {

class MMTrain : public bt::Component {
  BT_COMPONENT(MMTrain, bt::Component)
 public:
  bt::EventList OnGameStart;

  void MakeTheTimeScaleRight();
  void start() override;
  void update() override;
};

}  // namespace game
