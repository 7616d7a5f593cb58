#pragma once
// Keeps the started timed routines and the delayed calls of a World and resumes them when
// their waits are over.
//
// A suspended routine sits in exactly one wait list: timed waits in a queue by due time (one
// for game time, one for real time), physics-step waits in their own list, and every other
// wait (frames, other routines, conditions) in the frame list. A pass visits only the lists
// it serves, and the routines it resumes go in start order, as they would in one list.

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
  using StatePtr = std::shared_ptr<RoutineState>;
  struct TimedWait {
    double due;
    StatePtr state;
  };
  // Earliest due first; equal due times in start order.
  struct LaterDue {
    bool operator()(const TimedWait& a, const TimedWait& b) const {
      return a.due != b.due ? a.due > b.due : a.state->id > b.state->id;
    }
  };
  using TimedQueue = std::vector<TimedWait>;  // a heap under LaterDue

  // Both take the list's reference over: a pass moves each routine from one list to the next
  // without touching its count.
  void resume(StatePtr s);
  void enqueue(StatePtr s);  // into the list of the wait it suspended on
  bool wait_over(const RoutineState& s) const;
  static bool waiting(const RoutineState& s) { return !s.done && !s.cancelled && !s.running && s.handle; }
  void take_due(TimedQueue& queue, double now, std::vector<StatePtr>& out);
  // `suspended`: it sits in a wait list (stopped from outside), not running.
  void finish(RoutineState& s, bool suspended = false);
  void compact();

  // A list of untimed waits, and whether it is still in start order (it is, unless a routine
  // started earlier joined after a later one), so that a pass need not sort it.
  struct WaitList {
    std::vector<StatePtr> items;
    bool in_start_order = true;
    void push(StatePtr s) {
      if (!items.empty() && items.back()->id > s->id) in_start_order = false;
      items.push_back(std::move(s));
    }
  };
  // Takes the list's routines into `pass` (empty) and leaves the list empty and in order.
  static void take_all(WaitList& list, std::vector<StatePtr>& pass);
  static void sort_by_start(std::vector<StatePtr>& list);
  std::vector<StatePtr> take_pass();      // an empty working list with the spare capacity
  void give_back(std::vector<StatePtr>& pass);

  const Time& time_;
  std::vector<StatePtr> routines_;  // start order
  WaitList frame_waits_;
  WaitList step_waits_;
  TimedQueue game_time_waits_;
  TimedQueue real_time_waits_;
  std::vector<StatePtr> spare_;  // a pass's working list, kept for its capacity
  std::vector<StatePtr> merged_;  // the same for merging timed waits into the frame list
  std::vector<DelayedCall> invokes_;
  std::int64_t next_id_ = 1;
  std::int64_t fixed_steps_ = 0;
  int depth_ = 0;  // nesting of resumes; compaction waits until the outermost returns
  bool finished_ = false;         // a routine finished since the last compaction
  bool invoke_cancelled_ = false;  // a delayed call ended since the last compaction
  std::size_t finished_in_queues_ = 0;  // finished routines still sitting in a timed queue
};

}  // namespace bt
