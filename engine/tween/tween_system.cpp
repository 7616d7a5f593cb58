/*
 * Stores the tweens in reusable slots and moves them forward in time. TweenSystem builds a record
 * and hands it to the shared TweenStore, which returns a handle of slot index and generation.
 * apply_input() feeds scaled and unscaled frame time to advance(), which steps the slots: step()
 * uses up the delay, startup() captures the object's pose, progress() turns elapsed time into an
 * eased fraction, and apply() writes it to the transform. Callbacks run last and may make, restart
 * or kill tweens, so records must be looked up again by id after one has run.
 */
#include "engine/tween/tween_system.h"

#include <cmath>
#include <limits>

#include "engine/core/world.h"

namespace bt {

namespace detail {

namespace {
// A clock this close to the end is at the end: float frame deltas summed in double fall a hair
// short of round durations (50 × 0.02f is 0.99999998).
constexpr double kEndTolerance = 1e-6;
// Two points closer than this are one node of a path.
constexpr float kSamePoint = 1e-5f;
}  // namespace

enum class TweenKind { Path, Rotation, Value };

// What a path tween needs beyond the common record. The curve, waypoint_node, base, d0 and d1 are
// filled by startup(); until then only the points, the options and the stretch indices mean
// anything.
struct PathData {
  std::vector<Vec3> points;
  PathTweenOptions options;
  PathCurve curve;
  // Several points can share a node, and the first point is node 1 rather than 0 when the object
  // starts away from it.
  std::vector<int> waypoint_node;  // node of each point, once started
  Vec3 base;                       // where the object stood at the start
  int from = -1, to = -1;          // the stretch, as waypoint indices
  float d0 = 0, d1 = 0;            // the stretch, as arc lengths
};

// The start and end values are captured once by startup(). Shortest mode reads the quaternions and
// Euler mode the angles, so both pairs are kept.
struct RotationData {
  RotationTweenOptions options;
  Vec3 end_value;
  Quat start, end;
  Vec3 start_euler, end_euler;
};

// Callbacks live apart from the record: a callback may make tweens, which may move the
// records, and a std::function must not move while it runs.
struct Callbacks {
  std::function<void()> on_complete;
  std::function<void(float)> on_update;
};

// The state of one tween. The path or rotation pointer is set only for the matching kind, and a
// default record stands for an empty slot.
struct TweenRecord {
  TweenKind kind = TweenKind::Value;
  TweenOptions common;
  float duration_arg = 0;  // seconds, or units per second for speed-based paths
  Transform* transform = nullptr;
  Ref<SceneObject> target;
  // Tells a value tween that never had a target from a tween whose target is gone; only the latter
  // is released by step().
  bool has_target = false;
  bool playing = false;
  bool started = false;
  bool completed = false;
  bool fresh = false;  // made or played during the current advance: counts from the next one
  bool ending = false; // its completion callback is running
  float time_scale = 1;
  double delay_left = 0;
  // Runs on across the loops and excludes the delay; progress() splits it into a loop number and a
  // fraction.
  double elapsed = 0;
  // Length of a single loop. It is 0 for a path until startup() has measured it, and infinite for
  // a speed of 0.
  double loop_duration = 0;
  float from = 0, to = 0;  // value tweens
  std::unique_ptr<PathData> path;
  std::unique_ptr<RotationData> rotation;
  std::shared_ptr<Callbacks> callbacks = std::make_shared<Callbacks>();
};

// Owns the slots and all changes to them. Handles hold it weakly, so they read as dead once the
// system that owns it is gone.
class TweenStore : public std::enable_shared_from_this<TweenStore> {
 public:
  // Takes a freed slot before growing the vector. Growing may move every record, so no TweenRecord
  // reference may be used after a call that can reach this.
  Tween make(TweenRecord record) {
    std::uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<std::uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.used = true;
    s.record = std::move(record);
    // advance() rereads the slot count as it goes, so a tween made by a callback would otherwise
    // be stepped at once with time that passed before it existed.
    s.record.fresh = advancing_;
    ++alive_;
    return Tween(weak_from_this(), {index, s.generation});
  }

  // Null for an empty handle, a freed slot or an older generation. The pointer holds only until
  // the slots grow or this one is released, so fetch it anew after a callback.
  TweenRecord* find(TweenId id) {
    if (id.generation == 0 || id.index >= slots_.size()) return nullptr;
    Slot& s = slots_[id.index];
    return s.used && s.generation == id.generation ? &s.record : nullptr;
  }

  // Only a change from paused to playing marks the record fresh; a tween already playing keeps its
  // time in the current frame.
  void play(TweenRecord& r) {
    if (!r.playing) r.fresh = advancing_;
    r.playing = true;
  }

  // Leaves started set, so a replay uses the pose, curve and end values captured the first time.
  void restart(TweenRecord& r) {
    r.elapsed = 0;
    r.delay_left = r.common.delay;
    r.completed = false;
    play(r);
  }

  // Does not touch playing, which completion clears, so a finished tween also needs play() to move
  // along its new stretch. Before the start only the indices are stored, and startup() resolves
  // them once the curve exists.
  void set_stretch(TweenRecord& r, int from, int to) {
    if (!r.path) return;
    r.path->from = from;
    r.path->to = to;
    r.elapsed = 0;
    r.completed = false;
    if (r.started) resolve_stretch(r);
  }

  // The jump to the end is skipped when the target is gone, since the transform can no longer be
  // written. The callback may itself kill this tween; the closing release() then finds another
  // generation and does nothing.
  void kill(TweenId id, bool complete) {
    TweenRecord* r = find(id);
    if (!r) return;
    // Killed from its own completion callback: that callback has already run.
    if (complete && !r->ending && (!r->has_target || r->target)) {
      r->ending = true;
      // A tween still in its delay has no start pose or curve yet, and both are needed to find its
      // end.
      if (!r->started) startup(*r);
      r->delay_left = 0;
      // With 3 loops of 2 seconds, elapsed becomes 6.
      r->elapsed = r->common.loops > 0 ? r->common.loops * r->loop_duration : r->loop_duration;
      apply(*r, /*force_end=*/true);
      // The copied pointer keeps the function alive if the callback releases this record.
      auto callbacks = r->callbacks;
      if (callbacks->on_complete) callbacks->on_complete();
    }
    release(id);
  }

  // Walks by index because callbacks can grow the vector and invalidate iterators. The fresh marks
  // are cleared only after the walk, so a tween made or resumed in this frame first moves in the
  // next one.
  void advance(double game_dt, double real_dt) {
    advancing_ = true;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (!slots_[i].used || slots_[i].record.fresh) continue;
      step(static_cast<std::uint32_t>(i), game_dt, real_dt);
    }
    for (Slot& s : slots_) s.record.fresh = false;
    advancing_ = false;
  }

  // Calls fn with the id of each tween aimed at the target and returns their number. Slots are
  // used in place, so code that may run user callbacks should collect the ids first, as kill_all()
  // does.
  template <class Fn>
  int each_of(const SceneObject& target, Fn&& fn) {
    int n = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      Slot& s = slots_[i];
      if (!s.used || !s.record.has_target || s.record.target.get() != &target) continue;
      ++n;
      fn(TweenId{static_cast<std::uint32_t>(i), s.generation});
    }
    return n;
  }

  // Runs no callback. A second call with the same id is harmless: the generation has moved on, and
  // the slot is not put on the free list twice.
  void release(TweenId id) {
    Slot& s = slots_[id.index];
    if (!s.used || s.generation != id.generation) return;
    s.used = false;
    s.record = TweenRecord{};
    // Generation 0 means "no tween", so skip it when the counter wraps.
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(id.index);
    --alive_;
  }

  int alive() const { return alive_; }
  Tween handle(TweenId id) { return Tween(weak_from_this(), id); }

 private:
  struct Slot {
    std::uint32_t generation = 1;
    bool used = false;
    TweenRecord record;
  };

  void step(std::uint32_t index, double game_dt, double real_dt) {
    TweenRecord& r = slots_[index].record;
    TweenId id{index, slots_[index].generation};
    // The target died, so the transform pointer must not be used any more.
    if (r.has_target && !r.target) return release(id);
    if (!r.playing || r.completed) return;
    double dt = (r.common.real_time ? real_dt : game_dt) * r.time_scale;
    // Zero time, as with a time scale of 0, neither starts nor moves the tween.
    if (dt <= 0) return;
    if (r.delay_left > 0) {
      r.delay_left -= dt;
      if (r.delay_left > kEndTolerance) return;
      // Time left over from the delay goes to the tween: with 0.05 s of delay left and a 0.1 s
      // step, it starts 0.05 s in.
      dt = -r.delay_left;
      r.delay_left = 0;
    }
    // The pose is captured here, after the delay, so anything that moved the object in the
    // meantime counts.
    if (!r.started) startup(r);
    r.elapsed += dt;
    apply(r, false);
    // Holds the callbacks through the rest of the step, even if one of them releases the record
    // they came from.
    auto callbacks = r.callbacks;
    if (r.kind == TweenKind::Value && callbacks->on_update) {
      callbacks->on_update(current_value(r));
    }
    // The update callback may have killed or restarted this tween, or moved the records.
    TweenRecord* again = find(id);
    if (!again || !again->completed) return;
    bool auto_kill = again->common.auto_kill;
    again->ending = true;
    if (callbacks->on_complete) callbacks->on_complete();
    again = find(id);
    if (!again) return;
    again->ending = false;
    // A callback that restarted the tween has cleared completed, so the tween lives on despite
    // auto_kill.
    if (again->completed && auto_kill) release(id);
  }

  // Runs once per record, from step() or from a completing kill(), and fixes everything later
  // frames interpolate between.
  void startup(TweenRecord& r) {
    r.started = true;
    if (r.kind == TweenKind::Path) {
      PathData& p = *r.path;
      Transform& t = *r.transform;
      p.base = p.options.local ? t.local_position() : t.position();
      Vec3 shift = p.options.relative ? p.base - p.points.front() : Vec3{};
      // Node 0 is where the object stands; a relative path's first point lands on it.
      std::vector<Vec3> nodes{p.base};
      p.waypoint_node.assign(p.points.size(), 0);
      for (std::size_t i = 0; i < p.points.size(); ++i) {
        Vec3 q = p.points[i] + shift;
        // Dropping a point that repeats the previous node avoids zero-length segments. With the
        // object at (0,0,0) and points (0,0,0) and (5,0,0), there are two nodes and waypoint_node
        // is {0, 1}; from (-5,0,0), without relative, there are three and it is {1, 2}.
        if (distance(q, nodes.back()) > kSamePoint) nodes.push_back(q);
        p.waypoint_node[i] = static_cast<int>(nodes.size()) - 1;
      }
      if (p.options.closed && nodes.size() > 2 && distance(nodes.back(), nodes.front()) <= kSamePoint) {
        // A list that already returns to its start: the closing segment does that.
        nodes.pop_back();
        for (int& n : p.waypoint_node)
          if (n == static_cast<int>(nodes.size())) n = static_cast<int>(nodes.size());
      }
      p.curve = PathCurve(std::move(nodes), p.options.type, p.options.closed);
      resolve_stretch(r);
    } else if (r.kind == TweenKind::Rotation) {
      RotationData& d = *r.rotation;
      Transform& t = *r.transform;
      d.start = d.options.local ? t.local_rotation() : t.rotation();
      d.start_euler = d.start.euler_angles();
      // A relative turn adds angles, so 30 plus 720 stays 750 for Euler mode.
      d.end_euler = d.options.relative ? d.start_euler + d.end_value : d.end_value;
      d.end = Quat::euler(d.end_euler);
    }
  }

  // A waypoint index as an arc length along the started path.
  float waypoint_distance(const PathData& p, int index, bool is_end) const {
    if (index < 0) return is_end ? p.curve.length() : 0.0f;
    // Too large an index means the last point. On a closed path that is still short of index -1,
    // which includes the closing segment.
    int i = std::min(index, static_cast<int>(p.waypoint_node.size()) - 1);
    return p.curve.node_distance(p.waypoint_node[i]);
  }

  // d1 may be less than d0, in which case the object travels back along the path; only the
  // duration uses the absolute length. A stretch of 5 on a path of 20 lasts 1 s of a timed 4 s, or
  // also 1 s at a speed of 5.
  void resolve_stretch(TweenRecord& r) {
    PathData& p = *r.path;
    p.d0 = waypoint_distance(p, p.from, false);
    p.d1 = waypoint_distance(p, p.to, true);
    double stretch = std::fabs(p.d1 - p.d0);
    if (p.options.speed_based) {
      r.loop_duration = r.duration_arg > 0 ? stretch / r.duration_arg : std::numeric_limits<double>::infinity();
    } else {
      double total = p.curve.length();
      r.loop_duration = total > 0 ? r.duration_arg * stretch / total : 0.0;
    }
  }

  // Eased progress of the current loop, and whether the play is over.
  struct Progress {
    float eased = 0;
    bool backward = false;
    bool done = false;
  };

  Progress progress(const TweenRecord& r, bool force_end) const {
    // A loop count of 0 plays once.
    const int loops = r.common.loops == 0 ? 1 : r.common.loops;
    const double d = r.loop_duration;
    long long loop = 0;
    double t = 1;
    bool done = false;
    if (d <= 0) {
      done = loops > 0;
    } else if (std::isinf(d)) {
      t = 0;  // a speed of 0: it never gets anywhere
    } else if (loops > 0 && (force_end || r.elapsed + kEndTolerance >= loops * d)) {
      done = true;
      // The last loop is named outright because dividing elapsed by d would give one loop too many
      // at the very end.
      loop = loops - 1;
    } else if (force_end) {
      t = 1;  // a never-ending tween completed by hand: the end of its current loop
      loop = static_cast<long long>(std::floor(r.elapsed / d));
    } else {
      loop = static_cast<long long>(std::floor(r.elapsed / d));
      t = (r.elapsed - static_cast<double>(loop) * d) / d;
    }
    Progress out;
    // Odd loops, counted from 0, run backwards, so a Yoyo of 2 loops ends at its start value.
    out.backward = r.common.loop_mode == LoopMode::Yoyo && loop % 2 == 1;
    if (out.backward) t = 1 - t;
    // Easing comes after the reversal, so a backward loop retraces the forward motion exactly.
    out.eased = ease_value(r.common.ease, static_cast<float>(t));
    out.done = done;
    return out;
  }

  float current_value(const TweenRecord& r) const {
    return lerp_unclamped(r.from, r.to, progress(r, r.completed).eased);
  }

  // Writes the pose and records completion, but runs no callbacks; step() and kill() do that. A
  // value tween has nothing to write here.
  void apply(TweenRecord& r, bool force_end) {
    Progress pr = progress(r, force_end);
    if (r.kind == TweenKind::Path) apply_path(r, pr);
    else if (r.kind == TweenKind::Rotation) apply_rotation(r, pr);
    if (pr.done || force_end) {
      r.completed = true;
      r.playing = false;
    }
  }

  // Also applied to the look-ahead point, so locked axes do not tilt the facing direction.
  static Vec3 locked(const PathData& p, Vec3 v) {
    for (int a = 0; a < 3; ++a)
      if (has_axis(p.options.lock_position, a)) v[a] = p.base[a];
    return v;
  }

  void apply_path(TweenRecord& r, const Progress& pr) {
    PathData& p = *r.path;
    Transform& t = *r.transform;
    float d = p.d0 + (p.d1 - p.d0) * pr.eased;
    Vec3 pos = locked(p, p.curve.point_at(d));
    if (p.options.local) t.set_local_position(pos);
    else t.set_position(pos);
    // Locking a rotation axis turns orientation on even when orient_to_path is false.
    if (!p.options.orient_to_path && p.options.lock_rotation == AxisFlags::None) return;

    // Face the point a little further along the way the object is going.
    float sign = ((p.d1 >= p.d0) != pr.backward) ? 1.0f : -1.0f;
    // The minimum keeps the two points apart on short paths: a length of 20 at 0.0001 gives 0.002,
    // but a length of 5 would give 0.0005 and is raised to 0.001.
    float ahead = std::max(p.options.look_ahead * p.curve.length(), 1e-3f);
    Vec3 dir = locked(p, p.curve.point_at(d + sign * ahead)) - pos;
    // On an open path point_at() clamps, so at the end the point ahead equals the position; the
    // direction from the point behind is used instead. If that is zero too, the rotation stays as
    // it is.
    if (dir.sqr_magnitude() < 1e-10f) dir = pos - locked(p, p.curve.point_at(d - sign * ahead));  // at the end
    if (dir.sqr_magnitude() < 1e-10f) return;
    Quat q = Quat::look_rotation(dir, Vec3::up());
    if (p.options.lock_rotation != AxisFlags::None) {
      Vec3 now = p.options.local ? t.local_euler_angles() : t.euler_angles();
      Vec3 e = q.euler_angles();
      for (int a = 0; a < 3; ++a)
        if (has_axis(p.options.lock_rotation, a)) e[a] = now[a];
      q = Quat::euler(e);
    }
    if (p.options.local) t.set_local_rotation(q);
    else t.set_rotation(q);
  }

  // Interpolating angles keeps full turns, whereas slerp sees only the two orientations.
  void apply_rotation(TweenRecord& r, const Progress& pr) {
    RotationData& d = *r.rotation;
    Quat q = d.options.mode == RotationMode::Euler ? Quat::euler(lerp_unclamped(d.start_euler, d.end_euler, pr.eased))
                                                   : slerp(d.start, d.end, pr.eased);
    if (d.options.local) r.transform->set_local_rotation(q);
    else r.transform->set_rotation(q);
  }

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  int alive_ = 0;
  bool advancing_ = false;
};

}  // namespace detail

// ---- Tween handle --------------------------------------------------------------------------

namespace {
// Runs fn with the store and the record, or null for a dead handle. The locked pointer keeps the
// store alive for the duration of the call.
template <class Fn>
auto with_record(const std::weak_ptr<detail::TweenStore>& store, TweenId id, Fn&& fn) {
  auto s = store.lock();
  detail::TweenRecord* r = s ? s->find(id) : nullptr;
  return fn(s.get(), r);
}
}  // namespace

bool Tween::alive() const {
  return with_record(store_, id_, [](auto*, detail::TweenRecord* r) { return r != nullptr; });
}
bool Tween::is_playing() const {
  return with_record(store_, id_, [](auto*, detail::TweenRecord* r) { return r && r->playing && !r->completed; });
}
bool Tween::completed() const {
  return with_record(store_, id_, [](auto*, detail::TweenRecord* r) { return r && r->completed; });
}
void Tween::play() {
  with_record(store_, id_, [](detail::TweenStore* s, detail::TweenRecord* r) {
    if (r) s->play(*r);
    return 0;
  });
}
void Tween::pause() {
  with_record(store_, id_, [](auto*, detail::TweenRecord* r) {
    if (r) r->playing = false;
    return 0;
  });
}
void Tween::kill(bool complete) {
  if (auto s = store_.lock()) s->kill(id_, complete);
}
void Tween::restart() {
  with_record(store_, id_, [](detail::TweenStore* s, detail::TweenRecord* r) {
    if (r) s->restart(*r);
    return 0;
  });
}
float Tween::time_scale() const {
  return with_record(store_, id_, [](auto*, detail::TweenRecord* r) { return r ? r->time_scale : 0.0f; });
}
void Tween::set_time_scale(float scale) {
  with_record(store_, id_, [scale](auto*, detail::TweenRecord* r) {
    if (r) r->time_scale = scale;
    return 0;
  });
}
double Tween::elapsed() const {
  return with_record(store_, id_, [](auto*, detail::TweenRecord* r) { return r ? r->elapsed : 0.0; });
}
float Tween::duration() const {
  return with_record(store_, id_, [](auto*, detail::TweenRecord* r) {
    // A path's length is unknown before it starts, so 0 is reported until then.
    return r && (r->started || r->kind != detail::TweenKind::Path) ? static_cast<float>(r->loop_duration) : 0.0f;
  });
}
void Tween::set_stretch(int from, int to) {
  with_record(store_, id_, [from, to](detail::TweenStore* s, detail::TweenRecord* r) {
    if (r) s->set_stretch(*r, from, to);
    return 0;
  });
}
void Tween::set_on_complete(std::function<void()> fn) {
  with_record(store_, id_, [&fn](auto*, detail::TweenRecord* r) {
    if (r) r->callbacks->on_complete = std::move(fn);
    return 0;
  });
}

// Being dead also ends the wait; otherwise a killed or auto-killed tween would never report
// completion and the routine would hang.
detail::WaitAwaiter wait_for_completion(Tween tween) {
  return wait_until([tween] { return !tween.alive() || tween.completed(); });
}

// ---- System ----------------------------------------------------------------------------------

TweenSystem& TweenSystem::install(World& world) {
  // Returns the system already there, so repeated calls share one set of tweens.
  if (TweenSystem* existing = world.system<TweenSystem>()) return *existing;
  return world.add_system(std::make_unique<TweenSystem>());
}

TweenSystem::TweenSystem() : store_(std::make_shared<detail::TweenStore>()) {}
TweenSystem::~TweenSystem() = default;

namespace {
// Fills what all kinds share. The completion callback moves to the separate Callbacks object, and
// the copies in the options are cleared so that just one is kept.
detail::TweenRecord base_record(detail::TweenKind kind, const TweenOptions& o, float duration) {
  detail::TweenRecord r;
  r.kind = kind;
  r.common = o;
  r.common.on_complete = nullptr;  // kept in the callbacks
  r.callbacks->on_complete = o.on_complete;
  r.duration_arg = duration;
  r.loop_duration = std::max(0.0f, duration);
  r.time_scale = o.time_scale;
  r.delay_left = o.delay;
  r.playing = !o.start_paused;
  return r;
}
}  // namespace

Tween TweenSystem::path(Transform& target, std::vector<Vec3> points, float duration, PathTweenOptions options) {
  if (points.empty()) return {};
  detail::TweenRecord r = base_record(detail::TweenKind::Path, options, duration);
  r.transform = &target;
  r.target = &target.object();
  r.has_target = true;
  r.loop_duration = 0;  // known once the path is laid at the start
  r.path = std::make_unique<detail::PathData>();
  r.path->points = std::move(points);
  r.path->options = std::move(options);
  r.path->options.on_complete = nullptr;
  return store_->make(std::move(r));
}

Tween TweenSystem::rotate(Transform& target, Vec3 euler_degrees, float duration, RotationTweenOptions options) {
  detail::TweenRecord r = base_record(detail::TweenKind::Rotation, options, duration);
  r.transform = &target;
  r.target = &target.object();
  r.has_target = true;
  r.rotation = std::make_unique<detail::RotationData>();
  r.rotation->end_value = euler_degrees;
  r.rotation->options = std::move(options);
  r.rotation->options.on_complete = nullptr;
  return store_->make(std::move(r));
}

Tween TweenSystem::value(float from, float to, float duration, std::function<void(float)> on_update,
                         TweenOptions options, SceneObject* target) {
  detail::TweenRecord r = base_record(detail::TweenKind::Value, options, duration);
  r.from = from;
  r.to = to;
  r.callbacks->on_update = std::move(on_update);
  if (target) {
    r.target = target;
    r.has_target = true;
  }
  return store_->make(std::move(r));
}

int TweenSystem::pause_all(const SceneObject& target) {
  // The lookup cannot fail here, because each_of() passes the current id of a used slot.
  return store_->each_of(target, [this](TweenId id) { store_->find(id)->playing = false; });
}
int TweenSystem::play_all(const SceneObject& target) {
  return store_->each_of(target, [this](TweenId id) { store_->play(*store_->find(id)); });
}
int TweenSystem::kill_all(const SceneObject& target, bool complete) {
  std::vector<TweenId> ids;
  int n = store_->each_of(target, [&](TweenId id) { ids.push_back(id); });
  // Collected first: completing one may run a callback that makes or kills others.
  for (TweenId id : ids) store_->kill(id, complete);
  return n;
}
int TweenSystem::pause_all(const Transform& target) { return pause_all(target.object()); }
int TweenSystem::play_all(const Transform& target) { return play_all(target.object()); }
int TweenSystem::kill_all(const Transform& target, bool complete) { return kill_all(target.object(), complete); }

std::vector<Tween> TweenSystem::tweens_of(const SceneObject& target) const {
  std::vector<Tween> out;
  store_->each_of(target, [&](TweenId id) { out.push_back(store_->handle(id)); });
  return out;
}

int TweenSystem::alive_count() const { return store_->alive(); }

void TweenSystem::advance(double game_dt, double real_dt) { store_->advance(game_dt, real_dt); }

void TweenSystem::apply_input(World& world) {
  advance(world.time().delta_time, world.time().unscaled_delta_time);
}

// Releases the object's tweens without completing them, so their on_complete does not run.
void TweenSystem::object_destroyed(World&, SceneObject& object) {
  std::vector<TweenId> ids;
  store_->each_of(object, [&](TweenId id) { ids.push_back(id); });
  for (TweenId id : ids) store_->release(id);
}

}  // namespace bt
