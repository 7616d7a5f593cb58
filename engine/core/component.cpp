#include "engine/core/component.h"

#include "engine/core/class_info.h"
#include "engine/core/world.h"

namespace bt {

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  world().component_enabled_changed(*this, enabled);
}

RoutineHandle Component::start_routine(std::string_view name, const Value& arg, std::string* error) {
  const RoutineInfo* info = class_info().find_routine(name);
  if (!info) {
    if (error) *error = class_info().name + " has no routine " + std::string(name);
    return {};
  }
  auto made = info->create(*this, arg);
  if (auto* why = std::get_if<std::string>(&made)) {
    if (error) *error = *why;
    return {};
  }
  return start_routine(std::move(std::get<Routine>(made)), std::string(name));
}

RoutineHandle Component::start_routine(Routine routine, std::string name) {
  // Like the engine: an inactive object cannot start routines.
  if (!object_->active_in_hierarchy() || destroy_pending_) return {};
  return world().scheduler().start(*this, std::move(routine), std::move(name));
}

void Component::stop_routine(std::string_view name) { world().scheduler().stop(*this, name); }
void Component::stop_routine(const RoutineHandle& handle) { world().scheduler().stop(handle); }
void Component::stop_all_routines() { world().scheduler().stop_all(*this); }

void Component::invoke(std::string_view method, float delay) {
  world().scheduler().invoke(*this, std::string(method), delay, 0);
}
void Component::invoke_repeating(std::string_view method, float delay, float rate) {
  world().scheduler().invoke(*this, std::string(method), delay, rate);
}
void Component::cancel_invoke(std::string_view method) { world().scheduler().cancel_invoke(*this, method); }
void Component::cancel_invoke() { world().scheduler().cancel_invoke(*this, {}); }
bool Component::is_invoking(std::string_view method) const {
  return world().scheduler().is_invoking(*this, method);
}

CallResult Component::call(std::string_view method, const Value& arg) {
  const MethodInfo* m = class_info().find_method(method);
  if (!m) return CallResult::failure(class_info().name + " has no method " + std::string(method));
  return m->call(*this, arg, false);
}

}  // namespace bt
