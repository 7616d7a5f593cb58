#pragma once
// The base of every behaviour attached to a scene object. The World calls the hooks at the
// fixed moments of the frame loop (see world.h); a component overrides the ones it needs.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/value.h"

namespace bt {

struct ClassInfo;
class World;
class Collider;   // engine/physics
struct Collision; // engine/physics
class Camera;     // engine/render

class Component : public Lifetime {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject& object() const { return *object_; }
  Transform& transform() const { return object_->transform(); }
  World& world() const { return *world_; }
  const std::string& name() const { return object_->name(); }

  // The reflected class of this component (the most derived registered one).
  virtual const ClassInfo& class_info() const = 0;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  bool is_active_and_enabled() const { return enabled_ && object_->active_in_hierarchy(); }
  bool started() const { return started_; }

  // --- Hooks --------------------------------------------------------------------------
  virtual void awake() {}        // creation: once, when the object first becomes active
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void start() {}        // first frame: once, before the first update, while enabled
  virtual void update() {}       // every frame
  virtual void fixed_update() {} // every physics step
  virtual void late_update() {}  // after all updates
  // Contacts. Trigger hooks reach disabled components too.
  virtual void on_trigger_enter(Collider&) {}
  virtual void on_trigger_stay(Collider&) {}
  virtual void on_trigger_exit(Collider&) {}
  virtual void on_collision_enter(const Collision&) {}
  virtual void on_collision_exit(const Collision&) {}
  virtual void on_mouse_down() {}  // a press on this object's collider
  virtual void on_application_quit() {}
  virtual void on_pre_render() {}  // before and after the camera on this object renders
  virtual void on_post_render() {}
  virtual void on_gui() {}
  virtual void on_destroy() {}

  // --- Timed routines -----------------------------------------------------------------
  // Starts a routine registered under `name` with at most one argument. It runs at once up to
  // its first wait. An unknown name or an argument that does not fit is reported in the
  // result's error and nothing starts.
  RoutineHandle start_routine(std::string_view name, const Value& arg = {}, std::string* error = nullptr);
  // Starts a routine object directly (not stoppable by name unless given one).
  RoutineHandle start_routine(Routine routine, std::string name = {});
  void stop_routine(std::string_view name);  // every routine of that name on this component
  void stop_routine(const RoutineHandle& handle);
  void stop_all_routines();

  // --- Delayed calls, counted in game time --------------------------------------------
  void invoke(std::string_view method, float delay);
  void invoke_repeating(std::string_view method, float delay, float rate);
  void cancel_invoke(std::string_view method);
  void cancel_invoke();
  bool is_invoking(std::string_view method) const;

  // --- Calls by name --------------------------------------------------------------------
  CallResult call(std::string_view method, const Value& arg = {});

  // --- Shorthands -------------------------------------------------------------------------
  template <class T>
  T* get_component() const { return object_->get_component<T>(); }
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const {
    return object_->get_component_in_children<T>(include_inactive);
  }
  const std::string& tag() const { return object_->tag(); }
  bool compare_tag(std::string_view t) const { return object_->compare_tag(t); }

 private:
  friend class World;
  friend class SceneObject;
  SceneObject* object_ = nullptr;
  World* world_ = nullptr;  // its object's, kept here for the hooks that only need the world
  bool enabled_ = true;
  // Its object is active in the hierarchy and not being destroyed: kept by the object, so
  // that the frame loop need not read the object of every component it passes.
  bool object_live_ = false;
  bool awoken_ = false;
  bool started_ = false;
  bool start_queued_ = false;
  bool destroy_pending_ = false;
  bool enable_hook_ran_ = false;  // on_enable ran without a matching on_disable
  unsigned frame_hooks_ = 0;      // the frame-loop lists it is in (FrameHook bits)
};

}  // namespace bt

#include "engine/core/scene_object_inl.h"
