/*
 * Turns stored event entries into calls. EventList::invoke runs the entries and then the code
 * listeners; invoke_entry looks up target, component and method by name at call time, so a target
 * or component that has gone is skipped, while an unknown method or a wrong argument is reported
 * as a fault.
 */
#include "engine/core/event_list.h"

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace bt {

const char* scene_object_method_parameter(std::string_view method) {
  if (method == "SetActive") return "bool";
  return nullptr;
}

CallResult call_scene_object_method(SceneObject& target, std::string_view method, const Value& arg) {
  if (method == "SetActive") {
    // No conversion takes place: a number is refused, not read as true or false.
    const bool* b = std::get_if<bool>(&arg);
    if (!b) return CallResult::failure("SetActive takes bool, got " + describe(arg));
    target.set_active(*b);
    return CallResult::success();
  }
  return CallResult::failure("SceneObject has no method " + std::string(method));
}

void invoke_entry(const EventEntry& e, std::optional<float> passed) {
  SceneObject* target = e.target.get();
  if (!target || target->destroy_pending()) return;
  if (e.component == "SceneObject") {
    // There is no component to report through here, so the fault goes straight to the world's
    // trace.
    if (CallResult r = call_scene_object_method(*target, e.method, e.argument); !r)
      target->world().trace().record("fault", target->name() + " (SceneObject): " + r.error,
                                     {{"object", target->path()}, {"component", "SceneObject"}});
    return;
  }
  Component* c = target->get_component(e.component);
  if (!c) return;
  const ClassInfo& cls = c->class_info();
  auto argument_for = [&](const std::string& parameter) {
    // With 0.5 passed, a float parameter gets 0.5 if the entry's argument is empty; an entry that
    // holds 2 still sends 2.
    return passed && parameter == "float" && is_empty(e.argument) ? Value(*passed) : e.argument;
  };
  // Loading checked the entry against the class; what still fails here is reported, not
  // dropped (start_routine reports its own faults).
  if (const MethodInfo* m = cls.find_method(e.method)) {
    if (CallResult r = m->call(*c, argument_for(m->parameter), false); !r) c->report_fault(r.error);
  } else if (const RoutineInfo* r = cls.find_routine(e.method)) {
    c->start_routine(e.method, argument_for(r->parameter));
  } else {
    c->report_fault(cls.name + " has no method " + e.method);
  }
}

void EventList::invoke() const {
  // Copies: an entry may change the list's owner (deactivate it, load a scene, add listeners).
  auto entries_now = entries;
  for (const auto& e : entries_now) invoke_entry(e);
  // Copied only after the entries ran, so a listener added by an entry runs in this call, and one
  // added by a listener waits for the next.
  auto listeners_now = listeners_;
  for (const auto& fn : listeners_now) fn();
}

}  // namespace bt
