#pragma once
// Tweens: timed changes of a transform's position or rotation, or of a plain float, run by the
// TweenSystem (tween_system.h). The game refers to a tween by a Tween handle: an id with a
// generation count, so a handle to a killed tween reads as dead and is never dereferenced.
//
//   auto& tweens = *world().system<TweenSystem>();
//   PathTweenOptions o;
//   o.type = PathType::Curved;
//   o.speed_based = true;        // the duration argument is a speed, world units per second
//   o.start_paused = true;
//   o.auto_kill = false;
//   Tween t = tweens.path(transform(), points, 5.0f, o);
//   t.set_stretch(0, 1);         // waypoint 0 to waypoint 1 only
//   t.play();
//   co_await wait_for_completion(t);

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/tween/ease.h"
#include "engine/tween/path_curve.h"

namespace bt {

class SceneObject;
namespace detail {
class TweenStore;
}

// Axes as flags, for the position and rotation axes a path tween leaves alone.
enum class AxisFlags : unsigned { None = 0, X = 1, Y = 2, Z = 4, XY = 3, XZ = 5, YZ = 6, XYZ = 7 };
constexpr bool has_axis(AxisFlags flags, int axis) { return (static_cast<unsigned>(flags) >> axis) & 1u; }

enum class LoopMode {
  Restart,  // every loop runs from the start again
  Yoyo,     // every second loop runs backwards
};

// What every kind of tween can be told.
struct TweenOptions {
  Ease ease = Ease::Linear;
  int loops = 1;                     // -1: loop for ever (never completes)
  LoopMode loop_mode = LoopMode::Restart;
  float delay = 0;                   // seconds before the first loop starts
  bool real_time = false;            // count real time instead of scaled game time
  bool start_paused = false;         // stays put until play()
  bool auto_kill = true;             // killed once complete; false keeps it for replays
  float time_scale = 1;              // the tween's own speed factor
  std::function<void()> on_complete; // after the last loop ends (not when killed)
};

struct PathTweenOptions : TweenOptions {
  PathType type = PathType::Linear;
  bool local = false;        // tween the local position instead of the world position
  // When the tween first starts, the whole point list is shifted so that its first point lies
  // where the object stands.
  bool relative = false;
  bool closed = false;       // a closing segment leads from the last point back to the start
  bool speed_based = false;  // the duration argument is a speed in units per second
  bool orient_to_path = false;
  // How far ahead on the path the object looks, as a fraction of the path's length.
  float look_ahead = 0.0001f;
  AxisFlags lock_rotation = AxisFlags::None;  // Euler axes the orientation keeps fixed
  AxisFlags lock_position = AxisFlags::None;  // position axes that keep their start values
};

enum class RotationMode {
  Shortest,  // the shortest way to the target rotation
  Euler,     // each Euler angle moves from its start to its end value, so 360 is a full turn
};

struct RotationTweenOptions : TweenOptions {
  bool local = false;     // tween the local rotation instead of the world rotation
  bool relative = false;  // the end value is added to the start angles
  RotationMode mode = RotationMode::Shortest;
};

struct TweenId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0: no tween
  bool operator==(const TweenId&) const = default;
};

class Tween {
 public:
  Tween() = default;  // refers to nothing; reads as dead

  // Not killed (a completed tween with auto_kill off stays alive).
  bool alive() const;
  explicit operator bool() const { return alive(); }
  bool is_playing() const;
  // The last loop has reached its end; cleared by restart() and set_stretch(). False when dead.
  bool completed() const;

  void play();
  void pause();
  // Kills the tween; with `complete` it first jumps to its end and runs on_complete.
  void kill(bool complete = false);
  // Back to the start of its first loop, playing.
  void restart();

  float time_scale() const;
  void set_time_scale(float scale);
  // Seconds into the current play (delay excluded) and the length of one loop, both in the
  // tween's own time. A path tween knows its length once it has started.
  double elapsed() const;
  float duration() const;

  // Path tweens: from now on play only the stretch from waypoint `from` to waypoint `to` and
  // rewind to its start. from = -1 is the very start of the path (where the object stood when
  // the tween started); to = -1 is the end of the path, which on a closed path is the end of
  // the closing segment. Indices outside the point list are clamped. The duration of a stretch
  // is its length over the speed (speed-based) or its share of the path's length times the
  // duration (timed); the ease and the loops apply to the stretch.
  void set_stretch(int from, int to);

  void set_on_complete(std::function<void()> fn);

  TweenId id() const { return id_; }
  bool operator==(const Tween& o) const { return id_ == o.id_ && !store_.owner_before(o.store_) && !o.store_.owner_before(store_); }

 private:
  friend class detail::TweenStore;
  Tween(std::weak_ptr<detail::TweenStore> store, TweenId id) : store_(std::move(store)), id_(id) {}
  std::weak_ptr<detail::TweenStore> store_;
  TweenId id_;
};

// Waits until the tween has completed or is dead (killed, or auto-killed at completion).
detail::WaitAwaiter wait_for_completion(Tween tween);

}  // namespace bt
