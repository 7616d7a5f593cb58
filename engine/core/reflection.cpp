/*
 * Does the part of reading and writing that needs no template: float tuples, whole records,
 * constant arguments and event lists. A record is read by walking the JSON keys, looking each up
 * in the RecordInfo and calling that field's closure. An event list is read in two stages: shape
 * and constant arguments at once, then targets, methods and argument types in deferred work, when
 * the scene tree exists. Faults are recorded under the pointer formed by the open scopes, so a
 * scope has to be open before the read it covers.
 */
#include "engine/core/reflection.h"

namespace bt {

// The wording, article included, is made to follow "got " in an error message.
std::string json_type_name(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a bool";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "an int";
    case json::value_t::number_float: return "a number";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "a list";
    case json::value_t::object: return "an object";
    default: return "something else";
  }
}

namespace detail {

// Fills out[0] up to the list's own length, so with min_n below max_n the caller sees from
// j.size() how many were given, or presets the rest. On failure the leading elements may already
// be overwritten; use out only when this returns true.
bool read_floats(const json& j, LoadContext& ctx, float* out, std::size_t min_n, std::size_t max_n, const char* what) {
  if (!j.is_array() || j.size() < min_n || j.size() > max_n) {
    ctx.error(std::string("expected ") + what + ", got " + json_type_name(j));
    return false;
  }
  for (std::size_t i = 0; i < j.size(); ++i) {
    auto v = json_float(j[i]);
    if (!v) {
      // The scope adds the element's index, so the fault points at the bad number and not at the
      // list.
      auto scope = ctx.at(i);
      ctx.error(j[i].is_number() ? "number beyond a float's range, got " + json_excerpt(j[i])
                                 : "expected a number, got " + json_type_name(j[i]));
      return false;
    }
    out[i] = *v;
  }
  return true;
}

void read_record(void* target, const RecordInfo& info, const json& j, LoadContext& ctx) {
  if (!j.is_object()) return ctx.error("expected " + info.name + " fields, got " + json_type_name(j));
  // Properties come second: their setters may check against plain fields (a slider's range).
  std::vector<std::pair<const FieldInfo*, const json::const_iterator>> properties;
  // Keys drive the loop, not the fields: a field that the JSON leaves out keeps the value it had
  // in target.
  for (auto it = j.begin(); it != j.end(); ++it) {
    auto scope = ctx.at(it.key());
    const FieldInfo* f = info.find_field(it.key());
    if (!f) ctx.error("unknown field '" + it.key() + "' of " + info.name);
    else if (f->has_setter) properties.emplace_back(f, it);
    else f->read(target, it.value(), ctx);
  }
  for (const auto& [f, it] : properties) {
    // The first pass has closed its scopes, so the key is entered again for faults to carry the
    // right place.
    auto scope = ctx.at(it.key());
    f->read(target, it.value(), ctx);
  }
}

json write_record(const void* target, const RecordInfo& info) {
  json j = json::object();
  // Writes every listed field, including those still at their default value.
  for (const FieldInfo* f : info.all_fields()) j[f->name] = f->write(target);
  return j;
}

Value read_argument(const json& j, LoadContext& ctx, bool& ok) {
  ok = true;
  if (j.is_null()) return {};
  if (j.is_boolean()) return j.get<bool>();
  if (j.is_number_integer()) {
    // A number that does not fit falls out of this branch and reaches the range error below. An
    // integer stays an int here, so 3 and 3.0 give different kinds of Value.
    if (auto v = json_int(j)) return *v;
  } else if (j.is_number()) {
    if (auto v = json_float(j)) return *v;
  }
  if (j.is_number()) {
    ok = false;
    ctx.error("number out of range, got " + json_excerpt(j));
    return {};
  }
  if (j.is_string()) return j.get<std::string>();
  // Only marks that an object is meant. The path is read again by the event list codec, which
  // fills in the real reference once the tree exists.
  if (j.is_object() && j.size() == 1 && j.contains("object") && j["object"].is_string()) return Ref<SceneObject>();
  if (j.is_array() && (j.size() == 2 || j.size() == 3)) {
    float f[3];
    if (!read_floats(j, ctx, f, 2, 3, "[x, y] or [x, y, z]")) {
      ok = false;
      return {};
    }
    if (j.size() == 2) return Vec2(f[0], f[1]);
    return Vec3(f[0], f[1], f[2]);
  }
  ok = false;
  ctx.error("expected a bool, number, string, [x, y], [x, y, z], {\"object\": path} or null, got " +
            json_type_name(j));
  return {};
}

// Whether a constant argument fits a parameter type by name.
bool argument_fits(const Value& v, const std::string& parameter, bool is_object_ref) {
  // An empty parameter name stands for a method that takes nothing.
  if (parameter.empty()) return is_empty(v) && !is_object_ref;
  if (parameter == "bool") return std::holds_alternative<bool>(v);
  if (parameter == "int") return std::holds_alternative<int>(v);
  // The constant 2 is read as an int but fits a float parameter, as in convert_argument. The
  // reverse does not hold: 2.0 does not fit an int.
  if (parameter == "float") return std::holds_alternative<float>(v) || std::holds_alternative<int>(v);
  if (parameter == "string") return std::holds_alternative<std::string>(v);
  if (parameter == "2D vector") return std::holds_alternative<Vec2>(v);
  if (parameter == "3D vector") return std::holds_alternative<Vec3>(v);
  return is_object_ref || is_empty(v);  // scene object or component parameter
}

}  // namespace detail

void FieldCodec<EventList>::read(EventList& out, const json& j, LoadContext& ctx) {
  if (!j.is_array()) return ctx.error("expected a list of calls, got " + json_type_name(j));
  out.entries.clear();
  // All entries are made before any is read, so that indices held by deferred work match the JSON.
  // A faulty entry stays in the list at its default.
  out.entries.resize(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    auto scope = ctx.at(i);
    const json& e = j[i];
    if (!e.is_object()) {
      ctx.error("expected {\"target\", \"component\", \"method\", \"argument\"}, got " + json_type_name(e));
      continue;
    }
    // Collects the key faults of an entry before giving up on it, so that one load reports them
    // together.
    bool bad = false;
    for (const auto& [key, value] : e.items())
      if (key != "target" && key != "component" && key != "method" && key != "argument") {
        auto s2 = ctx.at(key);
        ctx.error("unknown key '" + key + "' of an event entry");
        bad = true;
      }
    for (const char* key : {"target", "component", "method"})
      if (!e.contains(key) || !e[key].is_string()) {
        ctx.error(std::string("event entry needs a string '") + key + "'");
        bad = true;
      }
    if (bad) continue;
    EventEntry& entry = out.entries[i];
    entry.component = e["component"].get<std::string>();
    entry.method = e["method"].get<std::string>();
    bool is_object_ref = false;
    std::string arg_object;
    if (e.contains("argument")) {
      auto s3 = ctx.at("argument");
      bool ok = true;
      entry.argument = detail::read_argument(e["argument"], ctx, ok);
      if (!ok) continue;
      if (e["argument"].is_object()) {
        is_object_ref = true;
        arg_object = e["argument"]["object"].get<std::string>();
      }
    }
    std::string target = e["target"].get<std::string>();
    std::size_t index = i;
    // The closure holds a reference to the list and an index into it, so the list must stay at its
    // address and keep its size until run_deferred. The strings are copied because the JSON is not
    // needed by then.
    ctx.defer([&out, index, target, is_object_ref, arg_object](LoadContext& c) {
      EventEntry& en = out.entries[index];
      SceneObject* o = c.resolve_object ? c.resolve_object(target) : nullptr;
      if (!o) return c.error("event target '" + target + "' points nowhere");
      en.target = o;
      std::string parameter;
      if (en.component == "SceneObject") {
        // Null means that there is no such method; an empty string means a method without a
        // parameter.
        const char* p = scene_object_method_parameter(en.method);
        if (!p) return c.error("SceneObject has no method '" + en.method + "'");
        parameter = p;
      } else {
        const ClassInfo* cls = ClassRegistry::instance().find(en.component);
        if (!cls) return c.error("unknown component type '" + en.component + "'");
        if (!o->get_component(en.component))
          return c.error("event target '" + target + "' has no " + en.component);
        const MethodInfo* m = cls->find_method(en.method);
        // A method is preferred; routines are searched only when no method has the name.
        const RoutineInfo* r = m ? nullptr : cls->find_routine(en.method);
        if (!m && !r) return c.error(en.component + " has no method '" + en.method + "'");
        parameter = m ? m->parameter : r->parameter;
      }
      // The type is checked before the argument object is looked up, so a path given to a float
      // parameter is reported as a wrong type even if the path is bad too.
      if (!detail::argument_fits(en.argument, parameter, is_object_ref))
        return c.error(en.method + " takes " + (parameter.empty() ? "no argument" : parameter) + ", got " +
                       (is_object_ref ? "an object" : describe(en.argument)));
      if (is_object_ref) {
        SceneObject* a = c.resolve_object ? c.resolve_object(arg_object) : nullptr;
        if (!a) return c.error("argument object '" + arg_object + "' points nowhere");
        en.argument = Ref<SceneObject>(a);
      }
    });
  }
}

json FieldCodec<EventList>::write(const EventList& e) {
  json a = json::array();
  for (const auto& en : e.entries) {
    json j = {{"target", en.target ? json(en.target->path()) : json(nullptr)},
              {"component", en.component},
              {"method", en.method}};
    // One overload for each alternative of Value; std::visit does not compile if one is left
    // unhandled.
    struct V {
      json operator()(std::monostate) const { return nullptr; }
      json operator()(bool b) const { return b; }
      json operator()(int i) const { return i; }
      json operator()(float f) const { return f; }
      json operator()(const std::string& s) const { return s; }
      json operator()(const Ref<SceneObject>& r) const { return {{"object", r ? r->path() : ""}}; }
      json operator()(Vec2 v) const { return json::array({v.x, v.y}); }
      json operator()(Vec3 v) const { return json::array({v.x, v.y, v.z}); }
    };
    json arg = std::visit(V{}, en.argument);
    // A call without an argument is written without the key, which the reader accepts as optional.
    if (!arg.is_null()) j["argument"] = arg;
    a.push_back(j);
  }
  return a;
}

}  // namespace bt
