#pragma once
// The Animator component: runs an animator controller on its object. It keeps the values of
// the controller's parameters and, per layer, the current state, its normalised time and any
// transition in progress; the AnimatorSystem advances it once per frame (frame step 8).
//
// Engine conventions it keeps:
//  - play() and cross_fade() take effect at the animator's next update (this frame's step 8
//    when called earlier in the frame); until then the state reads as before.
//  - Normalised time is 1 per pass of the state and keeps growing while the state plays
//    (2.5 = halfway through the third pass); a non-looping state holds its last pose.
//  - A state entered during an update starts at its offset; its time runs from the next update.
//  - A transition enters its destination when it starts (entered hook) and leaves its source
//    when it ends (exited hook); during it both states get update hooks. A transition in
//    progress is not interrupted by others, only by play() or cross_fade().
//  - Triggers stay set until a transition that tests them fires, or reset_trigger().
//  - Disabling the animator (or its object) resets it to the default states and parameter
//    defaults when it is enabled again, unless keep_state_on_disable.
//  - A parameter or state name the controller lacks is skipped quietly.
//  - A state that plays a clip poses the object after every update, at the state's time; during
//    a transition the destination's pose is blended in by the transition's progress. Its events
//    fire in the update whose step passes their time (once per pass of a looping state), those
//    at the state's start offset when it is entered, for the source and destination alike.

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/clip_playback.h"
#include "engine/anim/state_machine_behaviour.h"
#include "engine/core/assets.h"
#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {

class AnimatorSystem;

// A state as it plays on one animator layer.
struct AnimatorStateInfo {
  std::string name;           // empty: no state (no controller, or no transition for next_state_info)
  float length = 0;           // seconds of one pass at speed 1
  float normalized_time = 0;  // passes so far, fraction included
  float speed = 1;            // the state's own speed
  bool loop = false;
  bool is_name(std::string_view n) const { return !name.empty() && name == n; }
};

class Animator : public Component {
  BT_COMPONENT(Animator, Component)
 public:
  // "Give this time when you mean: leave the state's time as it is."
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  Asset<AnimatorControllerTag> controller;  // content/controllers/<name>.json
  bool apply_root_motion = false;
  float speed = 1;  // multiplies game time for every layer
  bool keep_state_on_disable = false;

  // ---- Controller ---------------------------------------------------------------------
  // Runs `c` from its default states, with fresh parameters and state behaviours.
  void set_controller(std::shared_ptr<const AnimatorController> c);
  // The controller in use, found through the AnimatorSystem by `controller`; null without one.
  const AnimatorController* runtime_controller() const;

  // ---- Parameters -----------------------------------------------------------------------
  void set_bool(const std::string& name, bool value);
  void set_integer(const std::string& name, int value);
  void set_float(const std::string& name, float value);
  void set_trigger(const std::string& name);
  void reset_trigger(const std::string& name);
  bool get_bool(std::string_view name) const;  // a trigger reads true while set
  int get_integer(std::string_view name) const;
  float get_float(std::string_view name) const;
  bool has_parameter(std::string_view name) const;

  // ---- States ------------------------------------------------------------------------------
  // Switches to `state` at once. With kKeepTime, a state that is already playing goes on as it
  // is; otherwise it starts at `normalized_time`.
  void play(const std::string& state);
  void play(const std::string& state, int layer, float normalized_time = kKeepTime);
  // Blends into `state` over `normalized_duration` passes of the current state.
  void cross_fade(const std::string& state, float normalized_duration, int layer = 0,
                  float normalized_offset = kKeepTime);
  // The same over `seconds` of animator time.
  void cross_fade_in_fixed_time(const std::string& state, float seconds, int layer = 0,
                                float normalized_offset = kKeepTime);

  AnimatorStateInfo current_state_info(int layer = 0) const;
  AnimatorStateInfo next_state_info(int layer = 0) const;  // the destination during a transition
  const std::string& current_state_name(int layer = 0) const;  // "" without a controller
  float normalized_time(int layer = 0) const;
  bool is_in_transition(int layer = 0) const;
  int layer_count() const;
  int layer_index(std::string_view layer_name) const;  // -1 when absent

  // This animator's own instances of the behaviours attached to a state.
  std::vector<StateMachineBehaviour*> behaviours(std::string_view state, int layer = 0) const;
  template <class B>
  B* get_behaviour(std::string_view state, int layer = 0) const {
    for (StateMachineBehaviour* b : behaviours(state, layer))
      if (B* t = dynamic_cast<B*>(b)) return t;
    return nullptr;
  }

  // Advances every layer by `dt` seconds of game time (times `speed`), running transitions and
  // state hooks. The AnimatorSystem calls it each frame for enabled animators.
  void advance(float dt);

  void awake() override;
  void on_enable() override;
  void on_disable() override;

  // At load: the clips of the controller's states fit this object.
  void check_content(LoadContext& ctx) const;

 private:
  struct ParamValue {
    bool b = false;
    int i = 0;
    float f = 0;
  };
  struct Request {
    int state = -1;
    bool fade = false;
    bool fixed = false;
    float duration = 0;
    float offset = kKeepTime;
  };
  struct LayerRun {
    int current = -1;
    double time = 0;  // normalised
    bool entered = false;
    bool in_transition = false;
    int next = -1;
    double next_time = 0;
    float elapsed = 0;   // seconds into the transition
    float duration = 0;  // seconds
    bool has_request = false;
    Request request;
  };
  using BehaviourList = std::vector<std::unique_ptr<StateMachineBehaviour>>;
  // A stretch of one state's normalised time that this update played, for its clip's events.
  struct ClipStep {
    int layer = 0;
    int state = 0;
    double from = 0, to = 0;
    bool from_inclusive = false;  // the state was entered at `from`
  };
  struct LayerPose {
    ClipPlayback current, next;
  };

  void ensure_bound() const;
  void bind(std::shared_ptr<const AnimatorController> c);
  void reset_runtime();
  int parameter_of(std::string_view name, AnimatorParameterType type) const;
  void request(const std::string& state, int layer, Request r, const char* verb);
  AnimatorStateInfo info(int layer, int state, double time) const;
  bool advance_layer(int layer, float dt);
  // Hooks; each returns false when the hook rebound or reset the animator, so the caller stops.
  bool enter(int layer, int state, double time);
  bool exit(int layer, int state, double time);
  bool update_hooks(int layer, int state, double time);
  bool apply_request(int layer, bool& fresh_current, bool& fresh_next);
  bool start_transition(int layer, int destination, float seconds, float offset, bool& fresh_current,
                        bool& fresh_next);
  bool finish_transition(int layer);
  const AnimatorTransition* find_transition(int layer, double prev, double now) const;
  bool conditions_hold(const AnimatorTransition& t) const;
  void consume_triggers(const AnimatorTransition& t);
  void played(int layer, int state, double from, double to, bool from_inclusive);
  void pose_and_fire_events();

  friend class AnimatorSystem;
  AnimatorSystem* system_ = nullptr;  // registered with
  mutable bool bind_tried_ = false;
  bool reset_on_enable_ = false;
  unsigned generation_ = 0;  // changes on every rebind or reset
  std::shared_ptr<const AnimatorController> ctrl_;
  std::vector<ParamValue> params_;
  std::vector<LayerRun> layers_;
  std::vector<std::vector<BehaviourList>> behaviours_;  // [layer][state]
  std::vector<std::vector<BehaviourList>> retired_;     // of an earlier controller, freed next advance
  bool plays_clips_ = false;  // some state of the controller has a clip
  std::vector<ClipStep> steps_;
  std::vector<LayerPose> poses_;
};

}  // namespace bt
