/*
 * Builds an AnimatorController from JSON, reporting each fault through a LoadContext at the place
 * in the document where it was found. A file goes through load_controller_file to
 * parse_controller_text and on to read_controller, which runs one Reader over the parameters, the
 * layers and then the clips. The Reader fills the controller in place and mostly carries on after
 * a fault, so one load can report several; read_controller then gives back null if any were added.
 * Names of states and parameters become list positions during reading, so what a name refers to
 * has to be in its list first. A static initialiser also registers controllers as a content kind
 * and an asset kind.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>

#include "engine/anim/content_reading.h"
#include "engine/anim/state_machine_behaviour.h"
#include "engine/core/content_file.h"
#include "engine/core/content_kinds.h"
#include "engine/core/reflection.h"

namespace bt {

// Linear search in list order, so the result is a position in `states` and the first of two equal
// names wins. The Reader treats -1 as a name that does not resolve.
int AnimatorLayer::find_state(std::string_view n) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

// Works like find_state; during loading it sees only the parameters read so far.
int AnimatorController::find_parameter(std::string_view n) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return static_cast<int>(i);
  return -1;
}

// The controller's own clip list is searched first, so an entry there hides a state of the same
// name. States match by state name, not by the name of the clip they play, and the length returned
// is that of one pass, without the state's speed.
std::optional<AnimationClipInfo> AnimatorController::find_clip(std::string_view n) const {
  for (const auto& c : clips)
    if (c.name == n) return c;
  for (const auto& layer : layers)
    for (const auto& s : layer.states)
      if (s.name == n) return AnimationClipInfo{s.name, s.length, s.loop, s.clip};
  return std::nullopt;
}

namespace {

using namespace anim_content;

// Gives the same words that parameter() accepts for "type", so an error message quotes what the
// author can write.
const char* type_name(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}

struct ModeName {
  const char* name;
  ConditionMode mode;
};
// The only mapping from the mode words of a file to ConditionMode. A new mode needs a row here, a
// place in mode_fits and modes_for, and a decision in condition() on whether it takes a threshold.
constexpr ModeName kModes[] = {{"true", ConditionMode::True},       {"false", ConditionMode::False},
                               {"set", ConditionMode::Set},         {"greater", ConditionMode::Greater},
                               {"less", ConditionMode::Less},       {"equals", ConditionMode::Equals},
                               {"not_equals", ConditionMode::NotEquals}};

// Int and Float share the default branch, which takes whatever is not a bool or trigger mode; a
// newly added mode would therefore be accepted for numbers unless it is excluded here.
bool mode_fits(ConditionMode m, AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Bool: return m == ConditionMode::True || m == ConditionMode::False;
    case AnimatorParameterType::Trigger: return m == ConditionMode::Set;
    default: return m != ConditionMode::True && m != ConditionMode::False && m != ConditionMode::Set;
  }
}

// Wording for the error raised when mode_fits refuses a mode, so the two must list the same modes
// for each type.
const char* modes_for(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Bool: return "true, false";
    case AnimatorParameterType::Trigger: return "set";
    default: return "greater, less, equals, not_equals";
  }
}

// Holds only references to the controller, the context and the clip finder, so all three must
// outlive it. One instance reads one controller, because the sets of names seen carry over from
// call to call; only the state names start afresh, once per layer.
class Reader {
 public:
  Reader(AnimatorController& c, LoadContext& ctx, const ClipFinder& find_clip)
      : c_(c), ctx_(ctx), find_clip_(find_clip) {}

  void parameters(const json& j) {
    if (!j.is_array()) return ctx_.error("expected a list of parameters, got " + json_type_name(j));
    for (std::size_t i = 0; i < j.size(); ++i) {
      // The scope object adds the index to the place errors are reported at and must stay alive
      // while the entry is read; as an unnamed temporary it would end before the next line.
      auto scope = ctx_.at(i);
      parameter(j[i]);
    }
  }

  void layers(const json& j) {
    if (!j.is_array()) return ctx_.error("expected a list of layers, got " + json_type_name(j));
    if (j.empty()) return ctx_.error("a controller needs at least one layer");
    for (std::size_t i = 0; i < j.size(); ++i) {
      auto scope = ctx_.at(i);
      layer(j[i]);
    }
  }

  void clips(const json& j) {
    if (!j.is_array()) return ctx_.error("expected a list of clips, got " + json_type_name(j));
    for (std::size_t i = 0; i < j.size(); ++i) {
      auto scope = ctx_.at(i);
      const json& e = j[i];
      if (!check_object(e, ctx_, {"name", "length", "loop"}, "a clip")) continue;
      AnimationClipInfo clip;
      // The name is inserted only if it could be read, so an entry without a usable name does not
      // also count as a repeat. A repeated clip is still appended, which does no harm because the
      // reported fault makes read_controller discard the controller.
      if (read_name(e, "name", ctx_, clip.name) && !clip_names_.insert(clip.name).second) {
        auto s = ctx_.at("name");
        ctx_.error("clip '" + clip.name + "' is listed twice");
      }
      read_number(e, "length", ctx_, clip.length, 0, true);
      read_bool(e, "loop", ctx_, clip.loop);
      c_.clips.push_back(std::move(clip));
    }
  }

 private:
  void parameter(const json& j) {
    if (!check_object(j, ctx_, {"name", "type", "default"}, "a parameter")) return;
    AnimatorParameter p;
    if (read_name(j, "name", ctx_, p.name) && !parameter_names_.insert(p.name).second) {
      auto s = ctx_.at("name");
      ctx_.error("parameter '" + p.name + "' is declared twice");
    }
    std::string type;
    // Set only once the type is a known one; otherwise the default is not read, since there is no
    // telling which kind of value it should be.
    bool typed = false;
    if (read_name(j, "type", ctx_, type)) {
      auto s = ctx_.at("type");
      typed = true;
      if (type == "bool") p.type = AnimatorParameterType::Bool;
      else if (type == "int") p.type = AnimatorParameterType::Int;
      else if (type == "float") p.type = AnimatorParameterType::Float;
      else if (type == "trigger") p.type = AnimatorParameterType::Trigger;
      else {
        typed = false;
        ctx_.error("'" + type + "' is not a parameter type; expected bool, int, float or trigger");
      }
    }
    if (typed && j.contains("default")) {
      auto s = ctx_.at("default");
      const json& d = j["default"];
      switch (p.type) {
        case AnimatorParameterType::Bool: FieldCodec<bool>::read(p.default_bool, d, ctx_); break;
        case AnimatorParameterType::Int: FieldCodec<int>::read(p.default_int, d, ctx_); break;
        case AnimatorParameterType::Float: FieldCodec<float>::read(p.default_float, d, ctx_); break;
        case AnimatorParameterType::Trigger: ctx_.error("a trigger has no default; it starts unset"); break;
      }
    }
    // Stored even after a fault, so conditions that name this parameter still find it and do not
    // add a misleading "no parameter named" error.
    c_.parameters.push_back(std::move(p));
  }

  // Reads in dependency order: names of all states, then each state in full, then the default
  // state and the any-state transitions, which both look states up by name.
  void layer(const json& j) {
    if (!check_object(j, ctx_, {"name", "default_state", "states", "any_state_transitions"}, "a layer")) return;
    AnimatorLayer L;
    if (read_name(j, "name", ctx_, L.name) && !layer_names_.insert(L.name).second) {
      auto s = ctx_.at("name");
      ctx_.error("layer '" + L.name + "' is declared twice");
    }
    // State names first: transitions may point at states listed after them.
    if (!j.contains("states")) {
      ctx_.error("missing \"states\"");
    } else {
      auto scope = ctx_.at("states");
      const json& states = j["states"];
      if (!states.is_array()) {
        ctx_.error("expected a list of states, got " + json_type_name(states));
      } else if (states.empty()) {
        ctx_.error("a layer needs at least one state");
      } else {
        // One slot is made per list entry, even a malformed one, which gets an empty name. That
        // keeps slot i matched to entry i for the second loop; faults in the entries are left for
        // state() to report there.
        for (std::size_t i = 0; i < states.size(); ++i) {
          AnimatorState s;
          if (states[i].is_object() && states[i].contains("name") && states[i]["name"].is_string())
            s.name = states[i]["name"].get<std::string>();
          L.states.push_back(std::move(s));
        }
        // State names must be unique within a layer only, so two layers may both have an "idle".
        state_names_.clear();
        for (std::size_t i = 0; i < states.size(); ++i) {
          auto s = ctx_.at(i);
          // The state is filled through a reference into L.states while L is also being searched,
          // so nothing called from here may add or remove states.
          state(states[i], L, L.states[i]);
        }
      }
    }
    if (j.contains("default_state")) {
      auto s = ctx_.at("default_state");
      const json& d = j["default_state"];
      // The name becomes a position: with states "idle" and "run", a default of "run" stores 1.
      // Without the key, the layer keeps its initial default_state.
      if (!d.is_string()) ctx_.error("expected a state name, got " + json_type_name(d));
      else if ((L.default_state = L.find_state(d.get<std::string>())) < 0)
        ctx_.error("no state named '" + d.get<std::string>() + "' in this layer");
    }
    if (j.contains("any_state_transitions")) {
      auto s = ctx_.at("any_state_transitions");
      transitions(j["any_state_transitions"], L, L.any_state_transitions, true);
    }
    // Moving the layer is fine after its transitions are resolved, because they hold positions and
    // not pointers to states.
    c_.layers.push_back(std::move(L));
  }

  // `s` already carries its name from the first pass in layer(), so an early return here still
  // leaves a slot that transitions can find. Reading the name again is what reports a missing or
  // repeated one.
  void state(const json& j, const AnimatorLayer& L, AnimatorState& s) {
    if (!check_object(j, ctx_, {"name", "clip", "length", "loop", "speed", "transitions", "behaviours"}, "a state"))
      return;
    if (read_name(j, "name", ctx_, s.name) && !state_names_.insert(s.name).second) {
      auto scope = ctx_.at("name");
      ctx_.error("state '" + s.name + "' is declared twice in this layer");
    }
    // Length and looping have a single source: the clip when there is one, the state's own keys
    // otherwise.
    if (j.contains("clip")) {
      state_clip(j, s);
    } else {
      read_number(j, "length", ctx_, s.length, 0, true);
      read_bool(j, "loop", ctx_, s.loop);
    }
    read_number(j, "speed", ctx_, s.speed, 0, false);
    if (j.contains("transitions")) {
      auto scope = ctx_.at("transitions");
      transitions(j["transitions"], L, s.transitions, false);
    }
    if (j.contains("behaviours")) {
      auto scope = ctx_.at("behaviours");
      behaviours(j["behaviours"], s);
    }
  }

  // Shared by a state's own transitions and the layer's any-state list; `any_state` decides
  // whether "can_transition_to_self" is an accepted key. Accepted entries keep their order from
  // the file.
  void transitions(const json& j, const AnimatorLayer& L, std::vector<AnimatorTransition>& out, bool any_state) {
    if (!j.is_array()) return ctx_.error("expected a list of transitions, got " + json_type_name(j));
    for (std::size_t i = 0; i < j.size(); ++i) {
      auto scope = ctx_.at(i);
      AnimatorTransition t;
      if (transition(j[i], L, t, any_state)) out.push_back(std::move(t));
    }
  }

  // Returns false only when check_object refuses the entry. Other faults are reported and the
  // transition is still kept, possibly with a destination of -1, which is acceptable only because
  // read_controller gives no controller back after a fault.
  bool transition(const json& j, const AnimatorLayer& L, AnimatorTransition& t, bool any_state) {
    bool is_object =
        any_state ? check_object(j, ctx_,
                                 {"to", "conditions", "has_exit_time", "exit_time", "duration", "fixed_duration",
                                  "offset", "can_transition_to_self"},
                                 "an any-state transition")
                  : check_object(j, ctx_,
                                 {"to", "conditions", "has_exit_time", "exit_time", "duration", "fixed_duration",
                                  "offset"},
                                 "a transition");
    if (!is_object) return false;
    std::string to;
    if (read_name(j, "to", ctx_, to) && (t.destination = L.find_state(to)) < 0) {
      auto s = ctx_.at("to");
      ctx_.error("no state named '" + to + "' in this layer");
    }
    read_bool(j, "has_exit_time", ctx_, t.has_exit_time);
    read_number(j, "exit_time", ctx_, t.exit_time, 0, false);
    read_number(j, "duration", ctx_, t.duration, 0, false);
    read_bool(j, "fixed_duration", ctx_, t.fixed_duration);
    read_number(j, "offset", ctx_, t.offset, 0, false);
    if (any_state) read_bool(j, "can_transition_to_self", ctx_, t.can_transition_to_self);
    if (j.contains("conditions")) {
      auto scope = ctx_.at("conditions");
      const json& cs = j["conditions"];
      if (!cs.is_array()) {
        ctx_.error("expected a list of conditions, got " + json_type_name(cs));
      } else {
        for (std::size_t i = 0; i < cs.size(); ++i) {
          auto s = ctx_.at(i);
          AnimatorCondition c;
          if (condition(cs[i], c)) t.conditions.push_back(c);
        }
      }
    }
    // Counts the conditions written in the file, not those accepted. A lone condition with a
    // misspelt mode leaves t.conditions empty, yet this is true, so the author gets the one error
    // about the mode and not a second about missing conditions.
    bool has_conditions = j.contains("conditions") && j["conditions"].is_array() && !j["conditions"].empty();
    if (!t.has_exit_time && !has_conditions)
      ctx_.error("a transition without exit time needs at least one condition, or it would never wait");
    return true;
  }

  // Resolves the parameter first, since its type decides which modes are allowed, and the mode in
  // turn decides whether a threshold is required or forbidden.
  bool condition(const json& j, AnimatorCondition& c) {
    if (!check_object(j, ctx_, {"parameter", "mode", "threshold"}, "a condition")) return false;
    std::string name, mode;
    bool ok = true;
    if (read_name(j, "parameter", ctx_, name) && (c.parameter = c_.find_parameter(name)) < 0) {
      auto s = ctx_.at("parameter");
      ctx_.error("no parameter named '" + name + "'");
      ok = false;
    }
    if (read_name(j, "mode", ctx_, mode)) {
      auto s = ctx_.at("mode");
      auto it = std::find_if(std::begin(kModes), std::end(kModes), [&](const ModeName& m) { return mode == m.name; });
      if (it == std::end(kModes)) {
        ctx_.error("'" + mode + "' is not a condition mode; expected true, false, set, greater, less, equals or not_equals");
        ok = false;
      } else {
        c.mode = it->mode;
        // An unresolved parameter is -1 and must not be used as an index; its fault is already
        // reported, and there is no type to check the mode against.
        if (c.parameter >= 0) {
          AnimatorParameterType t = c_.parameters[c.parameter].type;
          if (!mode_fits(c.mode, t)) {
            ctx_.error("mode '" + mode + "' does not fit " + type_name(t) + " parameter '" + name +
                       "'; expected " + modes_for(t));
            ok = false;
          }
        }
      }
    } else {
      ok = false;
    }
    // The threshold is looked at only once the mode is known and fits. So "greater" without a
    // threshold is a fault, and so is "true" with one. These faults leave `ok` true, so the
    // condition is kept while the recorded error still fails the load.
    if (ok) {
      bool numeric = c.mode != ConditionMode::True && c.mode != ConditionMode::False && c.mode != ConditionMode::Set;
      if (numeric && !j.contains("threshold")) {
        ctx_.error("missing \"threshold\" for mode '" + mode + "'");
      } else if (!numeric && j.contains("threshold")) {
        auto s = ctx_.at("threshold");
        ctx_.error("mode '" + mode + "' takes no threshold");
      } else if (numeric) {
        auto s = ctx_.at("threshold");
        FieldCodec<float>::read(c.threshold, j["threshold"], ctx_);
      }
    }
    return ok;
  }

  void behaviours(const json& j, AnimatorState& s) {
    if (!j.is_array()) return ctx_.error("expected a list of state behaviours, got " + json_type_name(j));
    for (std::size_t i = 0; i < j.size(); ++i) {
      auto scope = ctx_.at(i);
      const json& e = j[i];
      if (!check_object(e, ctx_, {"type", "fields"}, "a state behaviour")) continue;
      std::string type;
      if (!read_name(e, "type", ctx_, type)) continue;
      // A behaviour type must be registered before a controller using it is read, or the lookup
      // reports it as unknown.
      const BehaviourClass* cls = BehaviourRegistry::instance().find(type);
      if (!cls) {
        auto t = ctx_.at("type");
        ctx_.error("unknown state behaviour '" + type + "'");
        continue;
      }
      // Left-out fields become an empty object, so the check below always has a document to read.
      auto fields = std::make_shared<json>(e.contains("fields") ? e["fields"] : json::object());
      {
        // Read into a throwaway instance: the same checks every animator's copy will pass.
        auto f = ctx_.at("fields");
        auto probe = cls->create();
        detail::read_record(cls->record_of(probe.get()), cls->fields, *fields, ctx_);
        ctx_.run_deferred();  // while the probe lives; state behaviours cannot point into a scene
      }
      // The state keeps the class and the JSON rather than the probe, which is gone by now. The
      // move has to come after the probe has read from `fields`.
      s.behaviours.push_back({cls, std::move(fields)});
    }
  }

  // A state's clip gives it its length and looping; saying them again could only disagree.
  void state_clip(const json& j, AnimatorState& s) {
    std::string name;
    if (!read_name(j, "clip", ctx_, name)) return;
    for (const char* key : {"length", "loop"})
      if (j.contains(key)) {
        auto scope = ctx_.at(key);
        ctx_.error(std::string("a state that plays a clip takes its ") + key + " from clip '" + name + "'");
      }
    auto scope = ctx_.at("clip");
    // An empty finder counts as finding nothing, so a state with a clip then ends in the "points
    // nowhere" error instead of a call through an empty function.
    ClipLoad found = find_clip_ ? find_clip_(name) : ClipLoad{};
    if (!found.clip) {
      // Tells a clip that was not found, which comes with no errors, from one that was found but
      // failed to load; for the latter only the first of its errors is quoted.
      if (found.errors.empty()) ctx_.error("clip '" + name + "' points nowhere");
      else ctx_.error("clip '" + name + "' cannot be used: " + found.errors.front());
      return;
    }
    // Length and looping are copied into the state, so readers of AnimatorState need not care
    // whether it plays a clip.
    s.clip = found.clip;
    s.length = found.clip->length;
    s.loop = found.clip->loop;
  }

  AnimatorController& c_;
  LoadContext& ctx_;
  // Names seen so far, so that each repeat is one fault and costs no search.
  std::set<std::string, std::less<>> clip_names_, parameter_names_, layer_names_, state_names_;
  // A reference, not a copy: a finder passed as a temporary lasts until the end of the
  // read_controller call, and the Reader must not be kept beyond that.
  const ClipFinder& find_clip_;
};

// `bullet-train validate` recognises controller files by their "controller" key.
[[maybe_unused]] const bool kRegistered = [] {
  // Runs during static initialisation, for its side effects alone; the bool exists only to give
  // the lambda something to initialise. With a known content root, clips come from its "clips"
  // directory; otherwise the place is worked out from the controller file's own path.
  register_content_kind({"animator controller",
                         [](const json& doc) { return doc.is_object() && doc.contains("controller"); },
                         [](const json& doc, LoadContext& ctx) {
                           read_controller(doc, ctx,
                                           ctx.content_root.empty() ? clips_beside(ctx.file())
                                                                    : clips_in(ctx.content_root / "clips"));
                         }});
  // Supplies the names of the controllers that exist under a content root, taken from the JSON
  // files in its "controllers" directory.
  register_asset_kind(asset_kind_id<AnimatorControllerTag>(), {"animator controller", [](const std::filesystem::path& root) {
                        return json_file_names(root / "controllers");
                      }});
  return true;
}();

}  // namespace

// Goes up two levels and into "clips": /game/controllers/hero.json gives /game/clips. The path is
// made absolute first because a bare "hero.json" has no parent to climb to. If that fails, the
// path is used as given, with no exception for the failed lookup.
ClipFinder clips_beside(const std::filesystem::path& controller_file) {
  std::error_code ec;
  const auto file = std::filesystem::absolute(controller_file, ec);
  return clips_in((ec ? controller_file : file).parent_path().parent_path() / "clips");
}

// The directory is captured by value, since the finder is used after this call returns and the
// argument may be gone. Nothing is cached here: each lookup calls find_clip_file again.
ClipFinder clips_in(const std::filesystem::path& directory) {
  return [directory](std::string_view name) { return find_clip_file(directory, name); };
}

std::shared_ptr<AnimatorController> read_controller(const json& doc, LoadContext& ctx, const ClipFinder& find_clip) {
  // The context may arrive with faults from earlier reading, so success is judged by growth. With
  // 2 errors before and 2 after, the controller is returned; with 3 after, the result is null.
  const std::size_t faults_before = ctx.errors().size();
  auto c = std::make_shared<AnimatorController>();
  c->file = ctx.file();
  if (!check_object(doc, ctx, {"controller", "parameters", "layers", "clips"}, "an animator controller"))
    return nullptr;
  read_own_name(doc, "controller", ctx, c->name);
  Reader r(*c, ctx, find_clip);
  // Parameters before layers: conditions name them.
  read_section(doc, "parameters", ctx, [&](const nlohmann::json& j) { r.parameters(j); });
  // Layers are the one section whose absence is reported here, as a controller needs at least one.
  if (!doc.contains("layers")) ctx.error("missing \"layers\"");
  read_section(doc, "layers", ctx, [&](const nlohmann::json& j) { r.layers(j); });
  // The order of this section is free: states get their clips through the finder, not from this
  // list.
  read_section(doc, "clips", ctx, [&](const nlohmann::json& j) { r.clips(j); });
  if (ctx.errors().size() != faults_before) return nullptr;
  return c;
}

// The context is new, so a controller that comes back non-null goes with an empty error list.
// Invalid JSON ends early with a single error that starts with `file`, which also names the source
// in the context.
ControllerLoad parse_controller_text(std::string_view text, const std::string& file, const ClipFinder& find_clip) {
  ControllerLoad out;
  std::string error;
  auto doc = parse_content_json(text, error);
  if (!doc) {
    out.errors.push_back(file + ": invalid JSON: " + error);
    return out;
  }
  LoadContext ctx(file);
  out.controller = read_controller(*doc, ctx, find_clip);
  out.errors = ctx.errors();
  return out;
}

// A file that cannot be read gives a null controller and that one error; otherwise the path
// becomes the name used in later messages.
ControllerLoad load_controller_file(const std::filesystem::path& file, const ClipFinder& find_clip) {
  std::string error;
  auto text = read_content_file(file, error);
  if (!text) return {nullptr, {error}};
  return parse_controller_text(*text, file.string(), find_clip);
}

}  // namespace bt
