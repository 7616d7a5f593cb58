/*
 * Turns the JSON of an animation clip into an AnimationClip, or into a list of faults. A lookup by
 * name runs from find_clip_file() through load_clip_file() and parse_clip_text() to read_clip(),
 * where a ClipReader reads the curves and events. Faults gather in the LoadContext, so one reading
 * can report several, and a clip comes out only if none were added. The length is settled after
 * curves and events because it is checked against, or taken from, their last times. Validation
 * runs the same read_clip() through a registered content kind.
 */
#include "engine/anim/clip_file.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/anim/content_reading.h"
#include "engine/core/class_info.h"
#include "engine/core/content_file.h"
#include "engine/core/content_kinds.h"
#include "engine/core/reflection.h"

namespace bt {

using namespace anim_content;

namespace {

// Streams print 0.5 as "0.5", where std::to_string would give "0.500000".
std::string number_text(float f) {
  std::ostringstream s;
  s << f;
  return s.str();
}

struct PropertyName {
  const char* name;
  ClipProperty property;
  // How many floats each key takes in the curve's values. Rotation takes four because its keys are
  // stored as quaternions, though the file gives three angles.
  int width;
};
constexpr PropertyName kProperties[] = {{"position", ClipProperty::Position, 3},
                                        {"rotation", ClipProperty::Rotation, 4},
                                        {"euler_angles", ClipProperty::EulerAngles, 3},
                                        {"scale", ClipProperty::Scale, 3},
                                        {"active", ClipProperty::Active, 1}};

struct InterpolationName {
  const char* name;
  Interpolation interpolation;
};
constexpr InterpolationName kInterpolations[] = {
    {"constant", Interpolation::Constant}, {"linear", Interpolation::Linear}, {"smooth", Interpolation::Smooth}};

// "Doors/Left": names joined by '/', none empty.
bool well_formed_path(const std::string& path) {
  // No path means that the curve drives the animated object itself.
  if (path.empty()) return true;
  if (path.front() == '/' || path.back() == '/') return false;
  // "Doors//Left" would hold an empty name between its two slashes.
  return path.find("//") == std::string::npos;
}

class ClipReader {
 public:
  ClipReader(AnimationClip& clip, LoadContext& ctx) : clip_(clip), ctx_(ctx) {}

  void curves(const json& j) {
    if (!j.is_array()) return ctx_.error("expected a list of curves, got " + json_type_name(j));
    for (std::size_t i = 0; i < j.size(); ++i) {
      // While it lives, the scope adds this index to the context's pointer, so faults met inside
      // name the curve they belong to.
      auto scope = ctx_.at(i);
      ClipCurve c;
      // A faulty curve is dropped but the loop goes on, so the faults of later curves are reported
      // in the same reading.
      if (curve(j[i], c)) clip_.curves.push_back(std::move(c));
    }
  }

  void events(const json& j) {
    if (!j.is_array()) return ctx_.error("expected a list of events, got " + json_type_name(j));
    for (std::size_t i = 0; i < j.size(); ++i) {
      auto scope = ctx_.at(i);
      ClipEvent e;
      if (event(j[i], e)) {
        clip_.events.push_back(std::move(e));
        // Stored together with the event, so that event_pointers_[i] belongs to clip_.events[i]
        // for the length check.
        event_pointers_.push_back(ctx_.pointer());
      }
    }
  }

  // Every key and event must lie within the clip; the length defaults to the last of them.
  void settle_length(bool length_given) {
    float last = 0;
    // The last key is the latest because keys() takes only rising times, and back() has an element
    // to return because a curve without keys is refused.
    for (const ClipCurve& c : clip_.curves) last = std::max(last, c.times.back());
    for (const ClipEvent& e : clip_.events) last = std::max(last, e.time);
    if (!length_given) {
      // A last key at 1.5 s and an event at 2 s make a clip of 2 s.
      clip_.length = last;
      // Reached by an empty clip, and also by one whose keys and events all stand at time 0.
      if (last <= 0)
        ctx_.error("a clip needs a length above 0: give \"length\" or a key or event after time 0");
      return;
    }
    // The scopes of the reading have closed by now, so faults are placed through the stored
    // pointers. A key exactly at the clip's length is accepted.
    for (std::size_t i = 0; i < clip_.curves.size(); ++i)
      if (clip_.curves[i].times.back() > clip_.length)
        ctx_.error_at(curve_pointers_[i] + "/keys",
                      "a key at " + number_text(clip_.curves[i].times.back()) + " s lies beyond the clip's length " +
                          number_text(clip_.length));
    for (std::size_t i = 0; i < clip_.events.size(); ++i)
      if (clip_.events[i].time > clip_.length)
        ctx_.error_at(event_pointers_[i] + "/time", "the event at " + number_text(clip_.events[i].time) +
                                                        " s lies beyond the clip's length " + number_text(clip_.length));
  }

 private:
  bool curve(const json& j, ClipCurve& c) {
    if (!check_object(j, ctx_, {"path", "property", "interpolation", "keys"}, "a curve")) return false;
    // Taken before any inner scope opens, so it names the curve and not one of its members.
    const std::string here = ctx_.pointer();
    // A bad path or interpolation only clears this flag, so the rest of the curve is still read
    // for faults. A bad property returns at once, since without it the form of the keys is
    // unknown.
    bool ok = true;
    if (j.contains("path")) {
      auto s = ctx_.at("path");
      const json& p = j["path"];
      if (!p.is_string()) {
        ctx_.error("expected an object path below the animated object, got " + json_type_name(p));
        ok = false;
      } else if (!well_formed_path(p.get<std::string>())) {
        ctx_.error("'" + p.get<std::string>() + "' is not a path of names joined by '/'");
        ok = false;
      } else {
        c.path = p.get<std::string>();
      }
    }
    std::string property;
    if (!read_name(j, "property", ctx_, property)) return false;
    {
      auto s = ctx_.at("property");
      if (!resolve_property(property, c)) return false;
    }
    // Comes after the property, because whether the curve is an on/off one depends on it.
    c.interpolation = c.is_flag() ? Interpolation::Constant : Interpolation::Linear;
    if (j.contains("interpolation")) {
      auto s = ctx_.at("interpolation");
      // The call stands before && ok so that it still runs, and reports, when an earlier part has
      // failed.
      ok = interpolation(j["interpolation"], c) && ok;
    }
    if (!j.contains("keys")) {
      ctx_.error("missing \"keys\"");
      return false;
    }
    auto s = ctx_.at("keys");
    ok = keys(j["keys"], c) && ok;
    if (!ok) return false;
    // Waits until all the keys are in.
    if (c.interpolation == Interpolation::Smooth) c.compute_slopes();
    // Done only on the way to success, so this list stays in step with the curves that the caller
    // appends.
    curve_pointers_.push_back(here);
    return true;
  }

  bool resolve_property(const std::string& property, ClipCurve& c) {
    // The fixed names have no dot, so they cannot clash with the <Component>.<field> form below.
    for (const PropertyName& p : kProperties)
      if (property == p.name) {
        c.property = p.property;
        c.width = p.width;
        return true;
      }
    const auto dot = property.find('.');
    if (dot == std::string::npos) {
      ctx_.error("'" + property +
                 "' is not a property; expected position, rotation, euler_angles, scale, active, "
                 "<Component>.<field> or <Component>.enabled");
      return false;
    }
    // Splits at the first dot: everything after it is the field name, further dots included.
    const std::string cls_name = property.substr(0, dot), field_name = property.substr(dot + 1);
    const ClassInfo* cls = ClassRegistry::instance().find(cls_name);
    if (!cls) {
      ctx_.error("unknown component type '" + cls_name + "'");
      return false;
    }
    c.component = cls;
    c.width = 1;
    // Tested before the class's fields, so "enabled" means the component's own switch even if the
    // class has a field of that name.
    if (field_name == "enabled") {
      c.property = ClipProperty::Enabled;
      return true;
    }
    const FieldInfo* f = cls->find_field(field_name);
    if (!f) {
      ctx_.error(cls_name + " has no field '" + field_name + "'");
      return false;
    }
    const std::string type = f->type();
    // Other field types, a string for example, have no form as a single float, which is what each
    // key of a field curve stores.
    if (type != "float" && type != "int" && type != "bool") {
      ctx_.error("field '" + field_name + "' of " + cls_name + " is a " + type +
                 "; a curve drives float, int and bool fields");
      return false;
    }
    c.property = ClipProperty::Field;
    c.field = f;
    c.field_is_int = type == "int";
    c.field_is_bool = type == "bool";
    return true;
  }

  bool interpolation(const json& j, ClipCurve& c) {
    if (!j.is_string()) {
      ctx_.error("expected constant, linear or smooth, got " + json_type_name(j));
      return false;
    }
    const std::string name = j.get<std::string>();
    auto it = std::find_if(std::begin(kInterpolations), std::end(kInterpolations),
                           [&](const InterpolationName& n) { return name == n.name; });
    if (it == std::end(kInterpolations)) {
      ctx_.error("'" + name + "' is not an interpolation; expected constant, linear or smooth");
      return false;
    }
    // Writing "constant" for such a curve is allowed, though it changes nothing, as that is
    // already its default.
    if (c.is_flag() && it->interpolation != Interpolation::Constant) {
      ctx_.error("an on/off value can only step: its interpolation is constant");
      return false;
    }
    // Since smooth is refused here, slopes are not computed for the four-float quaternion keys.
    if (c.property == ClipProperty::Rotation && it->interpolation == Interpolation::Smooth) {
      ctx_.error("rotation keys turn linear or constant; use euler_angles for a smooth turn");
      return false;
    }
    c.interpolation = it->interpolation;
    return true;
  }

  bool keys(const json& j, ClipCurve& c) {
    if (!j.is_array()) {
      ctx_.error("expected a list of [time, value] keys, got " + json_type_name(j));
      return false;
    }
    if (j.empty()) {
      ctx_.error("a curve needs at least one key");
      return false;
    }
    bool ok = true;
    // A bad key is reported and skipped, so one reading finds the faults of all keys; the curve as
    // a whole is then refused.
    for (std::size_t i = 0; i < j.size(); ++i) {
      auto scope = ctx_.at(i);
      const json& k = j[i];
      if (!k.is_array() || k.size() != 2) {
        ctx_.error("expected a key [time, value], got " + json_type_name(k));
        ok = false;
        continue;
      }
      float time = 0;
      {
        auto t = ctx_.at(std::size_t{0});
        // The finite test is on the value as a float, so a JSON number beyond a float's range,
        // such as 1e39, is refused too.
        if (!k[0].is_number() || !std::isfinite(k[0].get<float>()) || k[0].get<float>() < 0) {
          ctx_.error("expected a time of 0 or more seconds, got " +
                     (k[0].is_number() ? json_excerpt(k[0]) : json_type_name(k[0])));
          ok = false;
          continue;
        }
        time = k[0].get<float>();
        // Equal times are refused as well: of keys at 0, 0.5 and 0.5 the third is a fault. The
        // comparison is with the last key accepted, so a skipped key does not count.
        if (!c.times.empty() && time <= c.times.back()) {
          ctx_.error("keys must be in time order: " + number_text(time) + " s does not come after " +
                     number_text(c.times.back()) + " s");
          ok = false;
          continue;
        }
      }
      auto v = ctx_.at(std::size_t{1});
      if (!value(k[1], c)) {
        ok = false;
        continue;
      }
      // Added only after value() has stored the key's floats, so times and values stay in step:
      // key i starts at i times the curve's width.
      c.times.push_back(time);
    }
    return ok;
  }

  // Appends the key's value in the curve's own form.
  bool value(const json& j, ClipCurve& c) {
    if (c.is_flag()) {
      if (!j.is_boolean()) {
        ctx_.error("expected true or false, got " + json_type_name(j));
        return false;
      }
      // On/off keys share the float list of the other curves, as 1 and 0.
      c.values.push_back(j.get<bool>() ? 1.0f : 0.0f);
      return true;
    }
    if (c.width == 1) {
      if (!j.is_number() || !std::isfinite(j.get<float>())) {
        ctx_.error("expected a number, got " + json_type_name(j));
        return false;
      }
      c.values.push_back(j.get<float>());
      return true;
    }
    // Three numbers are read for all remaining properties. Rotation turns them into a quaternion
    // of four floats, which matches its width, while euler_angles keeps the degrees as they are.
    float f[3];
    const char* form = c.property == ClipProperty::Position ? "[x, y, z]"
                       : c.property == ClipProperty::Scale  ? "[x, y, z] scale"
                                                            : "Euler degrees [x, y, z]";
    if (!detail::read_floats(j, ctx_, f, 3, 3, form)) return false;
    if (c.property == ClipProperty::Rotation) {
      Quat q = Quat::euler(f[0], f[1], f[2]);
      c.values.insert(c.values.end(), {q.x, q.y, q.z, q.w});
    } else {
      c.values.insert(c.values.end(), f, f + 3);
    }
    return true;
  }

  bool event(const json& j, ClipEvent& e) {
    if (!check_object(j, ctx_, {"time", "method", "argument"}, "an event")) return false;
    bool ok = true;
    if (!j.contains("time")) {
      ctx_.error("missing \"time\"");
      ok = false;
    } else {
      ok = read_number(j, "time", ctx_, e.time, 0, false) && ok;
    }
    if (j.contains("argument")) {
      auto s = ctx_.at("argument");
      const json& a = j["argument"];
      // The order of these tests decides the type: 3 becomes an int and 3.0 a float. An integer
      // that json_int() does not take goes on to the float branch, and null leaves the argument
      // empty.
      if (a.is_boolean()) e.argument = a.get<bool>();
      else if (a.is_number_integer() && json_int(a)) e.argument = *json_int(a);
      else if (a.is_number() && std::isfinite(a.get<float>())) e.argument = a.get<float>();
      else if (a.is_string()) e.argument = a.get<std::string>();
      else if (!a.is_null()) {
        ctx_.error("expected a bool, number, string or null, got " + json_type_name(a));
        ok = false;
      }
    }
    // Read after the argument, because method_exists() compares the two.
    if (!read_name(j, "method", ctx_, e.method)) return false;
    auto s = ctx_.at("method");
    // method_exists() goes first so that its fault is reported even when the time or the argument
    // was already bad.
    return method_exists(e) && ok;
  }

  // The method must be one that some component class has, taking the event's argument: the
  // clip does not know which object it will play on, so that is as far as it can be checked.
  bool method_exists(const ClipEvent& e) {
    // Several classes may have a method of this name; one that takes the argument is enough. The
    // type named in the fault is that of the last class that did not fit.
    bool named = false;
    std::string takes;
    for (const ClassInfo* cls : ClassRegistry::instance().all()) {
      std::string parameter;
      if (const MethodInfo* m = cls->find_method(e.method)) parameter = m->parameter;
      else if (const RoutineInfo* r = cls->find_routine(e.method)) parameter = r->parameter;
      else continue;
      named = true;
      // An int passes for a float parameter, so the argument 3 fits both "int" and "float", while
      // 3.0 fits only "float".
      if (argument_fits(e.argument, parameter)) return true;
      takes = parameter.empty() ? "no argument" : parameter;
    }
    if (!named) ctx_.error("no component has a method '" + e.method + "'");
    else ctx_.error(e.method + " takes " + takes + ", got " + describe(e.argument));
    return false;
  }

  static bool argument_fits(const Value& v, const std::string& parameter) {
    // A method without a parameter accepts only an event that gives no argument, or null.
    if (parameter.empty()) return is_empty(v);
    if (parameter == "bool") return std::holds_alternative<bool>(v);
    if (parameter == "int") return std::holds_alternative<int>(v);
    if (parameter == "float") return std::holds_alternative<float>(v) || std::holds_alternative<int>(v);
    if (parameter == "string") return std::holds_alternative<std::string>(v);
    return is_empty(v);  // an object or component parameter: a clip can only pass none
  }

  AnimationClip& clip_;
  LoadContext& ctx_;
  // The place in the document of each curve and event kept, by the same index as in the clip.
  std::vector<std::string> curve_pointers_;
  std::vector<std::string> event_pointers_;
};

// `bullet-train validate` recognises clip files by their "clip" key.
[[maybe_unused]] const bool kClipKindRegistered = [] {
  // Runs while the program's static objects are set up, so the kind is known without a call from
  // elsewhere. A document that also has an "objects" key is not claimed.
  register_content_kind({"animation clip",
                         [](const json& doc) { return doc.is_object() && doc.contains("clip") && !doc.contains("objects"); },
                         [](const json& doc, LoadContext& ctx) { read_clip(doc, ctx); }});
  return true;
}();

}  // namespace

bool is_plain_asset_name(std::string_view name) {
  // "walk" passes; an empty name, "../walk", "a/b" and ".walk" do not, nor does a name longer than
  // 128 characters.
  return !name.empty() && name.size() <= 128 && name.front() != '.' &&
         name.find_first_of("/\\") == std::string_view::npos;
}

ClipLoad find_clip_file(const std::filesystem::path& directory, std::string_view name) {
  if (!is_plain_asset_name(name)) return {nullptr, {"animation clip '" + std::string(name) + "' is not a plain file name"}};
  const auto file = directory / (std::string(name) + ".json");
  std::error_code ec;
  // A missing file gives neither a clip nor an error, so the caller can tell "not there" from
  // "faulty". With the error code a failed query does not throw and counts as missing.
  if (!std::filesystem::is_regular_file(file, ec)) return {};
  return load_clip_file(file);
}

std::shared_ptr<AnimationClip> read_clip(const json& doc, LoadContext& ctx) {
  // The context may already hold faults from earlier reading, so only an increase counts against
  // this clip.
  const std::size_t faults_before = ctx.errors().size();
  auto clip = std::make_shared<AnimationClip>();
  clip->file = ctx.file();
  if (!check_object(doc, ctx, {"clip", "length", "loop", "curves", "events"}, "an animation clip")) return nullptr;
  read_own_name(doc, "clip", ctx, clip->name);
  // Remembered apart from the value, so that an absent length can be told from a given one when it
  // is settled.
  const bool length_given = doc.contains("length");
  read_number(doc, "length", ctx, clip->length, 0, true);
  read_bool(doc, "loop", ctx, clip->loop);
  ClipReader r(*clip, ctx);
  read_section(doc, "curves", ctx, [&](const nlohmann::json& j) { r.curves(j); });
  read_section(doc, "events", ctx, [&](const nlohmann::json& j) { r.events(j); });
  // settle_length() needs a complete set of curves and events; with some dropped it could report a
  // wrong length on top of the real fault.
  if (ctx.errors().size() != faults_before) return nullptr;
  // Has to come before the sort below, which would break the pairing of events with their stored
  // pointers.
  r.settle_length(length_given);
  if (ctx.errors().size() != faults_before) return nullptr;
  // Events in time order; those at one time keep the file's order.
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  return clip;
}

ClipLoad parse_clip_text(std::string_view text, const std::string& file) {
  ClipLoad out;
  std::string error;
  auto doc = parse_content_json(text, error);
  if (!doc) {
    out.errors.push_back(file + ": invalid JSON: " + error);
    return out;
  }
  // A fresh context has no faults, so the result holds a clip only when its error list is empty.
  LoadContext ctx(file);
  out.clip = read_clip(*doc, ctx);
  out.errors = ctx.errors();
  return out;
}

ClipLoad load_clip_file(const std::filesystem::path& file) {
  std::string error;
  auto text = read_content_file(file, error);
  // A file that cannot be read is a fault here, with the reader's own message, unlike the missing
  // file in find_clip_file().
  if (!text) return {nullptr, {error}};
  return parse_clip_text(*text, file.string());
}

}  // namespace bt
