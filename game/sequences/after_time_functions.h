#pragma once
// Invokes an event list a number of seconds after it is asked to. `TrainFadeKSathKholo` asks by
// itself, 2 s after its object starts.

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace game {

class AfterTimeFunctions : public bt::Component {
  BT_COMPONENT(AfterTimeFunctions, bt::Component)
 public:
  bt::EventList ActicateThese;

  void ActivateThese(int delay);
  bt::Routine ActivateTheseOne(int delay);
};

class TrainFadeKSathKholo : public AfterTimeFunctions {
  BT_COMPONENT(TrainFadeKSathKholo, AfterTimeFunctions)
 public:
  static constexpr int kStartDelay = 2;
  void start() override;
};

}  // namespace game
