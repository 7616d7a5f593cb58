#pragma once
// For the window's tests: level 1 booted headless with no script, stepped in frames of 1/60 s
// of real time, as the window steps it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/input_system.h"
#include "engine/runtime/runtime.h"

namespace bt::window {

class LevelOne {
 public:
  static constexpr float kFrame = 1.0f / 60;

  LevelOne() {
    std::vector<std::string> errors;
    runtime_ = Runtime::create(RuntimeOptions{}, errors);
    EXPECT_TRUE(runtime_) << (errors.empty() ? "" : errors.front());
    world().store().set_int("currLevel", 1);
    world().load_scene_now(1);
    auto faults = runtime_->take_load_errors();
    EXPECT_TRUE(faults.empty()) << faults.front();
  }

  World& world() { return runtime_->world(); }
  InputSystem& input() { return *world().system<InputSystem>(); }

  // Runs frames until the run's real-time clock reaches `seconds`.
  void run_until(double seconds) {
    while (world().time().real_time + 1e-9 < seconds) world().run_frame(kFrame);
  }

  // The trace as the timeline reads it, one line an entry.
  std::string timeline() const {
    std::string out;
    for (const TraceEntry& e : runtime_->world().trace().entries()) out += Trace::format(e) + "\n";
    return out;
  }

 private:
  std::unique_ptr<Runtime> runtime_;
};

}  // namespace bt::window
