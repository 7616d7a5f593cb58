#include "engine/ui/float_event.h"

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/float_event_codec.h"

namespace bt {

void FloatEvent::invoke(float value) const {
  // Copies: a call may change the event's owner (deactivate it, load a scene, add listeners).
  auto entries = calls.entries;
  for (const auto& e : entries) invoke_entry(e, value);
  auto listeners = listeners_;
  for (const auto& fn : listeners) fn(value);
}

namespace {
// The parameter type of `method` on the class named `component`, or null when unknown.
const std::string* parameter_of(const std::string& component, const std::string& method) {
  const ClassInfo* cls = ClassRegistry::instance().find(component);
  if (!cls) return nullptr;
  if (const MethodInfo* m = cls->find_method(method)) return &m->parameter;
  if (const RoutineInfo* r = cls->find_routine(method)) return &r->parameter;
  return nullptr;
}
}  // namespace

void FieldCodec<FloatEvent>::read(FloatEvent& out, const json& j, LoadContext& ctx) {
  // The plain event-list reader checks every entry. Entries that will receive the value have
  // no constant, which it would refuse for a float method; they get a stand-in constant for
  // the check, removed again once the references are resolved.
  json doc = j;
  std::vector<std::size_t> receivers;
  if (doc.is_array()) {
    for (std::size_t i = 0; i < doc.size(); ++i) {
      json& e = doc[i];
      if (!e.is_object() || e.contains("argument") || !e.contains("component") || !e.contains("method") ||
          !e["component"].is_string() || !e["method"].is_string())
        continue;
      const std::string* p = parameter_of(e["component"].get<std::string>(), e["method"].get<std::string>());
      if (p && *p == "float") {
        e["argument"] = 0.0;
        receivers.push_back(i);
      }
    }
  }
  FieldCodec<EventList>::read(out.calls, doc, ctx);
  if (receivers.empty()) return;
  ctx.defer([&out, receivers](LoadContext&) {
    for (std::size_t i : receivers)
      if (i < out.calls.entries.size()) out.calls.entries[i].argument = {};
  });
}

json FieldCodec<FloatEvent>::write(const FloatEvent& e) { return FieldCodec<EventList>::write(e.calls); }

}  // namespace bt
