#pragma once
// The base of every behaviour attached to a scene object. The World calls the hooks at the
// fixed moments of the frame loop (see world.h); a component overrides the ones it needs.

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/object_pools.h"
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

class Component : public Lifetime, public PoolAllocated {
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
  bool destroy_pending() const { return destroy_pending_; }  // destroyed, gone at the end of the frame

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
  // Whether its class overrides any of the five above: physics works out the contacts of a
  // pair only for objects with a component that hears them.
  bool hears_contacts() const { return contact_hooks_ != 0; }
  // Which of them (ContactHook bits).
  unsigned contact_hooks() const { return contact_hooks_; }
  virtual void on_mouse_down() {}  // a press on this object's collider
  virtual void on_application_quit() {}
  virtual void on_pre_render() {}  // before and after the camera on this object renders
  virtual void on_post_render() {}
  virtual void on_gui() {}
  virtual void on_destroy() {}

  // --- Timed routines -----------------------------------------------------------------
  // Code names its routines through the member, so the compiler checks the routine and its
  // arguments:
  //   start_routine(&UIController::StartingShashka);
  //   start_routine(&GameManager::LevelComplete, 1);
  //   stop_routine(&UIController::StartingShashka);
  // The routine runs under the name the class's table gives it, so that stopping by name (from
  // content) and by member meet. A member the table lacks runs under a name of its own.
  template <class C, class... P, class... A>
    requires std::is_base_of_v<Component, C> && std::is_invocable_r_v<Routine, Routine (C::*)(P...), C&, A...>
  RoutineHandle start_routine(Routine (C::*routine)(P...), A&&... args);
  template <class C, class... P>
    requires std::is_base_of_v<Component, C>
  void stop_routine(Routine (C::*routine)(P...)) {
    stop_routines_named(routine_name(routine));
  }

  // By name, for content: a routine registered under `name` with at most one argument. It
  // runs at once up to its first wait. An unknown name or an argument that does not fit
  // starts nothing, goes to the trace as a fault and, when asked, to `error`.
  RoutineHandle start_routine(std::string_view name, const Value& arg = {}, std::string* error = nullptr);
  // Starts a routine object directly (not stoppable by name unless given one).
  RoutineHandle start_routine(Routine routine, std::string name = {});
  // Every routine of that name on this component. A name that is neither in the class's table
  // nor running here is a fault (trace).
  void stop_routine(std::string_view name);
  void stop_routine(const RoutineHandle& handle);
  void stop_all_routines();

  // --- Delayed calls, counted in game time --------------------------------------------
  // Through the member (a method of the class's table without parameters):
  //   invoke(&GameManager::StopRollingSound, 1);
  template <class C, class R>
    requires std::is_base_of_v<Component, C>
  void invoke(R (C::*method)(), float delay) {
    if (auto name = method_name(method)) invoke(*name, delay);
  }
  template <class C, class R>
    requires std::is_base_of_v<Component, C>
  void invoke_repeating(R (C::*method)(), float delay, float rate) {
    if (auto name = method_name(method)) invoke_repeating(*name, delay, rate);
  }
  template <class C, class R>
    requires std::is_base_of_v<Component, C>
  void cancel_invoke(R (C::*method)()) {
    if (auto name = method_name(method, false)) cancel_invoke(*name);
  }
  template <class C, class R>
    requires std::is_base_of_v<Component, C>
  bool is_invoking(R (C::*method)()) const {
    auto name = method_name(method, false);
    return name && is_invoking(*name);
  }
  // By name. A method that the class lacks, or that needs an argument, is a fault (trace).
  void invoke(std::string_view method, float delay);
  void invoke_repeating(std::string_view method, float delay, float rate);
  void cancel_invoke(std::string_view method);
  void cancel_invoke();
  bool is_invoking(std::string_view method) const;

  // Records a fault of a call by name in the trace ("fault"), naming this object and class.
  void report_fault(const std::string& what) const;

  // --- Calls by name --------------------------------------------------------------------
  CallResult call(std::string_view method, const Value& arg = {});

  // --- Fields by name, for peers whose class code cannot name ---------------------------
  // The field's value as V; nullopt when the class has no such field or it holds another type.
  template <class V>
  std::optional<V> field(std::string_view name) const {
    const FieldInfo* f = class_info().find_field(name);
    if (!f || !f->get) return std::nullopt;
    std::any value = f->get(this);
    if (const V* v = std::any_cast<V>(&value)) return *v;
    return std::nullopt;
  }
  // Sets it through its setter when it has one; false when there is no such field of type V.
  template <class V>
  bool set_field(std::string_view name, const V& value) {
    const FieldInfo* f = class_info().find_field(name);
    return f && f->set && f->set(this, std::any(value));
  }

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
  friend void* allocate_routine_frame(const Component& owner, std::size_t size);
  template <class M>
  std::string routine_name(M member) const {
    if (const RoutineInfo* r = class_info().find_routine_by_member(member)) return r->name;
    return detail::unlisted_member_name(typeid(M), &member, sizeof member);
  }
  // Scheduling a member the table lacks is reported; asking about one or cancelling it is not
  // (it can never have been scheduled).
  template <class M>
  std::optional<std::string> method_name(M member, bool report = true) const {
    if (const MethodInfo* m = class_info().find_method_by_member(member)) return m->name;
    if (report)
        report_fault("a delayed call needs " + detail::unlisted_member_name(typeid(M), &member, sizeof member) +
                   " in the class's table");
    return std::nullopt;
  }
  void stop_routines_named(const std::string& name);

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
  unsigned contact_hooks_ = ~0u;  // the trigger and collision hooks its class has (ContactHook bits)
  bool hooks_live_ = false;       // its entries in those lists are live
  std::uint32_t order_ = 0;       // creation order in its World
};

template <class C, class... P, class... A>
  requires std::is_base_of_v<Component, C> && std::is_invocable_r_v<Routine, Routine (C::*)(P...), C&, A...>
RoutineHandle Component::start_routine(Routine (C::*routine)(P...), A&&... args) {
  C* self = dynamic_cast<C*>(this);
  if (!self) {
    report_fault(detail::unlisted_member_name(typeid(routine), &routine, sizeof routine) + " started on a " +
                 class_info().name);
    return {};
  }
  return start_routine((self->*routine)(std::forward<A>(args)...), routine_name(routine));
}

}  // namespace bt

#include "engine/core/scene_object_inl.h"
