#pragma once
// Invokes its event list `time` s after it is enabled (or asked through `TrainKaKaam()`), then
// destroys its object, or deactivates it 2 s later.

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace game {

class DisableMe : public bt::Component {
  BT_COMPONENT(DisableMe, bt::Component)
 public:
  static constexpr double kOffDelay = 2;

  bool destroy = false;      // wins over isobjectOff
  bool isobjectOff = false;
  float time = 0;
  bt::EventList OnDestroyevents;

  void TrainKaKaam();
  bt::Routine Disable();

  void on_enable() override;
};

}  // namespace game
