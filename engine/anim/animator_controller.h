#pragma once
// Animator controllers: the state machines that animators run, read from content files
// (content/controllers/<name>.json). A controller is immutable once read and shared by every
// animator that names it; each Animator keeps its own parameter values and state times.
//
//   {"controller": "Walker",
//    "parameters": [{"name": "Speed", "type": "float", "default": 0},
//                   {"name": "Jump", "type": "trigger"}],
//    "layers": [{"name": "Base Layer", "default_state": "Idle",
//                "states": [{"name": "Idle", "length": 2, "loop": true,
//                            "transitions": [{"to": "Walk", "duration": 0.2,
//                              "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.1}]}]},
//                           {"name": "Walk", "clip": "WalkCycle",
//                            "behaviours": [{"type": "FootstepTiming", "fields": {"step_at": 0.5}}]}],
//                "any_state_transitions": [{"to": "Jump", "conditions": [{"parameter": "Jump", "mode": "set"}]}]}],
//    "clips": [{"name": "Wave", "length": 1.5, "loop": false}]}
//
// Lengths are seconds of one pass at speed 1. Exit times and offsets are normalised state time
// (1 = one pass). A state that names a "clip" (content/clips/<name>.json) plays it and takes
// its length and looping from it. A transition's duration is normalised to its source state's length, or
// seconds with "fixed_duration": true. "clips" lists extra clips for the legacy Animation.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/clip_file.h"
#include "engine/core/class_info.h"

namespace bt {

class LoadContext;
struct BehaviourClass;

// Names an animator controller file in content ("controller": "Player").
struct AnimatorControllerTag;

enum class AnimatorParameterType { Bool, Int, Float, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  bool default_bool = false;
  int default_int = 0;
  float default_float = 0;
};

// Bool: True / False. Trigger: Set. Int and float: Greater, Less, Equals, NotEquals.
enum class ConditionMode { True, False, Set, Greater, Less, Equals, NotEquals };

struct AnimatorCondition {
  int parameter = -1;  // index into AnimatorController::parameters
  ConditionMode mode = ConditionMode::True;
  float threshold = 0;
};

struct AnimatorTransition {
  int destination = -1;  // state index in the layer
  std::vector<AnimatorCondition> conditions;
  bool has_exit_time = false;
  float exit_time = 1;        // normalised source time
  float duration = 0;         // normalised to the source state's length, or seconds
  bool fixed_duration = false;
  float offset = 0;           // normalised destination time it starts at
  bool can_transition_to_self = true;  // any-state transitions only
};

struct StateBehaviourSetup {
  const BehaviourClass* cls = nullptr;
  std::shared_ptr<const nlohmann::json> fields;  // applied to each animator's own instance
};

struct AnimatorState {
  std::string name;
  float length = 1;   // seconds of one pass
  bool loop = false;
  std::shared_ptr<const AnimationClip> clip;  // what it plays; null for a state without curves
  float speed = 1;
  std::vector<AnimatorTransition> transitions;
  std::vector<StateBehaviourSetup> behaviours;
};

struct AnimatorLayer {
  std::string name;
  int default_state = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> any_state_transitions;  // checked before the state's own
  int find_state(std::string_view name) const;  // -1 when absent
};

// A clip that the legacy Animation player can play by name.
struct AnimationClipInfo {
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
  std::shared_ptr<const AnimationClip> asset = nullptr;  // its curves and events, when it has any
  BT_RECORD(AnimationClipInfo)
};

struct AnimatorController {
  std::string name;
  std::string file;  // where it was read from, for messages
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;
  std::vector<AnimationClipInfo> clips;

  int find_parameter(std::string_view name) const;  // -1 when absent
  // A clip by name: the "clips" list first, then any layer's state of that name.
  std::optional<AnimationClipInfo> find_clip(std::string_view name) const;
};

// Finds the clip a state names. No clip and no fault: there is no such clip.
using ClipFinder = std::function<ClipLoad(std::string_view name)>;

// Reads a controller document; every fault goes to `ctx` as "file: /pointer: what". Returns
// null when there was any fault. A "controller" name that differs from the file's own name
// (its stem) is a fault, so that a name in a scene always finds its file. States' clips are
// found through `find_clip`; without one, a state naming a clip is a fault.
std::shared_ptr<AnimatorController> read_controller(const nlohmann::json& doc, LoadContext& ctx,
                                                    const ClipFinder& find_clip = {});

struct ControllerLoad {
  std::shared_ptr<const AnimatorController> controller;  // null when faulty
  std::vector<std::string> errors;                       // one line per fault
};
ControllerLoad load_controller_file(const std::filesystem::path& file, const ClipFinder& find_clip = {});
// For tests and tools: a document given as text, reported under `file`.
ControllerLoad parse_controller_text(std::string_view text, const std::string& file, const ClipFinder& find_clip = {});
// Finds clips in `directory` (<directory>/<name>.json).
ClipFinder clips_in(const std::filesystem::path& directory);
// Finds clips in the clips folder beside the controllers folder that holds `controller_file`
// (content/controllers/X.json finds content/clips/<name>.json), as `validate` does.
ClipFinder clips_beside(const std::filesystem::path& controller_file);

}  // namespace bt
