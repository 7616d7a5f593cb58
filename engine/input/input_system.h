#pragma once
// The player's input to one World, applied in step 3 of every frame (after the clocks, before
// first-frame hooks): keys that went down or up this frame and keys held, the axes, the mouse
// buttons and pointer, the on-screen joystick, taps on colliders, presses of UI buttons and
// drags of sliders.
//
// Input comes from sources that queue timed events: input scripts (input_script.h) and code
// (queue / queue_at, for tests and tools). An event falls due in the first frame whose clock
// (game or real time, as it asked) has reached its time; due events run in time order, ties in
// the order they were queued. What a key or button "down this frame" means: from this frame's
// step 3 until the next frame's step 3.
//
// What the player does is recorded in the trace: button presses and refusals by the buttons
// ("button"), slider drags by the sliders and everything else here ("input": "key Return
// pressed", "tap at (320, 200) on Enemy1", "press Next: no such button").
//
// Axes. "Horizontal" and "Vertical" add up a held axis value, the arrow and WASD keys and the
// joystick's deflection (while a joystick is on screen), clamped to -1..1. "Mouse ScrollWheel"
// is a held value plus this frame's scrolling.
//
// Taps. A tap at a screen point or along a world ray needs a picker that finds the collider
// there (cameras and physics live in other modules, which install one); the object found gets
// on_mouse_down on every component, as the engine's pointer press does. A tap that names an
// object needs no picker; it is refused when the object is inactive, or, once colliders exist
// in the program, has no enabled collider.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/engine_system.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/input/input_script.h"

namespace bt {

class Button;
class Joystick;
class SceneObject;
class Slider;
class World;
struct TraceEntry;

class InputSystem final : public EngineSystem {
 public:
  // Installs the system on `world` once; later calls return the same one.
  static InputSystem& install(World& world);
  explicit InputSystem(World& world);
  ~InputSystem() override;

  // ---- Sources ------------------------------------------------------------------------
  // Queues every event of the script. The events of an "after scene N" section are held until
  // that scene loads (after the previous section began) and are then timed from the load.
  // Those of an "after trace" section are held until a timeline entry matches (recorded after
  // the previous section began) and are timed from this step of the next frame, so that they
  // fall at the same point of the frame order in every run.
  void add_script(const InputScript& script);
  // At the next input step.
  void queue(InputAction action);
  // When `clock` reaches `at` seconds (at once if it already has).
  void queue_at(InputAction action, double at, InputClock clock = InputClock::Game, std::string place = {});
  // Events not yet due, those of sections still waiting for their scene included (a section
  // without events counts as one).
  std::size_t pending_events() const;
  // The section the script waits at, if one still waits for its scene or its timeline line.
  const InputSection* waiting_section() const;

  // ---- Pickers: what lies under a screen point or along a ray -------------------------------
  using ScreenPicker = std::function<SceneObject*(World&, Vec2 screen_point)>;
  using RayPicker = std::function<SceneObject*(World&, Vec3 origin, Vec3 direction)>;
  void set_screen_picker(ScreenPicker picker) { screen_picker_ = std::move(picker); }
  void set_ray_picker(RayPicker picker) { ray_picker_ = std::move(picker); }

  // ---- What game code reads -------------------------------------------------------------
  bool get_key(std::string_view key) const;       // held
  bool get_key_down(std::string_view key) const;  // went down this frame
  bool get_key_up(std::string_view key) const;    // went up this frame
  float get_axis(std::string_view axis) const;    // 0 for an unknown axis
  bool get_mouse_button(int button) const;
  bool get_mouse_button_down(int button) const;
  bool get_mouse_button_up(int button) const;
  Vec2 mouse_position() const { return pointer_; }  // screen pixels
  Vec2 stick() const { return joystick_on_screen() ? stick_ : Vec2{}; }
  bool joystick_on_screen() const;

  // ---- Finding widgets as a player's touch would -------------------------------------------
  // By object name, or by path ("Panel/Next" matches "Canvas/Panel/Next"). Of several matches
  // the first a touch reaches wins, else the first active one, else the first.
  Button* find_button(std::string_view name_or_path) const;
  Slider* find_slider(std::string_view name_or_path) const;

  void apply_input(World& world) override;
  void scene_loaded(World& world) override;

  // Called by Joystick.
  void joystick_enabled(Joystick& joystick);
  void joystick_disabled(Joystick& joystick);

 private:
  struct Pending {
    InputEvent event;
    std::uint64_t order;
  };
  enum class HoldKind { Key, Axis, Mouse, Stick };
  struct Hold {
    HoldKind kind = HoldKind::Key;
    std::string name;  // key or axis
    int button = 0;
    float value = 0;
    Vec2 stick;
    InputClock clock = InputClock::Game;
    double until = 0;  // on `clock`; infinity: until released
    std::int64_t from_frame = 0;
  };
  static Hold make_hold(HoldKind kind, std::string name = {}, int button = 0) {
    Hold h;
    h.kind = kind;
    h.name = std::move(name);
    h.button = button;
    return h;
  }

  double now(InputClock clock) const;
  // Queues events of either clock at once, in time order, behind those queued before.
  void queue_all(std::vector<InputEvent> events);
  void perform(const InputAction& a, InputClock clock, const std::string& place);
  void hold(Hold h);
  void end_holds();
  void compute_axes();
  void tap_on(SceneObject* hit, const std::string& what, const nlohmann::json& data);
  void record(std::string text, nlohmann::json data, const std::string& place);

  // A script's section waiting for its scene to load or its timeline line.
  struct HeldSection {
    InputSection section;
    std::vector<InputEvent> events;
    std::int64_t seen_in_frame = -1;  // the frame its timeline line came in
  };
  // The waiting section starts: its events are timed from now.
  void start_section(std::string what, nlohmann::json data);
  void trace_recorded(const TraceEntry& e);

  World& world_;
  std::size_t trace_listener_ = 0;
  std::vector<HeldSection> held_;  // in script order; the first waits
  std::size_t next_held_ = 0;
  std::vector<Pending> game_queue_, real_queue_;  // sorted by time, then order
  std::size_t game_next_ = 0, real_next_ = 0;     // first not yet due
  std::uint64_t next_order_ = 0;

  std::vector<Hold> holds_;
  std::set<std::string, std::less<>> keys_held_, keys_down_, keys_up_;
  bool mouse_held_[3] = {}, mouse_down_[3] = {}, mouse_up_[3] = {};
  Vec2 pointer_;
  Vec2 stick_;
  float horizontal_ = 0, vertical_ = 0, scroll_axis_ = 0;
  float scroll_this_frame_ = 0;
  std::vector<Ref<Joystick>> joysticks_;

  ScreenPicker screen_picker_;
  RayPicker ray_picker_;
};

}  // namespace bt
