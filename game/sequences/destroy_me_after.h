#pragma once
// Invokes its event list twice, at `enableobj` s and at `_f_DestroyMeAfter` s after its first
// frame (or after `TrainKaKaam()`), and at the second time destroys or deactivates its object.

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace game {

class DestroyMeAfter : public bt::Component {
  BT_COMPONENT(DestroyMeAfter, bt::Component)
 public:
  bool isdestroy = false;    // destroy the object at the second time (wins over isobjectOff)
  bool isobjectOff = false;  // else deactivate it
  float _f_DestroyMeAfter = 0;
  float enableobj = 0;
  bt::EventList OnDestroyDevents;

  void TrainKaKaam();
  void EnableObj();
  void YeHoagaya();

  void start() override;
};

}  // namespace game
