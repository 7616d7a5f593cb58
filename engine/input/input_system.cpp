/*
 * Turns scripted and queued actions into the keys, axes, mouse buttons and pointer that game code
 * reads, and into presses on widgets and scene objects. Events wait in two queues, one per clock,
 * sorted by time with an index to the next one; script sections wait apart until their scene loads
 * or their trace line is seen, and then join the queues with their times shifted. Once a frame
 * apply_input clears the one-frame flags, ends holds, starts a seen section, performs the due
 * events and computes the axes, in that order. The world's trace ties it together: actions are
 * recorded there, and a listener on it tells when a waiting section may start.
 */
#include "engine/input/input_system.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/class_info.h"
#include "engine/core/world.h"
#include "engine/input/joystick.h"
#include "engine/input/keys.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"

namespace bt {

namespace {

// Frames summed in floating point land a hair short of a written time.
constexpr double kEpsilon = 1e-6;
// As the end of a hold it is a time no clock reaches; negated, as an event's time, it makes the
// event due at once.
constexpr double kForever = std::numeric_limits<double>::infinity();

std::string number_text(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string point(Vec2 p) { return "(" + number_text(p.x) + ", " + number_text(p.y) + ")"; }
std::string point(Vec3 p) { return "(" + number_text(p.x) + ", " + number_text(p.y) + ", " + number_text(p.z) + ")"; }

// A name matches the object's name; a path matches the end of the object's path.
bool matches(const SceneObject& o, std::string_view q) {
  // Without a slash only the object's own name counts, wherever it sits in the tree.
  if (q.find('/') == std::string_view::npos) return o.name() == q;
  std::string path = o.path();
  // A leading slash asks for the whole path from the root: "/Train1/Bogie" fits the path
  // "Train1/Bogie" and not "Level/Train1/Bogie".
  if (q.front() == '/') return path == q.substr(1);
  // The match has to begin at a whole name: "Train1/Bogie" fits "Level/Train1/Bogie" but not
  // "OldTrain1/Bogie", where the character before the match is "d" and not a slash.
  return path == q || (path.size() > q.size() && path.ends_with(q) && path[path.size() - q.size() - 1] == '/');
}

// Several objects may share a name, so the best match wins: the first widget that refuses no
// touch, otherwise the first on an active object, otherwise the first of all. Returning a widget
// that refuses lets the caller tell it from a name that does not exist, which gives null.
template <class W>
W* find_widget(const World& world, std::string_view q) {
  W* first = nullptr;
  W* first_active = nullptr;
  for (const auto& o : world.objects()) {
    if (o->destroy_pending() || !matches(*o, q)) continue;
    W* w = o->template get_component<W>();
    if (!w) continue;
    if (w->touch_refusal().empty()) return w;
    if (!first_active && o->active_in_hierarchy()) first_active = w;
    if (!first) first = w;
  }
  return first_active ? first_active : first;
}

// Without the physics module in the program nothing is a collider, and a named object is
// taken as it is; with it, a press needs an enabled collider on the object.
bool has_enabled_collider(const SceneObject& o) {
  const ClassInfo* collider = ClassRegistry::instance().find("Collider");
  if (!collider) return true;
  // Classes derived from Collider count through is_a. Whether the object itself is active is not
  // looked at here; the caller checks that first.
  for (const auto& c : o.components())
    if (c->enabled() && c->class_info().is_a(*collider)) return true;
  return false;
}

// Times of both clocks are compared as plain numbers. The order number comes from one counter
// shared by both queues, so it settles ties between them as well and the result never depends on
// how the sort treats equal items.
bool earlier(const InputEvent& a, std::uint64_t ao, const InputEvent& b, std::uint64_t bo) {
  return a.at != b.at ? a.at < b.at : ao < bo;
}

}  // namespace

// May be called repeatedly: a world that already has the system gets the same one back.
InputSystem& InputSystem::install(World& world) {
  if (InputSystem* s = world.system<InputSystem>()) return *s;
  InputSystem& s = world.add_system(std::make_unique<InputSystem>(world));
  // Picks up the joysticks that were in the world before the system existed. joystick_enabled
  // ignores one it already knows, so a second report does no harm.
  for (Joystick* j : world.find_components<Joystick>()) s.joystick_enabled(*j);
  return s;
}

InputSystem::InputSystem(World& world) : world_(world) {
  // The listener holds a plain pointer to this system, which is why the destructor has to take it
  // off the trace again.
  trace_listener_ = world_.trace().add_listener([this](const TraceEntry& e) { trace_recorded(e); });
}

InputSystem::~InputSystem() { world_.trace().remove_listener(trace_listener_); }

// ---- Sources ----------------------------------------------------------------------------

void InputSystem::add_script(const InputScript& script) {
  // An event's section number counts within its own script, while held_ collects the sections of
  // all scripts added. With two sections already there, section 1 of the new script is held_[3].
  const std::size_t first = held_.size();
  for (const InputSection& section : script.sections) held_.push_back({section, {}});
  std::vector<InputEvent> from_start;
  for (const InputEvent& e : script.events) {
    // Events before any section go to the queues as written, so their times are readings of the
    // clock itself and not offsets from this call.
    if (e.section < 0) from_start.push_back(e);
    else if (first + e.section < held_.size()) held_[first + e.section].events.push_back(e);
  }
  queue_all(std::move(from_start));
}

// The waiting section of this scene starts: its events are timed from this moment, which is
// the load's own (before the frame's clocks move on).
void InputSystem::scene_loaded(World& world) {
  if (next_held_ >= held_.size()) return;
  const InputSection& section = held_[next_held_].section;
  // Sections start strictly in the order they were written. While the front one waits for scene 2
  // or for a trace line, loading scene 1 does nothing, even if a later section asks for scene 1.
  if (section.waits_for_trace() || section.scene != world.loaded_scene_index()) return;
  start_section("scene " + std::to_string(section.scene) + " loaded", {{"scene", section.scene}});
}

// Only the waiting section listens, and only its first match counts; it starts in the next
// frame's input step, so a line from anywhere in a frame starts it at the same point.
void InputSystem::trace_recorded(const TraceEntry& e) {
  if (next_held_ >= held_.size()) return;
  HeldSection& h = held_[next_held_];
  // A negative seen_in_frame means not seen yet. The frame number is kept, and not just a flag, so
  // that apply_input can tell a line of this frame from one of an earlier frame.
  if (!h.section.waits_for_trace() || h.seen_in_frame >= 0) return;
  if (Trace::matches(e, h.section.trace_kind, h.section.trace_words)) h.seen_in_frame = world_.time().frame_count;
}

void InputSystem::start_section(std::string what, nlohmann::json data) {
  // Moves on to the next section before anything is recorded, so the trace line written at the end
  // is matched against the section after this one.
  HeldSection& h = held_[next_held_++];
  const double game0 = now(InputClock::Game), real0 = now(InputClock::Real);
  // Counted now because the events are moved away before the number is recorded.
  const std::size_t count = h.events.size();
  // Offsets become clock readings: if the section starts at game time 12.5, a game event written
  // at 6 falls due at 18.5. Real events are shifted by the real clock, which may stand at another
  // value.
  for (InputEvent& e : h.events) e.at += e.clock == InputClock::Game ? game0 : real0;
  queue_all(std::move(h.events));
  h.events.clear();
  data["events"] = count;
  record(what + ": " + std::to_string(count) + " events timed from here", std::move(data), h.section.place);
}

// Null once every section has started. The pointer leads into held_, so do not keep it across
// add_script.
const InputSection* InputSystem::waiting_section() const {
  return next_held_ < held_.size() ? &held_[next_held_].section : nullptr;
}

void InputSystem::queue_all(std::vector<InputEvent> events) {
  // Appended, sorted once and merged behind what is already queued: inserting one by one
  // costs quadratic time when a long script is not written in time order.
  std::size_t game_end = game_queue_.size(), real_end = real_queue_.size();
  for (InputEvent& e : events)
    (e.clock == InputClock::Game ? game_queue_ : real_queue_).push_back(Pending{std::move(e), next_order_++});
  // Compares times alone. Both the sort and the merge are stable, so events with equal times keep
  // the order in which they were queued.
  auto by_time = [](const Pending& a, const Pending& b) { return a.event.at < b.event.at; };
  // Joins two sorted runs, the old events from next to old_end and the new ones behind them;
  // events before next are done and stay untouched. Old times 2 and 5 with new times 3 and 5 give
  // 2, 3, 5, 5, with the old 5 first.
  auto merge = [&](std::vector<Pending>& q, std::size_t next, std::size_t old_end) {
    auto first = q.begin() + static_cast<std::ptrdiff_t>(next), middle = q.begin() + static_cast<std::ptrdiff_t>(old_end);
    std::stable_sort(middle, q.end(), by_time);
    std::inplace_merge(first, middle, q.end(), by_time);
  };
  merge(game_queue_, game_next_, game_end);
  merge(real_queue_, real_next_, real_end);
}

// Minus infinity puts the action ahead of all timed events, to be performed by the next
// apply_input. Actions queued this way keep their order among themselves.
void InputSystem::queue(InputAction action) { queue_at(std::move(action), -kForever); }

// The time is a reading of the chosen clock, not a delay from now.
void InputSystem::queue_at(InputAction action, double at, InputClock clock, std::string place) {
  auto& q = clock == InputClock::Game ? game_queue_ : real_queue_;
  std::size_t next = clock == InputClock::Game ? game_next_ : real_next_;
  Pending p{{at, clock, std::move(action), std::move(place)}, next_order_++};
  // upper_bound finds the place behind events of the same time, which keeps ties in queueing
  // order. The search begins at the next event, so nothing lands among those already performed.
  auto it = std::upper_bound(q.begin() + static_cast<std::ptrdiff_t>(next), q.end(), at,
                             [](double t, const Pending& x) { return t < x.event.at; });
  q.insert(it, std::move(p));
}

std::size_t InputSystem::pending_events() const {
  std::size_t held = 0;
  // A waiting section without events counts as one, so the total does not reach 0 while a section
  // has yet to start. Three queued events, a section of four and an empty one give 8.
  for (std::size_t i = next_held_; i < held_.size(); ++i) held += std::max<std::size_t>(1, held_[i].events.size());
  return (game_queue_.size() - game_next_) + (real_queue_.size() - real_next_) + held;
}

double InputSystem::now(InputClock clock) const {
  return clock == InputClock::Game ? world_.time().time : world_.time().real_time;
}

// ---- Reading --------------------------------------------------------------------------------

bool InputSystem::get_key(std::string_view key) const { return keys_held_.contains(key); }
bool InputSystem::get_key_down(std::string_view key) const { return keys_down_.contains(key); }
bool InputSystem::get_key_up(std::string_view key) const { return keys_up_.contains(key); }

// Names are compared exactly, and an unknown axis reads 0.
float InputSystem::get_axis(std::string_view axis) const {
  if (axis == kAxisHorizontal) return horizontal_;
  if (axis == kAxisVertical) return vertical_;
  if (axis == kAxisScrollWheel) return scroll_axis_;
  return 0;
}

// The range is checked before the array is indexed, so other button numbers read as not pressed.
bool InputSystem::get_mouse_button(int b) const { return b >= 0 && b < 3 && mouse_held_[b]; }
bool InputSystem::get_mouse_button_down(int b) const { return b >= 0 && b < 3 && mouse_down_[b]; }
bool InputSystem::get_mouse_button_up(int b) const { return b >= 0 && b < 3 && mouse_up_[b]; }

bool InputSystem::joystick_on_screen() const {
  // Being in the list is not enough: the joystick must also be active and enabled now. Empty
  // references are passed over.
  for (const auto& j : joysticks_)
    if (j && j->is_active_and_enabled()) return true;
  return false;
}

Button* InputSystem::find_button(std::string_view q) const { return find_widget<Button>(world_, q); }
Slider* InputSystem::find_slider(std::string_view q) const { return find_widget<Slider>(world_, q); }

void InputSystem::joystick_enabled(Joystick& j) {
  for (const auto& r : joysticks_)
    if (r.get() == &j) return;
  joysticks_.push_back(Ref<Joystick>(j));
}

void InputSystem::joystick_disabled(Joystick& j) {
  // Also sweeps out references that have become empty.
  std::erase_if(joysticks_, [&](const Ref<Joystick>& r) { return !r || r.get() == &j; });
}

// ---- The frame's input ------------------------------------------------------------------------

void InputSystem::apply_input(World&) {
  // The down and up flags and the scroll of the last frame last exactly one frame, so they go
  // before anything sets new ones.
  keys_down_.clear();
  keys_up_.clear();
  std::fill(std::begin(mouse_down_), std::end(mouse_down_), false);
  std::fill(std::begin(mouse_up_), std::end(mouse_up_), false);
  scroll_this_frame_ = 0;
  // Has to come after the clearing, because it sets the up flags for the holds that end now.
  end_holds();

  // A line seen in an earlier frame starts its section before this frame's events fall due.
  if (next_held_ < held_.size()) {
    const HeldSection& h = held_[next_held_];
    // A line seen in frame 40 starts the section in frame 41. Events written at 0 in that section
    // are due in the same call, since the queues are searched only after this step.
    if (h.section.waits_for_trace() && h.seen_in_frame >= 0 && h.seen_in_frame < world_.time().frame_count) {
      std::string seen = h.section.trace_kind;
      for (const auto& w : h.section.trace_words) seen += " " + w;
      start_section(seen + " seen", {{"trace", h.section.trace_kind}, {"words", h.section.trace_words}});
    }
  }

  // Due events of both clocks, in time order, ties in queueing order.
  double game_now = now(InputClock::Game) + kEpsilon;
  double real_now = now(InputClock::Real) + kEpsilon;
  std::size_t game_end = game_next_, real_end = real_next_;
  while (game_end < game_queue_.size() && game_queue_[game_end].event.at <= game_now) ++game_end;
  while (real_end < real_queue_.size() && real_queue_[real_end].event.at <= real_now) ++real_end;
  // Due events are moved out and the indexes advanced before any is performed. A listener that
  // queues more may then change the queues freely, and its events land behind the index, to wait
  // for the next frame even when they are due at once.
  std::vector<Pending> due;
  due.reserve((game_end - game_next_) + (real_end - real_next_));
  for (std::size_t i = game_next_; i < game_end; ++i) due.push_back(std::move(game_queue_[i]));
  for (std::size_t i = real_next_; i < real_end; ++i) due.push_back(std::move(real_queue_[i]));
  game_next_ = game_end;
  real_next_ = real_end;
  // Performed entries are dropped in bulk, only when there are more than 256 and they fill over
  // half the queue, so the cost of moving the rest stays small. With 300 performed, a queue of 500
  // is trimmed and one of 700 is not.
  if (game_next_ > 256 && game_next_ * 2 > game_queue_.size()) {
    game_queue_.erase(game_queue_.begin(), game_queue_.begin() + static_cast<std::ptrdiff_t>(game_next_));
    game_next_ = 0;
  }
  if (real_next_ > 256 && real_next_ * 2 > real_queue_.size()) {
    real_queue_.erase(real_queue_.begin(), real_queue_.begin() + static_cast<std::ptrdiff_t>(real_next_));
    real_next_ = 0;
  }
  // The list holds the game events followed by the real ones, so it has to be sorted across the
  // two clocks.
  if (due.size() > 1)
    std::sort(due.begin(), due.end(),
              [](const Pending& a, const Pending& b) { return earlier(a.event, a.order, b.event, b.order); });
  // An event may queue more (a button's listener driving a tool); those wait for a later frame.
  for (const Pending& p : due) perform(p.event.action, p.event.clock, p.event.place);

  // Comes last so that holds started, released or run out in this frame already count in it.
  compute_axes();
}

void InputSystem::end_holds() {
  std::int64_t frame = world_.time().frame_count;
  for (std::size_t i = 0; i < holds_.size();) {
    const Hold& h = holds_[i];
    // A hold made in this frame stays whatever its end time. That gives a plain key press, whose
    // end is the moment it began, one full frame: down in frame 10, up in frame 11.
    if (h.from_frame >= frame || now(h.clock) + kEpsilon < h.until) {
      ++i;
      continue;
    }
    // h refers into holds_, so its name and button are used here before the entry is erased below.
    switch (h.kind) {
      case HoldKind::Key:
        keys_held_.erase(h.name);
        keys_up_.insert(h.name);
        break;
      case HoldKind::Mouse:
        mouse_held_[h.button] = false;
        mouse_up_[h.button] = true;
        break;
      // The stick's position is a copy that has to be reset. An axis hold has no such copy:
      // compute_axes sums the holds that remain.
      case HoldKind::Stick: stick_ = {}; break;
      case HoldKind::Axis: break;
    }
    // The index stays where it is, because the next hold moves into this place.
    holds_.erase(holds_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Keeps at most one hold for each key, mouse button and axis, and one for the stick. A second
// request replaces the first in place.
void InputSystem::hold(Hold h) {
  h.from_frame = world_.time().frame_count;
  for (Hold& old : holds_) {
    bool same = old.kind == h.kind && (h.kind == HoldKind::Stick || (h.kind == HoldKind::Mouse && old.button == h.button) ||
                                       ((h.kind == HoldKind::Key || h.kind == HoldKind::Axis) && old.name == h.name));
    if (!same) continue;
    // A key pressed again while held stays down (no second "down"), as long as either asks.
    if (h.kind == HoldKind::Key || h.kind == HoldKind::Mouse) h.until = std::max(h.until, old.until);
    old = std::move(h);
    // Read from old, since h has just been moved from.
    if (old.kind == HoldKind::Stick) stick_ = old.stick;
    return;
  }
  switch (h.kind) {
    case HoldKind::Key:
      keys_held_.insert(h.name);
      keys_down_.insert(h.name);
      break;
    case HoldKind::Mouse:
      mouse_held_[h.button] = true;
      mouse_down_[h.button] = true;
      break;
    case HoldKind::Stick: stick_ = h.stick; break;
    case HoldKind::Axis: break;
  }
  // Moved into the list last, because the switch above still needs the name.
  holds_.push_back(std::move(h));
}

void InputSystem::compute_axes() {
  float h = 0, v = 0, scroll = 0;
  for (const Hold& hd : holds_) {
    if (hd.kind != HoldKind::Axis) continue;
    if (hd.name == kAxisHorizontal) h += hd.value;
    else if (hd.name == kAxisVertical) v += hd.value;
    else if (hd.name == kAxisScrollWheel) scroll += hd.value;
  }
  if (!keys_held_.empty()) {
    auto held = [&](const char* k) { return keys_held_.contains(std::string_view(k)); };
    // The two keys for one direction count once, and opposite directions cancel: D with RightArrow
    // gives 1, D with A gives 0.
    h += (held("D") || held("RightArrow") ? 1.0f : 0.0f) - (held("A") || held("LeftArrow") ? 1.0f : 0.0f);
    v += (held("W") || held("UpArrow") ? 1.0f : 0.0f) - (held("S") || held("DownArrow") ? 1.0f : 0.0f);
  }
  // A stick hold outlives its joystick: it counts for nothing while none is on screen and takes
  // effect again when one returns.
  if ((stick_.x != 0 || stick_.y != 0) && joystick_on_screen()) {
    h += stick_.x;
    v += stick_.y;
  }
  // Holds, keys and stick are added first and limited afterwards, so an axis held at 1 with D down
  // reads 1 and not 2.
  horizontal_ = std::clamp(h, -1.0f, 1.0f);
  vertical_ = std::clamp(v, -1.0f, 1.0f);
  // The wheel has no limit: it is the held value plus all that was scrolled in this frame.
  scroll_axis_ = scroll + scroll_this_frame_;
}

void InputSystem::record(std::string text, nlohmann::json data, const std::string& place) {
  if (!place.empty()) data["place"] = place;
  world_.trace().record("input", std::move(text), std::move(data));
}

// The tap is recorded before the components hear of it, so whatever they record themselves follows
// its cause in the trace.
void InputSystem::tap_on(SceneObject* hit, const std::string& what, const nlohmann::json& data) {
  nlohmann::json d = data;
  if (!hit) {
    d["object"] = nullptr;
    world_.trace().record("input", what + " on nothing", std::move(d));
    return;
  }
  d["object"] = hit->path();
  world_.trace().record("input", what + " on " + hit->name(), std::move(d));
  // Copy: a press may add or remove components.
  std::vector<Ref<Component>> receivers;
  for (const auto& c : hit->components()) receivers.emplace_back(c.get());
  // Checked again for each receiver: an earlier one may have removed this component or switched
  // the object off, and then the rest hear nothing.
  for (const auto& c : receivers)
    if (c && hit->active_in_hierarchy()) c->on_mouse_down();
}

void InputSystem::perform(const InputAction& a, InputClock clock, const std::string& place) {
  // Without a duration the hold ends at the present time, which end_holds stretches to the next
  // frame.
  auto hold_until = [&](double seconds, InputClock c) { return seconds > 0 ? now(c) + seconds : now(c); };
  nlohmann::json data = nlohmann::json::object();
  // Used by the three tap actions, which add to it step by step; the others hand the place to
  // record.
  if (!place.empty()) data["place"] = place;
  // Gives texts such as "key Space held for 2 s" and "key Return pressed".
  auto for_text = [&](const char* tap_word) {
    return a.hold_for > 0 ? " held for " + number_text(a.hold_for) + " s" : std::string(" ") + tap_word;
  };

  switch (a.kind) {
    case InputActionKind::Press:
      // Only a missing button is recorded here; what comes of a press on an existing one is left
      // to the button.
      if (Button* b = find_button(a.name)) b->press();
      else record("press " + a.name + ": no such button", {{"button", a.name}}, place);
      return;

    case InputActionKind::Slide:
      if (Slider* s = find_slider(a.name)) s->drag_to(a.value);
      else record("slide " + a.name + ": no such slider", {{"slider", a.name}}, place);
      return;

    case InputActionKind::Key: {
      Hold h = make_hold(HoldKind::Key, a.name);
      h.clock = clock;
      h.until = hold_until(a.hold_for, clock);
      hold(std::move(h));
      record("key " + a.name + for_text("pressed"), {{"key", a.name}, {"for", a.hold_for}}, place);
      return;
    }

    case InputActionKind::Hold: {
      Hold h = make_hold(HoldKind::Axis, a.name);
      h.value = a.value;
      h.clock = clock;
      // Without a duration an axis stays held until it is released or held anew, unlike a key,
      // which is only tapped.
      h.until = a.hold_for > 0 ? now(clock) + a.hold_for : kForever;
      hold(std::move(h));
      record(a.name + " held at " + number_text(a.value) + (a.hold_for > 0 ? " for " + number_text(a.hold_for) + " s" : ""),
             {{"axis", a.name}, {"value", a.value}, {"for", a.hold_for}}, place);
      return;
    }

    case InputActionKind::Release: {
      // Ends the key and the axis hold of this name; mouse and stick holds are not touched. A
      // key's up flag is set at once, so it can be read in this same frame. A name that is not
      // held changes nothing but is recorded all the same.
      for (std::size_t i = 0; i < holds_.size();) {
        const Hold& h = holds_[i];
        if ((h.kind == HoldKind::Key || h.kind == HoldKind::Axis) && h.name == a.name) {
          if (h.kind == HoldKind::Key) {
            keys_held_.erase(h.name);
            keys_up_.insert(h.name);
          }
          holds_.erase(holds_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
          ++i;
        }
      }
      record(a.name + " released", {{"name", a.name}}, place);
      return;
    }

    case InputActionKind::Tap: {
      // Set before the hit object is told, so a component that reads the pointer finds the point
      // of this tap.
      pointer_ = a.point;
      Hold h = make_hold(HoldKind::Mouse, {}, 0);
      h.clock = clock;
      h.until = now(clock);
      hold(std::move(h));
      std::string what = "tap at " + point(a.point);
      data["point"] = {a.point.x, a.point.y};
      // Without a picker the pointer has still moved and the left button has still gone down; only
      // the object is missing.
      if (!screen_picker_) {
        data["object"] = nullptr;
        world_.trace().record("input", what + " on nothing (no camera picks yet)", std::move(data));
        return;
      }
      tap_on(screen_picker_(world_, a.point), what, data);
      return;
    }

    case InputActionKind::TapRay: {
      std::string what = "tap along " + point(a.origin) + " to " + point(a.direction);
      data["origin"] = {a.origin.x, a.origin.y, a.origin.z};
      data["direction"] = {a.direction.x, a.direction.y, a.direction.z};
      // Here the check comes before the hold, so without a picker the mouse button is not pressed.
      if (!ray_picker_) {
        data["object"] = nullptr;
        world_.trace().record("input", what + " on nothing (no physics picks yet)", std::move(data));
        return;
      }
      Hold h = make_hold(HoldKind::Mouse, {}, 0);
      h.clock = clock;
      h.until = now(clock);
      hold(std::move(h));
      // The picker gets a direction of length 1, while the trace keeps the one that was given.
      tap_on(ray_picker_(world_, a.origin, a.direction.normalized()), what, data);
      return;
    }

    case InputActionKind::TapObject: {
      // The first active match wins. An inactive one is kept only as a fallback, so that the trace
      // can say "inactive" instead of "no such object".
      SceneObject* found = nullptr;
      for (const auto& o : world_.objects()) {
        if (o->destroy_pending() || !matches(*o, a.name)) continue;
        if (o->active_in_hierarchy()) {
          found = o.get();
          break;
        }
        if (!found) found = o.get();
      }
      data["object"] = found ? nlohmann::json(found->path()) : nlohmann::json(nullptr);
      if (!found) {
        world_.trace().record("input", "tap on " + a.name + ": no such object", std::move(data));
        return;
      }
      // Being inactive is named first when both reasons apply. A refused tap returns before the
      // mouse button goes down.
      const char* why = !found->active_in_hierarchy() ? "inactive" : !has_enabled_collider(*found) ? "no collider" : nullptr;
      if (why) {
        data["reason"] = why;
        world_.trace().record("input", "tap on " + found->name() + " refused (" + why + ")", std::move(data));
        return;
      }
      Hold h = make_hold(HoldKind::Mouse, {}, 0);
      h.clock = clock;
      h.until = now(clock);
      hold(std::move(h));
      // tap_on writes the object's path itself.
      data.erase("object");
      tap_on(found, "tap", data);
      return;
    }

    case InputActionKind::Pointer:
      pointer_ = a.point;
      record("pointer at " + point(a.point), {{"point", {a.point.x, a.point.y}}}, place);
      return;

    case InputActionKind::Mouse: {
      // hold indexes the mouse flags with this number, so it has to be 0, 1 or 2.
      Hold h = make_hold(HoldKind::Mouse, {}, a.mouse_button);
      h.clock = clock;
      h.until = hold_until(a.hold_for, clock);
      hold(std::move(h));
      record("mouse button " + std::to_string(a.mouse_button) + for_text("pressed"),
             {{"button", a.mouse_button}, {"for", a.hold_for}}, place);
      return;
    }

    case InputActionKind::Stick: {
      std::string what = "joystick at " + point(a.point);
      // Asked when the event is performed: without a joystick on screen nothing is held, and one
      // that appears later does not pick the action up.
      if (!joystick_on_screen()) {
        record(what + " refused (none on screen)", {{"stick", {a.point.x, a.point.y}}}, place);
        return;
      }
      Hold h = make_hold(HoldKind::Stick);
      h.stick = a.point;
      h.clock = clock;
      h.until = a.hold_for > 0 ? now(clock) + a.hold_for : kForever;
      hold(std::move(h));
      record(what + (a.hold_for > 0 ? " for " + number_text(a.hold_for) + " s" : ""),
             {{"stick", {a.point.x, a.point.y}}, {"for", a.hold_for}}, place);
      return;
    }

    case InputActionKind::Scroll:
      // Several scrolls in one frame add up, and compute_axes reads the sum at the end of this
      // same step.
      scroll_this_frame_ += a.value;
      record("scroll " + number_text(a.value), {{"value", a.value}}, place);
      return;
  }
}

}  // namespace bt
