#pragma once
// RotationTween: a rotation of its own object, set up in the editor and started by enabling
// the component (a prop that falls over when it is destroyed keeps one disabled until then).
// Each enabling starts a fresh tween from the pose the object has at that moment; disabling
// or destroying the component kills it where it stands. Without a TweenSystem nothing moves.

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/tween/tween.h"

namespace bt {

class RotationTween : public Component {
  BT_COMPONENT(RotationTween, Component)
 public:
  Vec3 end_value{};   // Euler degrees: the target rotation, or the turn to add when relative
  float duration = 1; // seconds
  Ease ease = Ease::Linear;
  bool relative = false;
  bool local = true;  // the local rotation (as the editor shows it) rather than the world one
  RotationMode mode = RotationMode::Shortest;
  float delay = 0;
  int loops = 1;      // -1: for ever
  LoopMode loop_mode = LoopMode::Restart;
  bool real_time = false;

  // Starts the rotation again from the current pose (also callable from event lists).
  void restart();
  bool completed() const { return tween_.completed(); }
  const Tween& tween() const { return tween_; }

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  Tween tween_;
};

}  // namespace bt
