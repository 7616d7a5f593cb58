/*
 * Carries a component's requests for routines, delayed calls and calls by name to its class table
 * and the world's scheduler. An unknown name is recorded in the trace as a fault, while call()
 * hands its failure back to the caller. Apart from call() and the frame allocation, the work goes
 * through world(), which dereferences world_ unchecked, so the component must belong to a World by
 * then.
 */
#include "engine/core/component.h"

#include "engine/core/class_info.h"
#include "engine/core/world.h"

namespace bt {

void* allocate_routine_frame(const Component& owner, std::size_t size) {
  return SlabPool::allocate(owner.world_ ? owner.world_->pools().of_size(size) : nullptr, size);
}

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Set before the world is told, so that code reached from there reads the new value.
  enabled_ = enabled;
  world().component_enabled_changed(*this, enabled);
}

void Component::report_fault(const std::string& what) const {
  world().trace().record("fault", object().name() + " (" + class_info().name + "): " + what,
                         {{"object", object().path()}, {"component", class_info().name}});
}

RoutineHandle Component::start_routine(std::string_view name, const Value& arg, std::string* error) {
  auto fail = [&](std::string why) {
    // Reported first, because the move below may leave the text empty.
    report_fault(why);
    if (error) *error = std::move(why);
    return RoutineHandle();
  };
  const RoutineInfo* info = class_info().find_routine(name);
  if (!info) return fail(class_info().name + " has no routine " + std::string(name));
  // The routine object is made before the other overload checks activity; on an inactive object it
  // is dropped again, with an empty handle and no fault.
  auto made = info->create(*this, arg);
  if (auto* why = std::get_if<std::string>(&made)) return fail(*why);
  return start_routine(std::move(std::get<Routine>(made)), std::string(name));
}

RoutineHandle Component::start_routine(Routine routine, std::string name) {
  // Like the engine: an inactive object cannot start routines.
  if (!object_->active_in_hierarchy() || destroy_pending_) return {};
  return world().scheduler().start(*this, std::move(routine), std::move(name));
}

// The scheduler is asked too, since a routine can run under a name the table lacks.
void Component::stop_routine(std::string_view name) {
  if (!class_info().find_routine(name) && !world().scheduler().has_routine(*this, name))
    report_fault(class_info().name + " has no routine " + std::string(name) + " to stop");
  world().scheduler().stop(*this, name);
}
// No table check here: routine_name() makes up a name for an unlisted member, and stopping one
// that is not running is no fault.
void Component::stop_routines_named(const std::string& name) { world().scheduler().stop(*this, name); }
void Component::stop_routine(const RoutineHandle& handle) { world().scheduler().stop(handle); }
void Component::stop_all_routines() { world().scheduler().stop_all(*this); }

namespace {
// Why a delayed call of `method` cannot work, or empty when it can.
std::string delayed_call_fault(const ClassInfo& cls, std::string_view method) {
  const MethodInfo* m = cls.find_method(method);
  if (!m) return cls.name + " has no method " + std::string(method);
  if (!m->parameter.empty()) return std::string(method) + " takes " + m->parameter + "; a delayed call passes none";
  return {};
}
}  // namespace

// A single call is a repeating one with rate 0.
void Component::invoke(std::string_view method, float delay) { invoke_repeating(method, delay, 0); }
void Component::invoke_repeating(std::string_view method, float delay, float rate) {
  // Scheduled all the same, so that is_invoking and cancelling behave as the caller expects.
  if (std::string why = delayed_call_fault(class_info(), method); !why.empty()) report_fault(why);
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
  // Not lenient: an argument for a method without a parameter is not ignored, as it is for named
  // messages.
  return m->call(*this, arg, false);
}

}  // namespace bt
