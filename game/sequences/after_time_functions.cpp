/*
 * Waits a given number of whole seconds in a routine and then invokes an event list. The derived
 * component adds nothing but a call to that same wait from its start(), with a fixed delay.
 */
#include "game/sequences/after_time_functions.h"

#include "engine/core/reflection.h"

namespace game {

BT_REGISTER_COMPONENT(AfterTimeFunctions)
void AfterTimeFunctions::reflect(bt::ClassBuilder<AfterTimeFunctions>& c) {
  c.field("ActicateThese", &AfterTimeFunctions::ActicateThese)
      .method("ActivateThese", &AfterTimeFunctions::ActivateThese)
      .method("ActivateTheseOne", &AfterTimeFunctions::ActivateTheseOne);
}

// The string has to match the name registered in reflect.
void AfterTimeFunctions::ActivateThese(int delay) { start_routine("ActivateTheseOne", delay); }

bt::Routine AfterTimeFunctions::ActivateTheseOne(int delay) {
  co_await bt::wait_seconds(delay);
  ActicateThese.invoke();
}

BT_REGISTER_COMPONENT(TrainFadeKSathKholo)
void TrainFadeKSathKholo::reflect(bt::ClassBuilder<TrainFadeKSathKholo>&) {}

void TrainFadeKSathKholo::start() { ActivateThese(kStartDelay); }

}  // namespace game
