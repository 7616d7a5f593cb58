#pragma once
// The clocks of a run. Game time advances by the frame's real length times the time scale;
// real time by the frame's real length. Both in seconds.

#include <cstdint>

namespace bt {

struct Time {
  static constexpr double kFixedDelta = 0.02;      // one physics step
  static constexpr double kMaximumDelta = 1.0 / 3;  // longest game-time frame

  float time_scale = 1.0f;
  double time = 0;        // game time
  double real_time = 0;   // unscaled time since the run started
  double fixed_time = 0;  // game time of the last physics step
  float delta_time = 0;          // game-time length of this frame
  float unscaled_delta_time = 0; // real length of this frame
  std::int64_t frame_count = 0;  // frames begun so far; the first frame is 1
  bool in_fixed_step = false;

  // The frame delta, or the physics-step length while a physics step runs.
  float delta() const { return in_fixed_step ? static_cast<float>(kFixedDelta) : delta_time; }
  static float fixed_delta() { return static_cast<float>(kFixedDelta); }
};

}  // namespace bt
