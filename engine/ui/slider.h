#pragma once
// A UI slider (the train's speed lever, the turn slider).
//
// Setting the value from code and a player's drag take the same path: the value is clamped
// to [min_value, max_value] (and rounded when whole_numbers is set) first, and the change
// listeners run only when that clamped value differs from the current one. So code that
// lowers a lever already at its bottom notifies nobody.

#include <functional>

#include "engine/ui/float_event.h"
#include "engine/ui/selectable.h"

namespace bt {

class Slider : public Selectable {
  BT_COMPONENT(Slider, Selectable)
 public:
  float min_value = 0;
  float max_value = 1;
  bool whole_numbers = false;
  FloatEvent on_value_changed;  // receives the new value

  float value() const { return value_; }
  void set_value(float v);
  // The same clamping, without running the listeners.
  void set_value_without_notify(float v);
  // A player's drag to `v`: refused (and recorded, "input": "Speed drag refused (inactive)")
  // when a touch would not reach the slider, otherwise recorded and set as by set_value.
  bool drag_to(float v);

  // Shorthand for on_value_changed.add_listener.
  void add_listener(std::function<void(float)> fn) { on_value_changed.add_listener(std::move(fn)); }

  // What `v` becomes on this slider: clamped, and rounded when whole_numbers. NaN keeps the
  // current value.
  float clamped(float v) const;
  // The value as a fraction of the range; 0 when the range is empty.
  float normalized_value() const;

 private:
  bool set(float v, bool notify);
  float value_ = 0;  // reflected as "value", through set_value_without_notify
};

}  // namespace bt
