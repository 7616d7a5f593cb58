/*
 * Runs a controller's layers as state machines, with cross-fades, parameters, state hooks and
 * clips. Requests and parameter changes are only stored; advance() acts on them, moving every
 * layer first and then posing the object and firing clip events. State times are counted in passes
 * of the state, so 1.5 is halfway through the second pass. Hooks and events may call back into the
 * animator, even to swap its controller. Each rebuild therefore changes generation_, and code that
 * has called out compares it before touching the layers again.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <sstream>

#include "engine/anim/animator_system.h"
#include "engine/anim/clip_checks.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace bt {

BT_REGISTER_COMPONENT(Animator)

void Animator::reflect(ClassBuilder<Animator>& c) {
  c.field("controller", &Animator::controller)
      .field("apply_root_motion", &Animator::apply_root_motion)
      .field("speed", &Animator::speed)
      .field("keep_state_on_disable", &Animator::keep_state_on_disable)
      .method("set_trigger", &Animator::set_trigger)
      .method("reset_trigger", &Animator::reset_trigger)
      .method("play", static_cast<void (Animator::*)(const std::string&)>(&Animator::play))
      .check(&Animator::check_content);
}

void Animator::check_content(LoadContext& ctx) const {
  if (controller.empty()) return;
  ClipLookup lookup(object(), ctx);
  if (!lookup.get()) return;
  auto found = lookup.get()->find_controller(controller.name);
  auto fields = ctx.at("fields");
  auto at_controller = ctx.at("controller");
  if (!found) {
    // A controller that is not there at all is the asset check's to report.
    if (const std::string fault = lookup.first_fault(); !fault.empty() && fault.find("cannot be read") == std::string::npos)
      ctx.error("controller '" + controller.name + "' cannot be used: " + fault);
    return;
  }
  std::vector<const AnimationClip*> seen;
  for (const AnimatorLayer& layer : found->layers)
    for (const AnimatorState& state : layer.states) {
      // A clip shared by several states is checked, and its faults reported, once.
      if (!state.clip || std::find(seen.begin(), seen.end(), state.clip.get()) != seen.end()) continue;
      seen.push_back(state.clip.get());
      check_clip_fits(*state.clip, object(), ctx);
    }
}

namespace {
// Below this a transition is a switch: nothing would be seen of the blend.
constexpr float kInstant = 1e-5f;
// Only negative infinity means "keep the time"; an ordinary negative offset is still taken as an
// offset.
bool keeps_time(float t) { return std::isinf(t) && t < 0; }
}  // namespace

// ---- Binding -----------------------------------------------------------------------------

void Animator::awake() {
  if (auto* sys = world().system<AnimatorSystem>()) sys->add(*this);
  // Tried here already; if no system exists yet, any later call that needs the controller tries
  // again.
  ensure_bound();
}

void Animator::on_enable() {
  // The reset waits for the next enable, so parameters and states can still be read as they were
  // while the animator is disabled. The first enable finds the flag unset unless a disable came
  // before it.
  if (reset_on_enable_) {
    reset_on_enable_ = false;
    reset_runtime();
  }
}

void Animator::on_disable() {
  if (!keep_state_on_disable) reset_on_enable_ = true;
}

void Animator::ensure_bound() const {
  // An empty controller name does not count as a try, so a name filled in later is still picked
  // up.
  if (bind_tried_ || controller.empty()) return;
  AnimatorSystem* sys = system_ ? system_ : world().system<AnimatorSystem>();
  if (!sys) return;  // tried again once a system is there
  // Set before the look-up, so a controller that cannot be found is not searched for on every
  // call.
  bind_tried_ = true;
  // Binding fills caches only; what the animator is does not change.
  const_cast<Animator*>(this)->bind(sys->find_controller(controller.name));
}

void Animator::set_controller(std::shared_ptr<const AnimatorController> c) {
  // Marks the binding as settled, or ensure_bound() would replace this controller with the one
  // named in the field. Passing null leaves the animator with no controller.
  bind_tried_ = true;
  bind(std::move(c));
}

const AnimatorController* Animator::runtime_controller() const {
  ensure_bound();
  return ctrl_.get();
}

// Replaces the controller and everything sized by it. poses_ and behaviours_ are indexed by the
// same layer and state numbers as the controller, so they are rebuilt together, and the final
// reset_runtime() does the same for parameters and layers.
void Animator::bind(std::shared_ptr<const AnimatorController> c) {
  ctrl_ = std::move(c);
  // A state hook may be what rebinds us: its object must outlive its own call.
  for (auto& layer : behaviours_) retired_.push_back(std::move(layer));
  behaviours_.clear();
  plays_clips_ = false;
  poses_.clear();
  if (ctrl_) {
    for (const AnimatorLayer& layer : ctrl_->layers)
      for (const AnimatorState& state : layer.states) plays_clips_ = plays_clips_ || state.clip != nullptr;
    poses_.resize(ctrl_->layers.size());
    behaviours_.resize(ctrl_->layers.size());
    for (std::size_t l = 0; l < ctrl_->layers.size(); ++l) {
      const auto& states = ctrl_->layers[l].states;
      behaviours_[l].resize(states.size());
      for (std::size_t s = 0; s < states.size(); ++s) {
        for (const StateBehaviourSetup& setup : states[s].behaviours) {
          auto b = setup.cls->create();
          // The controller was checked when read, so this cannot fault.
          LoadContext ctx(ctrl_->file);
          // Each animator gets its own behaviour objects, filled from the fields stored in the
          // shared controller.
          detail::read_record(setup.cls->record_of(b.get()), setup.cls->fields, *setup.fields, ctx);
          ctx.run_deferred();
          behaviours_[l][s].push_back(std::move(b));
        }
      }
    }
  }
  reset_runtime();
}

void Animator::reset_runtime() {
  // Tells every loop that is in the middle of a hook or event that its layer references are no
  // longer valid. It changes even when the same controller stays bound.
  ++generation_;
  params_.clear();
  layers_.clear();
  if (!ctrl_) return;
  for (const AnimatorParameter& p : ctrl_->parameters) {
    ParamValue v;
    // Only Bool parameters take the default; a trigger starts unset.
    v.b = p.type == AnimatorParameterType::Bool && p.default_bool;
    v.i = p.default_int;
    v.f = p.default_float;
    params_.push_back(v);
  }
  for (const AnimatorLayer& l : ctrl_->layers) {
    LayerRun run;
    // Only the state number is set here. Its enter hooks run in the next advance(), which lets a
    // request made before then replace it.
    run.current = l.default_state;
    layers_.push_back(run);
  }
}

// ---- Parameters ---------------------------------------------------------------------------

int Animator::parameter_of(std::string_view n, AnimatorParameterType type) const {
  ensure_bound();
  if (!ctrl_) return -1;
  int i = ctrl_->find_parameter(n);
  // A name that exists with another type also gives -1, so the setters ignore it and the getters
  // return false or zero.
  return i >= 0 && ctrl_->parameters[i].type == type ? i : -1;
}

void Animator::set_bool(const std::string& n, bool value) {
  if (int i = parameter_of(n, AnimatorParameterType::Bool); i >= 0) params_[i].b = value;
}
void Animator::set_integer(const std::string& n, int value) {
  if (int i = parameter_of(n, AnimatorParameterType::Int); i >= 0) params_[i].i = value;
}
void Animator::set_float(const std::string& n, float value) {
  if (int i = parameter_of(n, AnimatorParameterType::Float); i >= 0) params_[i].f = value;
}
void Animator::set_trigger(const std::string& n) {
  if (int i = parameter_of(n, AnimatorParameterType::Trigger); i >= 0) params_[i].b = true;
}
void Animator::reset_trigger(const std::string& n) {
  if (int i = parameter_of(n, AnimatorParameterType::Trigger); i >= 0) params_[i].b = false;
}

bool Animator::get_bool(std::string_view n) const {
  int i = parameter_of(n, AnimatorParameterType::Bool);
  // A trigger can be read as a bool: true from the time it is set until it is reset or a
  // transition uses it up.
  if (i < 0) i = parameter_of(n, AnimatorParameterType::Trigger);
  return i >= 0 && params_[i].b;
}
int Animator::get_integer(std::string_view n) const {
  int i = parameter_of(n, AnimatorParameterType::Int);
  return i >= 0 ? params_[i].i : 0;
}
float Animator::get_float(std::string_view n) const {
  int i = parameter_of(n, AnimatorParameterType::Float);
  return i >= 0 ? params_[i].f : 0.0f;
}
bool Animator::has_parameter(std::string_view n) const {
  ensure_bound();
  return ctrl_ && ctrl_->find_parameter(n) >= 0;
}

// ---- State requests -----------------------------------------------------------------------

void Animator::play(const std::string& state) { play(state, 0, kKeepTime); }

void Animator::play(const std::string& state, int layer, float normalized_time) {
  request(state, layer, Request{-1, false, false, 0, normalized_time}, "plays");
}

void Animator::cross_fade(const std::string& state, float normalized_duration, int layer, float normalized_offset) {
  // The duration is a fraction of the current state's length, worked out when the request is
  // applied: 0.25 in a state of 2 s fades over 0.5 s.
  request(state, layer, Request{-1, true, false, normalized_duration, normalized_offset}, "cross-fades to");
}

void Animator::cross_fade_in_fixed_time(const std::string& state, float seconds, int layer, float normalized_offset) {
  request(state, layer, Request{-1, true, true, seconds, normalized_offset}, "cross-fades to");
}

// Stores the request for the layer's next step and runs no hook now. A layer has room for one, so
// a later request replaces an earlier one. An unknown state or a layer out of range is ignored,
// and an earlier request then stays.
void Animator::request(const std::string& state, int layer, Request r, const char* verb) {
  ensure_bound();
  if (!ctrl_ || layer < 0 || layer >= static_cast<int>(layers_.size())) return;
  // Fills in the -1 the callers put there as a placeholder.
  r.state = ctrl_->layers[layer].find_state(state);
  if (r.state < 0) return;
  layers_[layer].request = r;
  layers_[layer].has_request = true;
  if (system_ && system_->trace_requests) {
    std::ostringstream text;
    text << name() << " " << verb << " " << state;
    if (r.fade) text << " over " << r.duration << (r.fixed ? " s" : " of its state");
    world().trace().record("anim", text.str(),
                           {{"state", state}, {"layer", layer}, {"duration", r.fade ? r.duration : 0.0f}});
  }
}

// ---- Reading states -----------------------------------------------------------------------

AnimatorStateInfo Animator::info(int layer, int state, double time) const {
  const AnimatorState& s = ctrl_->layers[layer].states[state];
  // The time is passed on unwrapped, so a looping state reports values above 1.
  return {s.name, s.length, static_cast<float>(time), s.speed, s.loop};
}

AnimatorStateInfo Animator::current_state_info(int layer) const {
  ensure_bound();
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  return info(layer, layers_[layer].current, layers_[layer].time);
}

AnimatorStateInfo Animator::next_state_info(int layer) const {
  ensure_bound();
  if (layer < 0 || layer >= static_cast<int>(layers_.size()) || !layers_[layer].in_transition) return {};
  return info(layer, layers_[layer].next, layers_[layer].next_time);
}

const std::string& Animator::current_state_name(int layer) const {
  // The function returns a reference, so the empty answer needs an object that outlives the call.
  static const std::string kNone;
  ensure_bound();
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return kNone;
  return ctrl_->layers[layer].states[layers_[layer].current].name;
}

float Animator::normalized_time(int layer) const {
  ensure_bound();
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
  return static_cast<float>(layers_[layer].time);
}

bool Animator::is_in_transition(int layer) const {
  ensure_bound();
  return layer >= 0 && layer < static_cast<int>(layers_.size()) && layers_[layer].in_transition;
}

int Animator::layer_count() const {
  ensure_bound();
  return static_cast<int>(layers_.size());
}

int Animator::layer_index(std::string_view layer_name) const {
  ensure_bound();
  if (!ctrl_) return -1;
  for (std::size_t i = 0; i < ctrl_->layers.size(); ++i)
    if (ctrl_->layers[i].name == layer_name) return static_cast<int>(i);
  return -1;
}

std::vector<StateMachineBehaviour*> Animator::behaviours(std::string_view state, int layer) const {
  ensure_bound();
  std::vector<StateMachineBehaviour*> out;
  if (!ctrl_ || layer < 0 || layer >= static_cast<int>(behaviours_.size())) return out;
  int s = ctrl_->layers[layer].find_state(state);
  if (s < 0) return out;
  // The animator keeps ownership. After a rebind these pointers last only until the next advance()
  // clears retired_.
  for (const auto& b : behaviours_[layer][s]) out.push_back(b.get());
  return out;
}

// ---- Advancing --------------------------------------------------------------------------------

void Animator::advance(float dt) {
  // Frees the behaviours that an earlier bind() set aside.
  retired_.clear();
  ensure_bound();
  if (!ctrl_) return;
  auto keep = ctrl_;  // a hook may swap the controller; this one must outlive the loop
  const unsigned generation = generation_;
  // A negative speed counts as 0, so the animator stands still and does not run backwards.
  const float step = dt * std::max(0.0f, speed);
  steps_.clear();
  for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
    // On a rebuild the rest of the step is dropped, poses and events included; the new layers
    // start with the next advance().
    if (!advance_layer(l, step) || generation != generation_) return;
    if (!is_active_and_enabled()) return;  // a hook switched the animator off
  }
  // Left until every layer has moved, so an event's method sees all layers in their state for this
  // frame.
  if (plays_clips_) pose_and_fire_events();
}

void Animator::played(int l, int state, double from, double to, bool from_inclusive) {
  // Notes the span a state covered, in passes. States without a clip have no events to fire and
  // are left out.
  if (plays_clips_ && ctrl_->layers[l].states[state].clip) steps_.push_back({l, state, from, to, from_inclusive});
}

void Animator::pose_and_fire_events() {
  for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
    const LayerRun& L = layers_[l];
    const AnimatorLayer& layer = ctrl_->layers[l];
    LayerPose& pose = poses_[l];
    const AnimatorState& current = layer.states[L.current];
    if (current.clip) {
      pose.current.bind(object(), current.clip);
      // Passes become seconds of the clip: 1.25 passes of a 2 s clip is 2.5 s.
      pose.current.apply(L.time * current.clip->length);
    }
    if (L.in_transition && layer.states[L.next].clip) {
      const AnimatorState& next = layer.states[L.next];
      pose.next.bind(object(), next.clip);
      // Applied on top of the current state's pose with the share of the fade that has passed: 0.1
      // s of 0.4 s gives a weight of 0.25.
      pose.next.apply(L.next_time * next.clip->length, L.duration > 0 ? L.elapsed / L.duration : 1.0f);
    }
  }
  const unsigned generation = generation_;
  auto still_playing = [&] { return generation == generation_ && is_active_and_enabled(); };
  // A copy: an event's method may play or reset this animator.
  const std::vector<ClipStep> steps = std::move(steps_);
  // A moved-from vector is only promised to be valid, so it is emptied explicitly.
  steps_.clear();
  // An event may swap the controller while `clip` still refers into the old one.
  auto keep = ctrl_;
  for (const ClipStep& step : steps) {
    const AnimationClip& clip = *keep->layers[step.layer].states[step.state].clip;
    fire_clip_events(object(), clip, step.from * clip.length, step.to * clip.length, step.from_inclusive, still_playing);
    // Spans noted for later layers are dropped too once an event resets or disables the animator.
    if (!still_playing()) return;
  }
}

// Moves one layer on by a step. False means a hook rebuilt the animator: layers_ has been
// replaced, and the caller must return without using its references.
bool Animator::advance_layer(int l, float dt) {
  // A state entered in this step stays at its starting time and gets no update hook until the next
  // step.
  bool fresh_current = false, fresh_next = false;
  {
    LayerRun& L = layers_[l];
    if (!L.entered) {
      // A request made before the first update replaces the default state rather than
      // leaving it at once.
      L.entered = true;
      fresh_current = true;
      if (L.has_request) {
        L.has_request = false;
        L.current = L.request.state;
        L.time = keeps_time(L.request.offset) ? 0 : L.request.offset;
      }
      if (!enter(l, L.current, L.time)) return false;
    } else if (L.has_request) {
      if (!apply_request(l, fresh_current, fresh_next)) return false;
    }
  }
  LayerRun& L = layers_[l];
  const AnimatorLayer& layer = ctrl_->layers[l];
  const double prev = L.time;
  if (!fresh_current) {
    const AnimatorState& s = layer.states[L.current];
    // Seconds become passes: 0.1 s at speed 2 in a state of 0.5 s adds 0.4.
    L.time += static_cast<double>(dt) * s.speed / s.length;
    played(l, L.current, prev, L.time, false);
  }
  if (L.in_transition) {
    // The fade's clock also waits one step, in line with the state being faded to.
    if (!fresh_next) {
      const AnimatorState& n = layer.states[L.next];
      const double next_prev = L.next_time;
      L.next_time += static_cast<double>(dt) * n.speed / n.length;
      L.elapsed += dt;
      played(l, L.next, next_prev, L.next_time, false);
    }
    // The small margin keeps rounding in the summed steps from holding the fade for one more
    // frame.
    if (L.elapsed + kInstant >= L.duration && !finish_transition(l)) return false;
  } else if (!fresh_current) {
    // Reached only outside a fade, so parameters cannot interrupt one; a request can. The times
    // before and after the step are both needed to tell whether an exit time was crossed.
    if (const AnimatorTransition* t = find_transition(l, prev, L.time)) {
      // Done before any hook runs, so a trigger set again by a hook is kept for a later
      // transition.
      consume_triggers(*t);
      float seconds = t->fixed_duration ? t->duration : t->duration * layer.states[L.current].length;
      if (!start_transition(l, t->destination, seconds, t->offset, fresh_current, fresh_next)) return false;
    }
  }
  // After a finished fade, `current` is already the destination, so that state gets this update
  // and the one left behind gets none.
  if (!fresh_current && !update_hooks(l, L.current, L.time)) return false;
  if (L.in_transition && !fresh_next && !update_hooks(l, L.next, L.next_time)) return false;
  return true;
}

bool Animator::apply_request(int l, bool& fresh_current, bool& fresh_next) {
  LayerRun& L = layers_[l];
  // Copied and cleared before any hook runs, so a request made by a hook is kept for the next step
  // and does not alter this one.
  const Request r = L.request;
  L.has_request = false;
  // A running transition is cut short: its destination becomes the state we go on from.
  if (L.in_transition && !finish_transition(l)) return false;
  const bool keep = keeps_time(r.offset);
  // Compared after the cut above, so asking to play the state already being faded to just
  // completes that fade and keeps its time.
  if (r.state == L.current && keep) return true;  // already playing: it goes on
  const float start = keep ? 0.0f : r.offset;
  float seconds = 0;
  // `current` may have changed in the cut above; the fraction is taken of the state now being
  // left.
  if (r.fade) seconds = r.fixed ? r.duration : r.duration * ctrl_->layers[l].states[L.current].length;
  return start_transition(l, r.state, seconds, start, fresh_current, fresh_next);
}

bool Animator::start_transition(int l, int destination, float seconds, float offset, bool& fresh_current,
                                bool& fresh_next) {
  LayerRun& L = layers_[l];
  // A switch runs exit and then enter within this step. A fade runs enter at once, and exit
  // follows in finish_transition(), so both states are live in between.
  if (seconds <= kInstant) {
    if (!exit(l, L.current, L.time)) return false;
    // Set before enter() so that a hook asking for the current state is told the new one.
    L.current = destination;
    L.time = offset;
    fresh_current = true;
    return enter(l, destination, offset);
  }
  // The fields are complete before enter() runs, since its hooks may read the next state or ask
  // whether a fade is on.
  L.in_transition = true;
  L.next = destination;
  L.next_time = offset;
  L.elapsed = 0;
  L.duration = seconds;
  fresh_next = true;
  return enter(l, destination, offset);
}

bool Animator::finish_transition(int l) {
  LayerRun& L = layers_[l];
  const int from = L.current;
  const double from_time = L.time;
  // The destination takes over before the exit hooks run, so they see it as the current state. It
  // gets no enter hook here, having had one when the fade began.
  L.current = L.next;
  L.time = L.next_time;
  L.in_transition = false;
  L.next = -1;
  return exit(l, from, from_time);
}

const AnimatorTransition* Animator::find_transition(int l, double prev, double now) const {
  const AnimatorLayer& layer = ctrl_->layers[l];
  const int current = layers_[l].current;
  const AnimatorState& state = layer.states[current];
  // For a looping state with exit time 0.75, a step from 1.7 to 1.8 passes: floor(1.05) is 1 and
  // floor(0.95) is 0. The following step, 1.8 to 1.9, does not.
  auto exit_time_reached = [&](const AnimatorTransition& t) {
    if (!t.has_exit_time) return true;
    // A looping state offers an exit time below 1 once per pass, at that point of the pass.
    if (state.loop && t.exit_time < 1) return std::floor(now - t.exit_time) > std::floor(prev - t.exit_time);
    // Stays true once reached, so conditions met later can still start the transition. In a
    // looping state an exit time of 2 means after two full passes.
    return now >= t.exit_time;
  };
  // Transitions from any state are tried before the state's own, and within each list the first
  // that fits is taken.
  for (const AnimatorTransition& t : layer.any_state_transitions) {
    // Without this, a condition that stays true would restart the same state again and again.
    if (!t.can_transition_to_self && t.destination == current) continue;
    if (exit_time_reached(t) && conditions_hold(t)) return &t;
  }
  for (const AnimatorTransition& t : state.transitions)
    if (exit_time_reached(t) && conditions_hold(t)) return &t;
  return nullptr;
}

bool Animator::conditions_hold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const ParamValue& v = params_[c.parameter];
    // Whole numbers are compared as floats, like the threshold. The modes that read v.b do not use
    // this value.
    const float value = ctrl_->parameters[c.parameter].type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
    bool holds = false;
    switch (c.mode) {
      case ConditionMode::True:
      case ConditionMode::Set: holds = v.b; break;
      case ConditionMode::False: holds = !v.b; break;
      case ConditionMode::Greater: holds = value > c.threshold; break;
      case ConditionMode::Less: holds = value < c.threshold; break;
      case ConditionMode::Equals: holds = value == c.threshold; break;
      case ConditionMode::NotEquals: holds = value != c.threshold; break;
    }
    // All conditions must hold; a transition with none passes on its exit time alone.
    if (!holds) return false;
  }
  return true;
}

void Animator::consume_triggers(const AnimatorTransition& t) {
  // Clears only the triggers the chosen transition asks for; others stay set.
  for (const AnimatorCondition& c : t.conditions)
    if (ctrl_->parameters[c.parameter].type == AnimatorParameterType::Trigger) params_[c.parameter].b = false;
}

// ---- Hooks ------------------------------------------------------------------------------------

bool Animator::enter(int l, int state, double time) {
  // An empty span that includes its start, so events lying exactly at the entry time fire. Noted
  // before the hooks, and also for a state that has none.
  played(l, state, time, time, true);
  const unsigned generation = generation_;
  const auto& list = behaviours_[l][state];
  if (list.empty()) return true;
  // Built once, so every behaviour of the state is given the same values even if an earlier one
  // changes something.
  const AnimatorStateInfo si = info(l, state, time);
  for (std::size_t i = 0; i < list.size(); ++i) {
    list[i]->on_state_enter(*this, si, l);
    // Checked after each call and before `list` is used again, since a rebind replaces
    // behaviours_.
    if (generation != generation_) return false;
  }
  return true;
}

bool Animator::exit(int l, int state, double time) {
  const unsigned generation = generation_;
  const auto& list = behaviours_[l][state];
  if (list.empty()) return true;
  // `time` is passed in because by now the layer may already hold the time of the state that took
  // over.
  const AnimatorStateInfo si = info(l, state, time);
  for (std::size_t i = 0; i < list.size(); ++i) {
    list[i]->on_state_exit(*this, si, l);
    if (generation != generation_) return false;
  }
  return true;
}

// Calls the update hooks of one state. During a fade, advance_layer() calls it for the current
// state first and then for the next.
bool Animator::update_hooks(int l, int state, double time) {
  const unsigned generation = generation_;
  const auto& list = behaviours_[l][state];
  if (list.empty()) return true;
  const AnimatorStateInfo si = info(l, state, time);
  for (std::size_t i = 0; i < list.size(); ++i) {
    list[i]->on_state_update(*this, si, l);
    if (generation != generation_) return false;
  }
  return true;
}

}  // namespace bt
