#pragma once
// Runs the tweens of one World.
//
// When tweens move: every frame, in the frame loop's input step (step 3), right after the
// clocks advance and before first-frame hooks, physics steps, updates and routines. So every
// later step of the frame (physics included) sees this frame's poses, and a routine waiting for
// a tween to complete resumes in the same frame as the completion.
//
// How far they move: each tween adds the frame's game-time delta (or real-time delta, if it
// asked for real time) times its own time scale to a double-precision clock, and its pose is
// computed from that clock alone, never integrated step by step. A tween made or played during
// a frame counts from the next frame. So after N frames of length dt a tween stands exactly
// where its curve puts it at N·dt, whatever the frame rate history, and runs are repeatable.
// A clock within 1 µs of the end counts as the end, so 50 frames of 0.02 s finish a 1 s tween.
//
// A tween whose target object is destroyed dies with it. Tweens do not care whether their
// object is active.

#include <vector>

#include "engine/core/engine_system.h"
#include "engine/tween/tween.h"

namespace bt {

class Transform;
class World;

class TweenSystem final : public EngineSystem {
 public:
  static TweenSystem& install(World& world);
  TweenSystem();
  ~TweenSystem() override;

  // A tween of the target's position (or local position) through `points`. `duration` is in
  // seconds, or in units per second when options.speed_based. An empty list makes no tween.
  Tween path(Transform& target, std::vector<Vec3> points, float duration, PathTweenOptions options = {});
  // A tween of the target's rotation to the given Euler angles (degrees).
  Tween rotate(Transform& target, Vec3 euler_degrees, float duration, RotationTweenOptions options = {});
  // A float from `from` to `to`; on_update receives each new value. `target`, if given, is the
  // object the by-target calls find it under, and its destruction kills the tween.
  Tween value(float from, float to, float duration, std::function<void(float)> on_update,
              TweenOptions options = {}, SceneObject* target = nullptr);

  // By target: the tweens of one object (path and rotation tweens of its transform, value
  // tweens given it as target). Each returns how many tweens it touched.
  int pause_all(const SceneObject& target);
  int play_all(const SceneObject& target);
  int kill_all(const SceneObject& target, bool complete = false);
  int pause_all(const Transform& target);
  int play_all(const Transform& target);
  int kill_all(const Transform& target, bool complete = false);
  std::vector<Tween> tweens_of(const SceneObject& target) const;

  int alive_count() const;

  // One frame's worth of movement; the frame loop calls it, tools and benchmarks may too.
  void advance(double game_dt, double real_dt);

  void apply_input(World& world) override;
  void object_destroyed(World& world, SceneObject& object) override;

 private:
  std::shared_ptr<detail::TweenStore> store_;
};

}  // namespace bt
