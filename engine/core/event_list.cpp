#include "engine/core/event_list.h"

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace bt {

const char* scene_object_method_parameter(std::string_view method) {
  if (method == "SetActive") return "bool";
  return nullptr;
}

CallResult call_scene_object_method(SceneObject& target, std::string_view method, const Value& arg) {
  if (method == "SetActive") {
    const bool* b = std::get_if<bool>(&arg);
    if (!b) return CallResult::failure("SetActive takes bool, got " + describe(arg));
    target.set_active(*b);
    return CallResult::success();
  }
  return CallResult::failure("SceneObject has no method " + std::string(method));
}

void EventList::invoke() const {
  // Copy: an entry may change the list's owner (deactivate it, load a scene).
  auto entries_now = entries;
  for (const auto& e : entries_now) {
    SceneObject* target = e.target.get();
    if (!target || target->destroy_pending()) continue;
    if (e.component == "SceneObject") {
      call_scene_object_method(*target, e.method, e.argument);
      continue;
    }
    Component* c = target->get_component(e.component);
    if (!c) continue;
    if (const MethodInfo* m = c->class_info().find_method(e.method)) {
      m->call(*c, e.argument, false);
    } else if (c->class_info().find_routine(e.method)) {
      c->start_routine(e.method, e.argument);
    }
  }
  auto listeners_now = listeners_;
  for (const auto& fn : listeners_now) fn();
}

}  // namespace bt
