/*
 * Runs a lock-picking attempt as a small state machine driven by update() while active_ is set.
 * Begin() resets the angle, turn and strain; each update then either moves the pick or, under
 * tension, turns the lock up to max_turn() and then builds strain. Opening and running out of
 * picks both end in finish(), which tells the listeners, while GiveUp() ends the attempt without
 * telling them.
 */
#include "engine/lockpick/lock_pick.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"

namespace bt {

namespace {
constexpr float kPickRange = 90;

std::string degrees(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", v);
  return buf;
}
}  // namespace

BT_REGISTER_COMPONENT(LockPick)
void LockPick::reflect(ClassBuilder<LockPick>& c) {
  c.field("sweetSpot", &LockPick::sweetSpot)
      .field("randomSweetSpot", &LockPick::randomSweetSpot)
      .field("tolerance", &LockPick::tolerance)
      .field("falloff", &LockPick::falloff)
      .field("pickSpeed", &LockPick::pickSpeed)
      .field("turnSpeed", &LockPick::turnSpeed)
      .field("springBack", &LockPick::springBack)
      .field("breakTime", &LockPick::breakTime)
      .field("picks", &LockPick::picks)
      .field("onUnlocked", &LockPick::onUnlocked)
      .field("onFailed", &LockPick::onFailed)
      .method("Begin", &LockPick::Begin)
      .method("GiveUp", &LockPick::GiveUp);
}

float LockPick::max_turn(float pick_angle) const {
  // With tolerance 8 and falloff 40, a pick 28 degrees off has off = 20 and may turn the lock 1 -
  // 20 / 40 = 0.5 of the way.
  float off = std::fabs(pick_angle - sweetSpot) - tolerance;
  if (off <= 0) return 1;
  // A zero falloff gives a hard edge and must not reach the division below.
  if (falloff <= 0) return 0;
  return std::max(0.0f, 1 - off / falloff);
}

void LockPick::Begin(int pick_count) {
  if (pick_count >= 0) picks = pick_count;
  if (randomSweetSpot) sweetSpot = world().random().range(-kPickRange, kPickRange);
  angle_ = turn_ = strain_ = 0;
  unlocked_ = false;
  active_ = picks > 0;
  world().trace().record("lockpick", object().name() + " lock picking with " + std::to_string(picks) + " picks");
  // Without picks the failure hooks run inside Begin(), before it returns.
  if (!active_) finish(false);
}

void LockPick::GiveUp() {
  if (!active_) return;
  active_ = false;
  world().trace().record("lockpick", object().name() + " lock picking given up");
}

void LockPick::finish(bool success) {
  // The state is settled before the hooks run, so a hook that calls Begin() keeps its new attempt.
  active_ = false;
  unlocked_ = success;
  world().trace().record("lockpick", object().name() + (success ? " lock opened" : " lock picking failed"));
  if (success) {
    onUnlocked.invoke();
    if (on_unlocked) on_unlocked();
  } else {
    onFailed.invoke();
    if (on_failed) on_failed();
  }
}

void LockPick::update() {
  if (!active_) return;
  auto* input = world().system<InputSystem>();
  if (!input) return;
  float dt = world().time().delta();
  float tension = std::clamp(input->get_axis("Vertical"), 0.0f, 1.0f);
  // The pick only moves while the lock is not being turned, as with a real tension wrench.
  if (tension <= 0) {
    angle_ = std::clamp(angle_ + input->get_axis("Horizontal") * pickSpeed * dt, -kPickRange, kPickRange);
    turn_ = std::max(0.0f, turn_ - springBack * dt);
    // Strain does not carry over: letting go for one frame clears it.
    strain_ = 0;
    return;
  }
  float limit = max_turn(angle_);
  if (turn_ < limit) {
    // Capping at the limit means strain starts on a later frame, once turn_ has reached it.
    turn_ = std::min(limit, turn_ + turnSpeed * tension * dt);
    if (turn_ >= 1) {
      finish(true);
      return;
    }
  } else {
    strain_ += tension * dt;
    if (strain_ < breakTime) return;
    --picks;
    strain_ = 0;
    turn_ = 0;
    world().trace().record("lockpick", object().name() + " pick broke at " + degrees(angle_) + " degrees, " +
                                           std::to_string(picks) + " left");
    if (on_pick_broken) on_pick_broken(picks);
    if (picks <= 0) finish(false);
  }
}

}  // namespace bt
