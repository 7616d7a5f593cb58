#pragma once
// Keeps the started timed routines and the delayed calls of a World and resumes them when
// their waits are over.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace bt {

class Component;

class Scheduler {
 public:
  explicit Scheduler(const Time& time) : time_(time) {}
  ~Scheduler();

  RoutineHandle start(Component& owner, Routine routine, std::string name);
  void stop(Component& owner, std::string_view name);
  void stop(const RoutineHandle& handle);
  void stop_all(Component& owner);
  int running_count() const;
  // Whether a routine of that name runs (or waits) on owner.
  bool has_routine(const Component& owner, std::string_view name) const;
  void clear();  // drops every routine and call without running them

  // Step 7 of the frame: routines whose frame, timed or condition waits are over.
  void resume_frame_waits();
  // Step 5, after each physics step: routines waiting for one.
  void resume_fixed_step_waits();

  void invoke(Component& owner, std::string method, double delay, double repeat_rate);
  void cancel_invoke(Component& owner, std::string_view method);  // empty: all of owner's
  bool is_invoking(const Component& owner, std::string_view method) const;
  void run_due_invokes();
  void drop_invokes(Component& owner);  // the component is destroyed

  // Called by the awaiters when a routine suspends.
  void suspended(Routine::promise_type& promise);
  std::int64_t fixed_steps() const { return fixed_steps_; }
  const Time& time() const { return time_; }

 private:
  struct DelayedCall {
    Component* owner;
    std::string method;
    double due;
    double repeat;  // 0: once
    std::int64_t issued_frame;
    double issued_time;
    bool cancelled = false;
  };
  void resume(const std::shared_ptr<RoutineState>& s);
  bool wait_over(const RoutineState& s) const;
  void finish(RoutineState& s);
  void compact();

  const Time& time_;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::vector<DelayedCall> invokes_;
  std::int64_t next_id_ = 1;
  std::int64_t fixed_steps_ = 0;
  int depth_ = 0;  // nesting of resumes; compaction waits until the outermost returns
};

}  // namespace bt
