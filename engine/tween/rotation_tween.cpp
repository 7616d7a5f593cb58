/*
 * Runs one rotation at a time for its object: restart() kills the tween held in tween_, copies the
 * public fields into options and keeps the handle of the new tween that the world's TweenSystem
 * makes. Enabling goes through restart(), while disabling and destroying only kill.
 */
#include "engine/tween/rotation_tween.h"

#include "engine/core/world.h"
#include "engine/tween/tween_reflection.h"
#include "engine/tween/tween_system.h"

namespace bt {

BT_REGISTER_COMPONENT(RotationTween)

void RotationTween::reflect(ClassBuilder<RotationTween>& c) {
  c.field("end_value", &RotationTween::end_value)
      .field("duration", &RotationTween::duration)
      .field("ease", &RotationTween::ease)
      .field("relative", &RotationTween::relative)
      .field("local", &RotationTween::local)
      .field("mode", &RotationTween::mode)
      .field("delay", &RotationTween::delay)
      .field("loops", &RotationTween::loops)
      .field("loop_mode", &RotationTween::loop_mode)
      .field("real_time", &RotationTween::real_time)
      .method("restart", &RotationTween::restart);
}

void RotationTween::restart() {
  // Killing first stops an older tween from turning the same transform as the new one; on an empty
  // handle it does nothing. Tween::restart() would not do here, as it replays from the pose and
  // end value first captured.
  tween_.kill();
  TweenSystem* tweens = world().system<TweenSystem>();
  if (!tweens) return;
  RotationTweenOptions o;
  o.ease = ease;
  o.relative = relative;
  o.local = local;
  o.mode = mode;
  o.delay = delay;
  o.loops = loops;
  o.loop_mode = loop_mode;
  o.real_time = real_time;
  o.auto_kill = false;  // so completed() can still be asked afterwards
  tween_ = tweens->rotate(transform(), end_value, duration, o);
}

void RotationTween::on_enable() { restart(); }
void RotationTween::on_disable() { tween_.kill(); }
void RotationTween::on_destroy() { tween_.kill(); }

}  // namespace bt
