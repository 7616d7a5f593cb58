/*
 * Holds a number within a range and reports changes to it. Code and drags meet in set(), which
 * clamps, compares, stores and then notifies; drag_to() first asks touch_refusal(). Loaded values
 * take the quiet setter, so they run no listeners.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/world.h"
#include "engine/ui/float_event_codec.h"

namespace bt {

BT_REGISTER_COMPONENT(Slider)
void Slider::reflect(ClassBuilder<Slider>& c) {
  // Keep value after the range and whole_numbers, since its setter clamps against them.
  c.field("min_value", &Slider::min_value)
      .field("max_value", &Slider::max_value)
      .field("whole_numbers", &Slider::whole_numbers)
      .property("value", &Slider::value, &Slider::set_value_without_notify)
      .field("on_value_changed", &Slider::on_value_changed)
      .method("set_value", &Slider::set_value)
      .method("drag_to", &Slider::drag_to);
}

namespace {
std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}
}  // namespace

float Slider::clamped(float v) const {
  if (std::isnan(v)) return value_;
  // std::clamp needs its bounds in order, so a range given as 10 to 0 clamps like 0 to 10.
  float lo = std::min(min_value, max_value);
  float hi = std::max(min_value, max_value);
  v = std::clamp(v, lo, hi);
  // Half-way values go to the even neighbour, as the engine's rounding does.
  if (whole_numbers) v = std::nearbyint(v);
  return v;
}

float Slider::normalized_value() const {
  if (max_value == min_value) return 0;
  // A reversed range works as well: from 10 to 0, a value of 7 gives -3 / -10 = 0.3.
  return (value_ - min_value) / (max_value - min_value);
}

bool Slider::set(float v, bool notify) {
  float next = clamped(v);
  if (next == value_) return false;
  // Stored before notifying, so a listener reading the slider sees the new value, and setting that
  // same value again ends here.
  value_ = next;
  if (notify) on_value_changed.invoke(value_);
  return true;
}

void Slider::set_value(float v) { set(v, true); }
void Slider::set_value_without_notify(float v) { set(v, false); }

bool Slider::drag_to(float v) {
  std::string why = touch_refusal();
  if (!why.empty()) {
    world().trace().record("input", name() + " drag refused (" + why + ")",
                           {{"object", object().path()}, {"requested", v}, {"reason", why}});
    return false;
  }
  // Needed only for the trace, as set() clamps again. Recording before set() puts the drag ahead
  // of anything its listeners record.
  float next = clamped(v);
  world().trace().record("input", name() + " dragged to " + number(next),
                         {{"object", object().path()}, {"requested", v}, {"value", next}});
  set(v, true);
  return true;
}

}  // namespace bt
