#pragma once
// The World owns the scene objects of a run and runs the frame loop.
//
// One call of run_frame(real_dt):
//  1. A scene load requested in an earlier frame applies; persistent objects survive it.
//  2. Clocks: real time += real_dt; game time += min(real_dt, 1/3) * time_scale.
//  3. Input for this frame (systems' apply_input).
//  4. First-frame hooks (start) of enabled components that have not had theirs.
//  5. Fixed steps, while the scaled accumulator holds 0.02 s: every enabled component's
//     fixed_update, the systems' physics_step (one step and its contact hooks), then routines
//     waiting for a physics step. None at time scale 0.
//  6. update hooks.
//  7. Timed routines and delayed calls that fall due.
//  8. Systems' animate, late_update hooks, systems' render, on_gui hooks; then the first-frame
//     hooks of components that appeared during this frame.
//  9. Deferred destruction.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/engine_system.h"
#include "engine/core/key_value_store.h"
#include "engine/core/object_pools.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/scheduler.h"
#include "engine/core/tags_and_layers.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/core/type_slot.h"
#include "engine/core/world_state.h"

namespace bt {

struct TemplateRef;

struct WorldOptions {
  std::uint64_t seed = 1;
};

class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Trace& trace() { return trace_; }
  TagsAndLayers& tags_and_layers() { return tags_and_layers_; }
  Scheduler& scheduler() { return scheduler_; }
  // Where its objects, components and routines are made.
  ObjectPools& pools() { return pools_; }

  // ---- Class-wide values and kept managers (see world_state.h) -----------------------
  // The World's value of type T, created on first use, kept across scene loads.
  template <class T>
  T& state() { return state_.get<T>(); }
  // Keeps a manager across scene loads: true for the first live instance of its class.
  bool keep_across_loads(Component& component) { return state_.keep(component); }
  template <class T>
  T* kept() const { return state_.kept<T>(); }

  // The progress store; a world without one reads defaults and drops writes.
  KeyValueStore& store();
  void set_store(KeyValueStore* store) { store_ = store; }

  // ---- Objects ---------------------------------------------------------------------
  // A new active object at the root (or under parent). Its hooks run at once, unless a
  // LoadBatch is open, in which case they run when the batch commits.
  SceneObject& create_object(std::string name, SceneObject* parent = nullptr);
  // Destroys the object (with its subtree) or the component at the end of this frame, or
  // after `delay` seconds of game time.
  void destroy(SceneObject& object, float delay = 0);
  void destroy(Component& component);
  // Destroys at once, running the hooks; for tools and tests between frames.
  void destroy_immediate(SceneObject& object);
  // The same for many objects at once, at the cost of one pass over the world's objects.
  void destroy_immediate(const std::vector<SceneObject*>& objects);

  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
  std::vector<SceneObject*> roots() const;

  // Finding. By name, or by 'a/b/c' path from a root; active objects only.
  SceneObject* find(std::string_view name_or_path) const;
  SceneObject* find_with_tag(std::string_view tag) const;
  std::vector<SceneObject*> find_all_with_tag(std::string_view tag) const;
  template <class T>
  T* find_component(bool include_inactive = false) const;
  template <class T>
  std::vector<T*> find_components(bool include_inactive = false) const;
  // By reflected class name (or a base class's), for calls into classes a caller cannot name.
  Component* find_component(std::string_view class_name, bool include_inactive = false) const;

  // Spawning: a copy of a template, or of a live object, at a position and rotation.
  // Provided by the scene module; without it, these return null.
  using Spawner = std::function<SceneObject*(World&, const TemplateRef&, Vec3, Quat, SceneObject*)>;
  using Cloner = std::function<SceneObject*(World&, SceneObject&, Vec3, Quat, SceneObject*)>;
  void set_spawner(Spawner s) { spawner_ = std::move(s); }
  void set_cloner(Cloner c) { cloner_ = std::move(c); }
  SceneObject* instantiate(const TemplateRef& tmpl, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
  SceneObject* instantiate(SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent = nullptr);

  // Objects created while a batch is open get their creation and enabling hooks when it
  // commits, in creation order, after everything (references included) is in place.
  class LoadBatch {
   public:
    explicit LoadBatch(World& w);
    ~LoadBatch();  // commits if not yet committed
    void commit();

   private:
    World& world_;
    bool committed_ = false;
  };

  // ---- Scenes ----------------------------------------------------------------------
  using SceneLoader = std::function<void(World&, int build_index)>;
  void set_scene_loader(SceneLoader loader) { scene_loader_ = std::move(loader); }
  // Loads the scene at the start of the next frame.
  void load_scene(int build_index);
  // Loads at once; for boot, tools and tests.
  void load_scene_now(int build_index);
  int loaded_scene_index() const { return loaded_scene_; }
  bool scene_load_pending() const { return pending_scene_ >= 0; }

  // ---- Systems ---------------------------------------------------------------------
  template <class S>
  S& add_system(std::unique_ptr<S> system);
  template <class S>
  S* system() const;

  // ---- The frame loop -----------------------------------------------------------------
  void run_frame(float real_dt);
  // Ends the run: application-quit hooks run, and quit_requested() turns true.
  void quit();
  bool quit_requested() const { return quit_requested_; }

  // ---- Internal, used by SceneObject and Component -----------------------------------
  void object_activated(SceneObject& object);
  void object_deactivated(SceneObject& object);
  void component_added(Component& component);
  void component_enabled_changed(Component& component, bool enabled);
  void object_active_set(SceneObject& object);
  // Marks the component's hook entries live when the frame loop should call it: started,
  // enabled, on a live object and not being destroyed.
  void refresh_hook_entries(Component& c);
  int next_object_id() { return next_object_id_++; }

 private:
  friend class LoadBatch;
  void apply_scene_load();
  void run_pending_starts();
  void awaken(SceneObject& object);
  void awaken_component(Component& c);
  void flush_destroyed();
  std::vector<SceneObject*> destroy_now(SceneObject& object);  // returns the subtree
  void erase_objects(const std::vector<SceneObject*>& gone);
  void destroy_component_now(Component& c);
  template <class Fn>
  void each_live_component(FrameHook hook, Fn&& fn);
  void forget_component(Component& c);  // out of the lists before it is freed
  void forget_dying_components();       // the same for every component of destroyed objects
  void compact_component_lists();
  void fixed_steps();

  // First, so that it goes last: everything below may hold blocks of it.
  ObjectPools pools_;
  WorldOptions options_;
  Time time_;
  Random random_;
  Trace trace_;
  TagsAndLayers tags_and_layers_;
  Scheduler scheduler_;
  WorldState state_;
  KeyValueStore* store_ = nullptr;
  std::unique_ptr<KeyValueStore> null_store_;

  std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order
  std::vector<Component*> components_;                 // creation order; null once destroyed
  // Per frame hook (FrameHook bit index): an entry for each component whose class overrides
  // it, in creation order. Only live entries are visited, so the loop never reads a disabled
  // or inactive component; an entry stays in place while its component is off, so that
  // turning it on again keeps its place in the order. Destroyed ones go at compaction.
  struct HookEntry {
    Component* component;  // null once destroyed
    std::uint32_t order;   // the component's creation order, the key the list is sorted by
    bool live;
  };
  std::array<std::vector<HookEntry>, kFrameHookCount> hook_lists_;
  std::uint32_t next_component_order_ = 0;
  std::vector<Component*> start_queue_;
  std::vector<SceneObject*> pending_destroy_;
  std::vector<Component*> pending_component_destroy_;
  // Components of destroyed objects, freed together once every list has let go of them.
  std::vector<std::unique_ptr<Component>> dying_components_;
  struct TimedDestroy {
    Ref<SceneObject> object;
    double due;
  };
  std::vector<TimedDestroy> timed_destroys_;
  std::vector<SceneObject*> batch_objects_;
  int batch_depth_ = 0;
  bool components_dirty_ = false;
  double fixed_accumulator_ = 0;

  std::vector<std::unique_ptr<EngineSystem>> systems_;
  TypeSlotTable<EngineSystem> systems_by_type_;

  Spawner spawner_;
  Cloner cloner_;
  SceneLoader scene_loader_;
  int loaded_scene_ = -1;
  int pending_scene_ = -1;
  bool quit_requested_ = false;
  int next_object_id_ = 1;
};

// ---- Templates --------------------------------------------------------------------------

template <class T>
T* World::find_component(bool include_inactive) const {
  for (const auto& o : objects_) {
    if (o->destroy_pending() || (!include_inactive && !o->active_in_hierarchy())) continue;
    if (T* c = o->get_component<T>()) return c;
  }
  return nullptr;
}

template <class T>
std::vector<T*> World::find_components(bool include_inactive) const {
  std::vector<T*> out;
  for (const auto& o : objects_) {
    if (o->destroy_pending() || (!include_inactive && !o->active_in_hierarchy())) continue;
    for (T* c : o->get_components<T>()) out.push_back(c);
  }
  return out;
}

template <class S>
S& World::add_system(std::unique_ptr<S> system) {
  S& ref = *system;
  systems_by_type_.put<S>(system.get());
  systems_.push_back(std::move(system));
  return ref;
}

template <class S>
S* World::system() const {
  return static_cast<S*>(systems_by_type_.find<S>());
}

}  // namespace bt
