/*
 * Moves a panel's openness between 0 and 1 a step at a time. toggle() flips the goal and notes
 * where the move began, update() steps towards the goal, and the queries compare the two. Each of
 * them calls settle() first, because the starting state is taken from open_at_start on first use.
 */
#include "engine/ui/panel_animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace bt {

BT_REGISTER_COMPONENT(PanelAnimation)
void PanelAnimation::reflect(ClassBuilder<PanelAnimation>& c) {
  c.field("duration", &PanelAnimation::duration)
      .field("real_time", &PanelAnimation::real_time)
      .field("open_at_start", &PanelAnimation::open_at_start)
      .method("toggle", &PanelAnimation::toggle)
      .method("set_real_time", &PanelAnimation::set_real_time)
      .method("set_duration", &PanelAnimation::set_duration);
}

namespace {
// Frames of 1/60 s summed in floating point land a hair short of a whole duration.
constexpr double kEpsilon = 1e-6;
}

// The flag latches: once a query, toggle or update has run, changing open_at_start has no effect.
void PanelAnimation::settle() const {
  if (settled_) return;
  settled_ = true;
  open_ = open_at_start;
  openness_ = open_ ? 1 : 0;
}

bool PanelAnimation::is_open() const {
  settle();
  return open_;
}

bool PanelAnimation::in_transition() const {
  settle();
  // Exact comparison works because a finished move is assigned the goal itself, not a sum close to
  // it.
  return openness_ != (open_ ? 1.0 : 0.0);
}

float PanelAnimation::progress() const {
  settle();
  double target = open_ ? 1 : 0;
  // Measured over the distance this move covers: reversed at 0.2 and now at 0.1, progress is 1 -
  // 0.1 / 0.2 = 0.5.
  double span = std::fabs(target - from_);
  if (!in_transition() || span <= 0) return 1;
  return static_cast<float>(std::clamp(1 - std::fabs(target - openness_) / span, 0.0, 1.0));
}

float PanelAnimation::openness() const {
  settle();
  return static_cast<float>(openness_);
}

void PanelAnimation::toggle() {
  settle();
  open_ = !open_;
  from_ = openness_;
  toggled_in_frame_ = world().time().frame_count;
  if (duration <= 0) openness_ = open_ ? 1 : 0;
  world().trace().record("panel", name() + (open_ ? " opened" : " closed"),
                         {{"object", object().path()},
                          {"open", open_},
                          {"duration", duration},
                          {"real_time", real_time},
                          {"from", from_}});
}

void PanelAnimation::update() {
  settle();
  if (!in_transition()) return;
  const Time& t = world().time();
  if (t.frame_count == toggled_in_frame_) return;
  double target = open_ ? 1 : 0;
  double dt = real_time ? t.unscaled_delta_time : t.delta_time;
  // set_duration() may have zeroed the duration in mid-move, so finish here instead of dividing by
  // it.
  if (duration <= 0) {
    openness_ = target;
    return;
  }
  double step = dt / duration;
  double left = std::fabs(target - openness_);
  // Snapping to the goal prevents overshoot, and the margin saves an extra frame when 30 steps of
  // 1/30 add up just short of 1.
  if (step + kEpsilon >= left) openness_ = target;
  else openness_ += target > openness_ ? step : -step;
}

}  // namespace bt
