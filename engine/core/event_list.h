#pragma once
// Editor-bound lists of calls. Each entry names a target object, a component type on it (or
// "SceneObject" for the object itself), a method and at most one constant argument. Invoking
// the list calls the entries in order; an entry whose target is gone is skipped.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/value.h"

namespace bt {

class SceneObject;

struct EventEntry {
  Ref<SceneObject> target;
  std::string component;  // class name, or "SceneObject"
  std::string method;
  Value argument;
};

class EventList {
 public:
  std::vector<EventEntry> entries;

  void invoke() const;
  // Listeners added from code run after the entries, like the engine's runtime listeners.
  void add_listener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void remove_all_listeners() { listeners_.clear(); }
  bool empty() const { return entries.empty() && listeners_.empty(); }

 private:
  std::vector<std::function<void()>> listeners_;
};

// Calls one entry, skipping a missing target. `passed` (a slider's new value) goes to a float
// parameter for which the entry sets no constant.
void invoke_entry(const EventEntry& entry, std::optional<float> passed = std::nullopt);

// Methods an event entry can call on a scene object itself (component "SceneObject").
// Returns the parameter type name, or null when there is no such method.
const char* scene_object_method_parameter(std::string_view method);
CallResult call_scene_object_method(SceneObject& target, std::string_view method, const Value& arg);

}  // namespace bt
