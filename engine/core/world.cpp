/*
 * Creates, wakes, updates and destroys the objects of a world, one frame at a time. A component
 * gets awake() and on_enable() when its object is active, then waits in the start queue; only with
 * its start() do its entries in the per-hook lists turn live. destroy() merely marks, and
 * flush_destroyed() runs the last hooks near the end of the frame. Since a walk over a hook list
 * may be under way when a component goes, entries are nulled in place and squeezed out later.
 * Memory is freed only after the lists here have let go of it.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_set>

#include "engine/core/assets.h"
#include "engine/core/class_info.h"

namespace bt {

namespace {
// What a world without a progress store reads and writes: defaults, and nothing kept.
class DiscardingStore final : public KeyValueStore {
 public:
  int get_int(std::string_view, int d) override { return d; }
  float get_float(std::string_view, float d) override { return d; }
  std::string get_string(std::string_view, std::string_view d) override { return std::string(d); }
  void set_int(std::string_view, int) override {}
  void set_float(std::string_view, float) override {}
  void set_string(std::string_view, std::string_view) override {}
  bool has_key(std::string_view) override { return false; }
};
}  // namespace

World::World(WorldOptions options)
    : options_(options), random_(options.seed), scheduler_(time_), null_store_(std::make_unique<DiscardingStore>()) {
  // The clock captures this world's address, so entries are stamped with the frame and times
  // current when they are recorded.
  trace_.set_clock([this](TraceEntry& e) {
    e.frame = time_.frame_count;
    e.game_time = time_.time;
    e.real_time = time_.real_time;
  });
}

World::~World() {
  // Free objects without running game hooks: the run is over.
  scheduler_.clear();
  // Plain pointers are dropped around their owners: the component and hook lists before the
  // objects, the look-up by type before the systems. The systems outlast the objects.
  dying_components_.clear();
  components_.clear();
  for (auto& list : hook_lists_) list.clear();
  objects_.clear();
  systems_by_type_.clear();
  systems_.clear();
  state_.clear();
}

KeyValueStore& World::store() { return store_ ? *store_ : *null_store_; }

// ---- Objects -------------------------------------------------------------------------------

SceneObject& World::create_object(std::string name, SceneObject* parent) {
  SlabPool& pool = pools_.of_type(typeid(SceneObject), sizeof(SceneObject));
  objects_.push_back(std::unique_ptr<SceneObject>(new (pool) SceneObject(*this, std::move(name), next_object_id())));
  SceneObject& o = *objects_.back();
  // False keeps the local pose, so the object moves with its parent at once. Parenting comes
  // before activation, which depends on the parents' state.
  if (parent) o.set_parent(parent, false);
  // During a load the object is only noted, and its hooks wait for the outermost commit, when the
  // rest of the content exists too.
  if (batch_depth_ > 0) batch_objects_.push_back(&o);
  else o.refresh_active_in_hierarchy(true);
  return o;
}

World::LoadBatch::LoadBatch(World& w) : world_(w) { ++world_.batch_depth_; }
World::LoadBatch::~LoadBatch() { commit(); }

// Batches nest by a counter: with two open, the inner commit only lowers it from 2 to 1, and the
// outer one activates the objects of both. A second call, such as the destructor's after an
// explicit commit, does nothing.
void World::LoadBatch::commit() {
  if (committed_) return;
  committed_ = true;
  if (--world_.batch_depth_ > 0) return;
  // The list is taken out first, so a batch opened by an awake hook collects into an empty one and
  // does not disturb this loop.
  auto batch = std::move(world_.batch_objects_);
  world_.batch_objects_.clear();
  for (SceneObject* o : batch)
    if (!o->destroy_pending_) o->refresh_active_in_hierarchy(true);
}

void World::component_added(Component& c) {
  components_.push_back(&c);
  // A class derived without its own registration may override anything: it joins every list.
  const ClassInfo& info = c.class_info();
  const bool own_class = info.type && *info.type == typeid(c);
  c.frame_hooks_ = own_class ? info.frame_hooks : kAllFrameHooks;
  c.contact_hooks_ = own_class ? info.contact_hooks : kAllContactHooks;
  c.object().contact_hooks_ |= c.contact_hooks_;
  // Orders only rise and entries are appended, which keeps every hook list sorted. The binary
  // search in entry_of() relies on it.
  c.order_ = next_component_order_++;
  // Bit h of the mask belongs to list h: a flag of 4 is list 2. Entries begin dormant, until
  // refresh_hook_entries() finds the component started.
  for (int h = 0; h < kFrameHookCount; ++h)
    if (c.frame_hooks_ & (1u << h)) hook_lists_[h].push_back({&c, c.order_, false});
  SceneObject& o = c.object();
  // A component added to an object already awake gets its hooks here; otherwise object_activated()
  // gives them later.
  if (o.awoken_ && o.active_in_hierarchy_) awaken_component(c);
}

// Safe to repeat: awake() runs once in a component's life, on_enable() once for each time it
// becomes active, and start() is queued at most once at a time. Each flag is set before its hook,
// so a hook that leads back here does not run itself again.
void World::awaken_component(Component& c) {
  if (c.destroy_pending_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.awake();
  }
  // Read after awake(), which may have disabled the component or deactivated its object.
  if (c.enabled_ && c.object_->active_in_hierarchy_ && !c.enable_hook_ran_) {
    c.enable_hook_ran_ = true;
    c.on_enable();
    if (!c.started_ && !c.start_queued_) {
      c.start_queued_ = true;
      start_queue_.push_back(&c);
    }
  }
}

void World::object_activated(SceneObject& o) {
  // Set before the loop, so that a component added by a hook is awakened at once by
  // component_added(). When the loop reaches it, the flags leave nothing to do.
  o.awoken_ = true;
  // Index loop: an awake hook may add components to its own object.
  for (std::size_t i = 0; i < o.components_.size() && o.active_in_hierarchy_; ++i)
    awaken_component(*o.components_[i]);
}

void World::object_deactivated(SceneObject& o) {
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    // Routines stop even for a component whose on_enable() has not run, while on_disable() below
    // is kept for those that had it. Delayed calls are not dropped here, as they are on
    // destruction.
    scheduler_.stop_all(c);
    if (c.enable_hook_ran_) {
      c.enable_hook_ran_ = false;
      c.on_disable();
    }
  }
}

void World::component_enabled_changed(Component& c, bool enabled) {
  // Comes before the early return: the hook entries must follow the enabled flag even while the
  // object is inactive.
  refresh_hook_entries(c);
  if (!c.object_->awoken_ || !c.object_->active_in_hierarchy_) return;
  if (enabled) {
    awaken_component(c);
  } else if (c.enable_hook_ran_) {
    c.enable_hook_ran_ = false;
    c.on_disable();
  }
}

void World::object_active_set(SceneObject& object) {
  if (batch_depth_ > 0) return;  // content being loaded, not a change anyone sees
  for (auto& s : systems_) s->object_active_set(*this, object);
}

void World::destroy(SceneObject& object, float delay) {
  if (delay > 0) {
    // Nothing is marked yet, so the object lives on as usual until flush_destroyed() finds it due.
    // The due time is in game time: a delay of 2 asked for at time 5 falls due at 7, later in real
    // time if the game is slowed.
    timed_destroys_.push_back({Ref<SceneObject>(object), time_.time + delay});
    return;
  }
  if (object.destroy_pending_) return;
  // The whole subtree is doomed from now on: no more hooks, not found any more.
  std::vector<SceneObject*> todo{&object};
  while (!todo.empty()) {
    SceneObject* o = todo.back();
    todo.pop_back();
    o->destroy_pending_ = true;
    o->tell_components_liveness();
    todo.insert(todo.end(), o->children_.begin(), o->children_.end());
  }
  // Only the top is queued, since destroy_now() walks the subtree again. A child destroyed earlier
  // in the frame has its own entry ahead of its parent's.
  pending_destroy_.push_back(&object);
}

void World::destroy(Component& c) {
  if (c.destroy_pending_) return;
  c.destroy_pending_ = true;
  // Silences the frame hooks at once, even in a walk under way; the component itself stays until
  // the flush.
  refresh_hook_entries(c);
  pending_component_destroy_.push_back(&c);
}

void World::destroy_immediate(SceneObject& object) { erase_objects(destroy_now(object)); }

// The loop itself frees nothing, so a child listed after its parent is still there to be read. One
// erase at the end serves the whole list.
void World::destroy_immediate(const std::vector<SceneObject*>& objects) {
  std::vector<SceneObject*> gone;
  for (SceneObject* o : objects) {
    auto subtree = destroy_now(*o);
    gone.insert(gone.end(), subtree.begin(), subtree.end());
  }
  erase_objects(gone);
}

void World::erase_objects(const std::vector<SceneObject*>& gone) {
  forget_dying_components();
  if (gone.empty()) return;
  // A set, not a search of the list: a scene of many objects goes in one pass.
  const std::unordered_set<const SceneObject*> doomed(gone.begin(), gone.end());
  auto is_gone = [&](SceneObject* o) { return doomed.contains(o); };
  // Plain pointers to the doomed objects go first; erasing from objects_ is what frees them.
  std::erase_if(batch_objects_, is_gone);
  std::erase_if(pending_destroy_, is_gone);
  std::erase_if(objects_, [&](const auto& o) { return doomed.contains(o.get()); });
}

void World::destroy_component_now(Component& c) {
  if (c.enable_hook_ran_) {
    c.enable_hook_ran_ = false;
    c.on_disable();
  }
  if (c.awoken_) c.on_destroy();
  // After the hooks, so that routines and delayed calls started by on_disable() or on_destroy() go
  // as well.
  scheduler_.stop_all(c);
  scheduler_.drop_invokes(c);
  std::erase(start_queue_, &c);
  forget_component(c);
  // The erase frees the component: read its object first.
  SceneObject& owner = *c.object_;
  std::erase_if(owner.components_, [&](const auto& p) { return p.get() == &c; });
  // Rebuilt from the components left, because a bit may be shared: with masks 1 and 3, removing
  // the second must leave 1, which clearing its bits would lose.
  owner.contact_hooks_ = 0;
  for (const auto& p : owner.components_) owner.contact_hooks_ |= p->contact_hooks_;
}

// Ends the life of a subtree but leaves its objects allocated, emptied of components and links.
// The caller must pass the returned list, parents before children, to erase_objects().
std::vector<SceneObject*> World::destroy_now(SceneObject& object) {
  object.destroy_pending_ = true;
  object.tell_components_liveness();
  // Hooks of the whole subtree first, while the tree still stands.
  object.refresh_active_in_hierarchy(true);
  std::vector<SceneObject*> subtree;
  std::vector<SceneObject*> todo{&object};
  while (!todo.empty()) {
    SceneObject* o = todo.back();
    todo.pop_back();
    subtree.push_back(o);
    o->destroy_pending_ = true;
    o->tell_components_liveness();
    // Pushed in reverse because the stack gives back the last first: children A, B, C go on as C,
    // B, A and come off as A, B, C.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) todo.push_back(*it);
  }
  for (SceneObject* o : subtree)
    for (auto& c : o->components_) {
      c->destroy_pending_ = true;
      refresh_hook_entries(*c);
      if (c->awoken_) c->on_destroy();
      scheduler_.stop_all(*c);
      scheduler_.drop_invokes(*c);
    }
  // The systems are told while components and parent links are still in place, so they can read
  // both.
  for (SceneObject* o : subtree)
    for (auto& s : systems_) s->object_destroyed(*this, *o);
  // Only the top object has a parent that stays behind, so only its link needs cutting out of a
  // list that lives on.
  if (object.parent_) {
    auto& sib = object.parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &object), sib.end());
    object.parent_ = nullptr;
  }
  // The lists let go of these components in one pass when the objects are erased: searching
  // them per component makes destroying many objects quadratic.
  for (SceneObject* o : subtree) {
    for (auto& c : o->components_) {
      c->end_life();
      // Ownership moves here, which keeps the component's memory valid for the lists still
      // pointing to it until forget_dying_components().
      dying_components_.push_back(std::move(c));
    }
    o->components_.clear();
    o->contact_hooks_ = 0;
    o->children_.clear();
    o->parent_ = nullptr;
  }
  components_dirty_ = true;
  return subtree;
}

void World::flush_destroyed() {
  // The small slack absorbs rounding in the summed game time. Resetting the reference marks the
  // entry as done, and entries whose object went some other way are swept out with it.
  for (auto& t : timed_destroys_)
    if (t.object && time_.time + 1e-9 >= t.due) {
      destroy(*t.object);
      t.object.reset();
    }
  std::erase_if(timed_destroys_, [](const TimedDestroy& t) { return !t.object; });

  // Repeats until both lists are empty, since on_disable() and on_destroy() may destroy more. Each
  // round moves the lists out first, so new requests wait for the next round instead of changing
  // the list being walked.
  while (!pending_component_destroy_.empty() || !pending_destroy_.empty()) {
    auto comps = std::move(pending_component_destroy_);
    pending_component_destroy_.clear();
    for (Component* c : comps) {
      // Skip components whose object is going anyway.
      if (!c->object_->destroy_pending_) destroy_component_now(*c);
    }
    auto objs = std::move(pending_destroy_);
    pending_destroy_.clear();
    std::vector<SceneObject*> gone;
    // Objects already done stay allocated until erase_objects() below, so their pointers can still
    // be compared.
    std::unordered_set<const SceneObject*> gone_set;
    for (SceneObject* o : objs) {
      // A child of an object destroyed just before is already gone.
      if (gone_set.contains(o)) continue;
      auto subtree = destroy_now(*o);
      gone.insert(gone.end(), subtree.begin(), subtree.end());
      gone_set.insert(subtree.begin(), subtree.end());
    }
    erase_objects(gone);
  }
  compact_component_lists();
}

void World::forget_dying_components() {
  if (dying_components_.empty()) return;
  std::unordered_set<const Component*> dying;
  dying.reserve(dying_components_.size());
  for (const auto& c : dying_components_) dying.insert(c.get());
  // The lists may already hold nulls from earlier removals, hence the test.
  auto is_dying = [&](const Component* c) { return c && dying.contains(c); };
  std::erase_if(start_queue_, is_dying);
  std::erase_if(pending_component_destroy_, is_dying);
  // Nulled in place, not erased: a frame hook may be walking a list by index right now.
  for (Component*& c : components_)
    if (is_dying(c)) c = nullptr;
  // A nulled entry keeps its order number so the list stays sorted: with orders 4, 7, 9 and 7
  // gone, the search for 9 still works.
  for (auto& list : hook_lists_)
    for (HookEntry& entry : list)
      if (is_dying(entry.component)) entry = {nullptr, entry.order, false};
  components_dirty_ = true;
  // Frees the components, and so must come last.
  dying_components_.clear();
}

namespace {
template <class Entry>
Entry* entry_of(std::vector<Entry>& list, std::uint32_t order) {
  // Finds an entry by its order number in logarithmic time; null if it has been compacted away.
  auto it = std::lower_bound(list.begin(), list.end(), order,
                             [](const Entry& e, std::uint32_t o) { return e.order < o; });
  return it != list.end() && it->order == order ? &*it : nullptr;
}
}  // namespace

void World::refresh_hook_entries(Component& c) {
  // Must be called after a change to any of these flags, because walks test only the entry's copy.
  // The cached hooks_live_ saves the searches when the outcome is the same.
  bool live = c.started_ && c.enabled_ && c.object_live_ && !c.destroy_pending_;
  if (live == c.hooks_live_) return;
  c.hooks_live_ = live;
  for (int h = 0; h < kFrameHookCount; ++h)
    if (c.frame_hooks_ & (1u << h))
      if (HookEntry* e = entry_of(hook_lists_[h], c.order_); e && e->component == &c) e->live = live;
}

// For a single component, with a linear search of components_; whole subtrees go through
// forget_dying_components() instead.
void World::forget_component(Component& c) {
  auto it = std::find(components_.begin(), components_.end(), &c);
  if (it != components_.end()) *it = nullptr;
  for (int h = 0; h < kFrameHookCount; ++h)
    if (c.frame_hooks_ & (1u << h))
      if (HookEntry* e = entry_of(hook_lists_[h], c.order_); e && e->component == &c) *e = {nullptr, e->order, false};
  c.hooks_live_ = false;
  components_dirty_ = true;
}

// Shifts entries, so it must not run while a hook list is being walked by index.
void World::compact_component_lists() {
  if (!components_dirty_) return;
  std::erase(components_, nullptr);
  for (auto& list : hook_lists_) std::erase_if(list, [](const HookEntry& e) { return !e.component; });
  components_dirty_ = false;
}

std::vector<SceneObject*> World::roots() const {
  // A separate list, so that a caller can destroy objects while going through it.
  std::vector<SceneObject*> out;
  for (const auto& o : objects_)
    if (!o->parent_ && !o->destroy_pending_) out.push_back(o.get());
  return out;
}

// A bare "Wheel" matches an object at any depth, "/Wheel" only a root, and "Train/Wheel" starts at
// a root named Train. Doomed and inactive objects are passed over.
SceneObject* World::find(std::string_view name_or_path) const {
  if (name_or_path.empty()) return nullptr;
  bool from_root = name_or_path.front() == '/';
  if (from_root) name_or_path.remove_prefix(1);
  auto slash = name_or_path.find('/');
  if (slash == std::string_view::npos && !from_root) {
    for (const auto& o : objects_)
      if (o->active_in_hierarchy_ && !o->destroy_pending_ && o->name_ == name_or_path) return o.get();
    return nullptr;
  }
  std::string_view first = name_or_path.substr(0, slash);
  // For "/A/B/C" the first part is "A" and the rest "B/C"; with no further slash the rest is empty
  // and the root itself is the hit.
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : name_or_path.substr(slash + 1);
  for (const auto& o : objects_) {
    if (o->parent_ || o->destroy_pending_ || o->name_ != first) continue;
    SceneObject* hit = rest.empty() ? o.get() : o->find_child(rest);
    // An inactive or absent hit does not end the search: another root of the same name may have
    // the path.
    if (hit && hit->active_in_hierarchy_) return hit;
  }
  return nullptr;
}

// Goes by the object's state alone; whether the component is enabled is not asked here.
Component* World::find_component(std::string_view class_name, bool include_inactive) const {
  for (const auto& o : objects_) {
    if (o->destroy_pending_ || (!include_inactive && !o->active_in_hierarchy_)) continue;
    if (Component* c = o->get_component(class_name)) return c;
  }
  return nullptr;
}

SceneObject* World::find_with_tag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (o->active_in_hierarchy_ && !o->destroy_pending_ && o->tag_ == tag) return o.get();
  return nullptr;
}

std::vector<SceneObject*> World::find_all_with_tag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_)
    if (o->active_in_hierarchy_ && !o->destroy_pending_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}

SceneObject* World::instantiate(const TemplateRef& tmpl, Vec3 position, Quat rotation, SceneObject* parent) {
  // Null when no spawner is set or the template is empty, so callers must check the result.
  return spawner_ && !tmpl.empty() ? spawner_(*this, tmpl, position, rotation, parent) : nullptr;
}

SceneObject* World::instantiate(SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
  return cloner_ ? cloner_(*this, original, position, rotation, parent) : nullptr;
}

// ---- Scenes -------------------------------------------------------------------------------

void World::load_scene(int build_index) { pending_scene_ = build_index; }

// Unloads at once, freeing objects and compacting the hook lists, so it belongs between frames and
// not inside a component's hook.
void World::load_scene_now(int build_index) {
  pending_scene_ = build_index;
  apply_scene_load();
}

void World::apply_scene_load() {
  if (pending_scene_ < 0) return;
  int index = pending_scene_;
  // Cleared before any hook runs, so a load requested during this one is kept for the next call. A
  // negative index means none is pending.
  pending_scene_ = -1;
  for (auto& s : systems_) s->scene_unloading(*this);
  std::vector<SceneObject*> gone;
  for (SceneObject* r : roots())
    if (!r->persistent_) {
      auto subtree = destroy_now(*r);
      gone.insert(gone.end(), subtree.begin(), subtree.end());
    }
  erase_objects(gone);
  compact_component_lists();
  // Set before the loader runs, so whatever the loader wakes already sees the new index.
  loaded_scene_ = index;
  if (scene_loader_) scene_loader_(*this, index);
  for (auto& s : systems_) s->scene_loaded(*this);
}

// ---- The frame loop ------------------------------------------------------------------------

template <class Fn>
void World::each_live_component(FrameHook hook, Fn&& fn) {
  // By index, and only those there at the start: hooks may add components.
  std::vector<HookEntry>& list = hook_lists_[std::countr_zero(static_cast<unsigned>(hook))];
  std::size_t n = list.size();
  // Long lists outgrow the caches: ask for the components well ahead of their calls.
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n && list[i + kAhead].live) __builtin_prefetch(list[i + kAhead].component);
    // Read just before the call, so a component disabled or destroyed by an earlier hook of the
    // same walk is skipped. Nulled entries are not live and fall out here too.
    if (!list[i].live) continue;
    fn(*list[i].component);
  }
}

void World::run_pending_starts() {
  // A start() may add components whose own starts are then queued; they run in the next round of
  // this loop.
  while (!start_queue_.empty()) {
    auto queue = std::move(start_queue_);
    start_queue_.clear();
    for (Component* c : queue) {
      // Cleared before the checks, so a component skipped for being inactive can be queued again
      // when it is next enabled.
      c->start_queued_ = false;
      if (c->started_ || c->destroy_pending_ || !c->is_active_and_enabled()) continue;
      c->started_ = true;
      // Turns its frame hooks live before start(), so a component started ahead of the updates
      // gets its first one in the same frame.
      refresh_hook_entries(*c);
      c->start();
    }
  }
}

void World::fixed_steps() {
  // Frame lengths arrive as floats (0.02f is a little less than 0.02): a remainder within
  // rounding of a step counts as a step, and one within rounding of zero as zero, so that
  // frames one step long give one step each instead of now and then none.
  constexpr double kRounding = 1e-7;
  // What is left over carries to the next frame: with a step of 0.02, a frame of 0.05 runs two
  // steps and keeps 0.01.
  while (fixed_accumulator_ + kRounding >= Time::kFixedDelta) {
    fixed_accumulator_ -= Time::kFixedDelta;
    // Taking 0.02 from 0.02f leaves about -4.5e-10; zeroing it keeps such shortfalls from adding
    // up over many frames.
    if (std::fabs(fixed_accumulator_) < kRounding) fixed_accumulator_ = 0;
    time_.in_fixed_step = true;
    time_.fixed_time += Time::kFixedDelta;
    each_live_component(kFixedUpdateHook, [](Component& c) { c.fixed_update(); });
    for (auto& s : systems_) s->physics_step(*this, static_cast<float>(Time::kFixedDelta));
    // After the systems' step, so that routines waiting for it see its results.
    scheduler_.resume_fixed_step_waits();
    time_.in_fixed_step = false;
  }
}

void World::run_frame(float real_dt) {
  // 1. Scene load.
  apply_scene_load();
  // 2. Clocks.
  real_dt = std::max(0.0f, real_dt);
  time_.frame_count += 1;
  time_.unscaled_delta_time = real_dt;
  time_.real_time += real_dt;
  // Only game time is capped and scaled. With a maximum of 0.3, a stall of 1 second at time scale
  // 0.5 adds 0.15 to game time and 1 to real time. A scale of zero or less stops game time and
  // physics steps, while updates still run.
  float game_dt = static_cast<float>(std::min<double>(real_dt, Time::kMaximumDelta)) * std::max(0.0f, time_.time_scale);
  time_.delta_time = game_dt;
  time_.time += game_dt;
  fixed_accumulator_ += game_dt;
  // 3. Input.
  for (auto& s : systems_) s->apply_input(*this);
  // 4. First-frame hooks.
  run_pending_starts();
  // 5. Physics steps.
  fixed_steps();
  // 6. Updates.
  each_live_component(kUpdateHook, [](Component& c) { c.update(); });
  // 7. Routines and delayed calls.
  scheduler_.resume_frame_waits();
  scheduler_.run_due_invokes();
  // 8. Animation, after-all-updates, cameras, GUI; then starts of components born this frame.
  for (auto& s : systems_) s->animate(*this);
  each_live_component(kLateUpdateHook, [](Component& c) { c.late_update(); });
  for (auto& s : systems_) s->render(*this);
  each_live_component(kGuiHook, [](Component& c) { c.on_gui(); });
  run_pending_starts();
  // 9. Deferred destruction.
  flush_destroyed();
  // Comes after the flush, so systems no longer meet the objects destroyed in this frame.
  for (auto& s : systems_) s->end_of_frame(*this);
}

// Runs the quit hooks once and raises a flag; it destroys nothing. Disabled components are told
// too, if their object is active. The size is read anew each turn, so components added by a hook
// are reached as well.
void World::quit() {
  if (quit_requested_) return;
  quit_requested_ = true;
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c && !c->destroy_pending_ && c->object_->active_in_hierarchy_) c->on_application_quit();
  }
  trace_.record("app", "application quit");
}

}  // namespace bt
