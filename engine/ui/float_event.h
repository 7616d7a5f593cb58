#pragma once
// An event that carries a float, like a slider's value-changed event: editor-bound entries
// plus listeners added from code.
//
// An entry bound to a method or routine with a float parameter and given no constant
// argument receives the event's value; any other entry gets its own constant, as in a plain
// event list. So content can write {"target": "UI", "component": "Speedo", "method":
// "set_speed"} and the method receives the slider's value.

#include <functional>
#include <vector>

#include "engine/core/event_list.h"

namespace bt {

class FloatEvent {
 public:
  EventList calls;  // the editor-bound entries

  // Runtime listeners run after the entries, in the order added.
  void add_listener(std::function<void(float)> fn) { listeners_.push_back(std::move(fn)); }
  void remove_all_listeners() { listeners_.clear(); }
  void invoke(float value) const;

 private:
  std::vector<std::function<void(float)>> listeners_;
};

}  // namespace bt
