/*
 * Runs coroutines and delayed method calls against game time, real time, frames and physics steps.
 * A started routine runs at once to its first wait; suspended then notes when it stopped and when
 * it is due, and enqueue puts it in a heap for timed waits or in a list for frame or step waits.
 * The frame and step passes take their candidates out, resume in start order those whose wait is
 * over and queue the rest again. Stopped routines and cancelled calls are only marked at first,
 * and compact removes them when no routine is on the stack.
 */
#include "engine/core/scheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/world.h"

namespace bt {

namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
  // Most waits carry neither a routine nor a condition: those parts move only when in use.
  Wait& to = h.promise().wait;
  to.kind = wait.kind;
  to.seconds = wait.seconds;
  // The move is also needed when only the old wait holds something: it then overwrites the
  // leftover with an empty value, and the previous wait's routine is let go.
  if (to.other || wait.other) to.other = std::move(wait.other);
  if (to.condition || wait.condition) to.condition = std::move(wait.condition);
  // The wait must be stored by now, because suspended reads its kind and seconds.
  if (h.promise().scheduler) h.promise().scheduler->suspended(h.promise());
}
}  // namespace detail

Scheduler::~Scheduler() { clear(); }

void Scheduler::clear() {
  for (auto& s : routines_)
    if (s->handle) {
      // Marked done before the frame goes, so handles kept elsewhere see the routine as ended.
      s->done = true;
      s->handle.destroy();
      s->handle = nullptr;
    }
  routines_.clear();
  frame_waits_ = {};
  step_waits_ = {};
  game_time_waits_.clear();
  real_time_waits_.clear();
  invokes_.clear();
  finished_ = invoke_cancelled_ = false;
  finished_in_queues_ = 0;
}

RoutineHandle Scheduler::start(Component& owner, Routine routine, std::string name) {
  if (!routine.valid()) return {};
  // Made in the World's pools, so that the states a pass visits lie in start order.
  auto s = std::allocate_shared<RoutineState>(PoolAllocator<RoutineState>(owner.world().pools()));
  s->handle = routine.release();
  s->owner = &owner;
  s->name = std::move(name);
  s->id = next_id_++;
  // Both links must be in place before the first resume, since the first wait reports through
  // them.
  s->handle.promise().scheduler = this;
  s->handle.promise().state = s.get();
  routines_.push_back(s);
  // Made before the resume, which takes the state away. A routine that ends without waiting gives
  // a handle to a finished state.
  RoutineHandle handle(s);
  resume(std::move(s));  // runs at once up to its first wait
  return handle;
}

// Turns a length into a point in time: 1 s asked for at 2.5 s is due at 3.5 s. The frame and step
// numbers let a pass tell an older wait from one begun just now.
void Scheduler::suspended(Routine::promise_type& p) {
  RoutineState* s = p.state;
  if (!s) return;
  s->suspended_in_frame = time_.frame_count;
  s->suspended_at_step = fixed_steps_;
  if (p.wait.kind == WaitKind::GameSeconds) s->due = time_.time + p.wait.seconds;
  if (p.wait.kind == WaitKind::RealSeconds) s->due = time_.real_time + p.wait.seconds;
  // A wait of no number never ends; the queue needs an order, and last is where it belongs.
  if (std::isnan(s->due)) s->due = std::numeric_limits<double>::infinity();
}

// Timed entries carry their own copy of the due time, and the heap keeps the earliest in front,
// where take_due looks. Waits for a routine or a condition have no known time, so they share the
// frame list and are tested every frame.
void Scheduler::enqueue(StatePtr s) {
  switch (s->handle.promise().wait.kind) {
    case WaitKind::GameSeconds: {
      double due = s->due;
      game_time_waits_.push_back({due, std::move(s)});
      std::push_heap(game_time_waits_.begin(), game_time_waits_.end(), LaterDue{});
      break;
    }
    case WaitKind::RealSeconds: {
      double due = s->due;
      real_time_waits_.push_back({due, std::move(s)});
      std::push_heap(real_time_waits_.begin(), real_time_waits_.end(), LaterDue{});
      break;
    }
    case WaitKind::FixedStep: step_waits_.push(std::move(s)); break;
    default: frame_waits_.push(std::move(s)); break;
  }
}

// While running is set, a stop only marks the routine, as its frame cannot be destroyed under its
// own feet; the check after the resume finishes it. A raised depth keeps compact away while
// routines nest.
void Scheduler::resume(StatePtr s) {
  if (s->done || s->cancelled || s->running || !s->handle) return;
  s->running = true;
  ++depth_;
  s->handle.resume();
  --depth_;
  s->running = false;
  // Copied out first, because finish destroys the promise that holds it. The rethrow comes last,
  // when the routine has already been put away.
  std::exception_ptr error = s->handle.promise().error;
  if (s->handle.done() || s->cancelled || error) finish(*s);
  else enqueue(std::move(s));
  if (error) std::rethrow_exception(error);
}

void Scheduler::finish(RoutineState& s, bool suspended) {
  // One that is suspended on a timed wait leaves its entry in the queue until it is due or
  // the queue is rebuilt.
  if (suspended && s.handle && !s.done) {
    WaitKind kind = s.handle.promise().wait.kind;
    // Counts the dead entries left in the two heaps, so that compact can tell when a rebuild pays.
    if (kind == WaitKind::GameSeconds || kind == WaitKind::RealSeconds) ++finished_in_queues_;
  }
  finished_ = true;
  s.done = true;
  if (s.handle) {
    s.handle.destroy();
    s.handle = nullptr;
  }
}

bool Scheduler::wait_over(const RoutineState& s) const {
  const Wait& w = s.handle.promise().wait;
  if (w.kind == WaitKind::FixedStep) return false;
  if (time_.frame_count <= s.suspended_in_frame) return false;  // any wait lasts into a later frame
  // Absorbs rounding in summed times: ten additions of 0.1 give 0.9999999999999999, which has to
  // count as 1.
  constexpr double kEpsilon = 1e-9;
  switch (w.kind) {
    case WaitKind::GameSeconds: return w.seconds <= 0 || time_.time + kEpsilon >= s.due;
    case WaitKind::RealSeconds: return w.seconds <= 0 || time_.real_time + kEpsilon >= s.due;
    case WaitKind::Routine: return !w.other || w.other->done;
    case WaitKind::Condition: return !w.condition || w.condition();
    default: return true;
  }
}

// Pops from the front until an entry is not yet due; one due at infinity stays for good. Entries
// of finished routines are dropped here and taken off the dead count, which stops at 0.
void Scheduler::take_due(TimedQueue& queue, double now, std::vector<StatePtr>& out) {
  constexpr double kEpsilon = 1e-9;
  while (!queue.empty() && now + kEpsilon >= queue.front().due) {
    std::pop_heap(queue.begin(), queue.end(), LaterDue{});
    StatePtr s = std::move(queue.back().state);
    queue.pop_back();
    if (s->done) finished_in_queues_ -= finished_in_queues_ > 0 ? 1 : 0;
    else out.push_back(std::move(s));
  }
}

// Swapping empties the list before anything runs, so routines that wait again during the pass
// gather for a later one. The caller must bring an empty vector. An empty list counts as ordered,
// hence the flag.
void Scheduler::take_all(WaitList& list, std::vector<StatePtr>& pass) {
  pass.swap(list.items);
  if (!list.in_start_order) sort_by_start(pass);
  list.in_start_order = true;
}

void Scheduler::sort_by_start(std::vector<StatePtr>& list) {
  std::sort(list.begin(), list.end(), [](const StatePtr& a, const StatePtr& b) { return a->id < b->id; });
}

// Reuses the storage of an earlier pass. A pass begun inside another finds the spare taken and
// simply works with a new vector.
std::vector<Scheduler::StatePtr> Scheduler::take_pass() {
  std::vector<StatePtr> pass;
  pass.swap(spare_);
  pass.clear();
  return pass;
}

void Scheduler::give_back(std::vector<StatePtr>& pass) {
  pass.clear();
  // Keeps whichever buffer is larger, so later passes seldom have to allocate.
  if (spare_.capacity() < pass.capacity()) spare_.swap(pass);
}

namespace {
// The routines of a pass are far apart in memory: their states and frames are asked for a
// few routines ahead of their resumes.
void prefetch_ahead(const std::vector<std::shared_ptr<RoutineState>>& pass, std::size_t i) {
  constexpr std::size_t kStates = 16, kFrames = 8;
  // States are fetched 16 ahead and frames 8 ahead, because finding a frame means reading its
  // state, which should have arrived by then. Entries ahead of i have not been moved from yet.
  if (i + kStates < pass.size()) __builtin_prefetch(pass[i + kStates].get());
  if (i + kFrames < pass.size())
    if (void* frame = pass[i + kFrames]->handle.address()) __builtin_prefetch(frame);
}
}  // namespace

void Scheduler::resume_frame_waits() {
  // The routines this pass may resume: every frame-list one and the timed ones that are due,
  // in start order. Those that suspend meanwhile wait for a later pass.
  std::vector<StatePtr> pass = take_pass();
  take_all(frame_waits_, pass);
  std::size_t frame_list = pass.size();
  take_due(game_time_waits_, time_.time, pass);
  take_due(real_time_waits_, time_.real_time, pass);
  if (pass.size() > frame_list) {
    // The due ones come in due order: sorted apart, then merged with the frame list.
    auto timed = pass.begin() + static_cast<std::ptrdiff_t>(frame_list);
    // Frame waits with ids 1 and 4 and due ones with 5 and 2 become 2, 5 here and 1, 2, 4, 5 after
    // the merge.
    std::sort(timed, pass.end(), [](const StatePtr& a, const StatePtr& b) { return a->id < b->id; });
    merged_.clear();
    std::merge(std::make_move_iterator(pass.begin()), std::make_move_iterator(timed),
               std::make_move_iterator(timed), std::make_move_iterator(pass.end()), std::back_inserter(merged_),
               [](const StatePtr& a, const StatePtr& b) { return a->id < b->id; });
    pass.swap(merged_);
    merged_.clear();
  }
  for (std::size_t i = 0; i < pass.size(); ++i) {
    prefetch_ahead(pass, i);
    StatePtr& s = pass[i];
    // A routine earlier in this pass may have stopped this one.
    if (!waiting(*s)) continue;
    if (wait_over(*s)) resume(std::move(s));
    else enqueue(std::move(s));  // a timed wait due in the frame it began in, or one still waiting
  }
  give_back(pass);
  compact();
}

void Scheduler::resume_fixed_step_waits() {
  // Counted up before the resumes, so a routine that waits again during this step is stamped with
  // its number and goes on in the next one.
  std::int64_t step = ++fixed_steps_;
  std::vector<StatePtr> pass = take_pass();
  take_all(step_waits_, pass);
  for (std::size_t i = 0; i < pass.size(); ++i) {
    prefetch_ahead(pass, i);
    StatePtr& s = pass[i];
    if (!waiting(*s)) continue;
    if (s->suspended_at_step < step) resume(std::move(s));
    else enqueue(std::move(s));
  }
  give_back(pass);
  compact();
}

// Stops each match, as several routines may share a name. Finished states stay in the list until
// compact, so the index stays right while the loop runs.
void Scheduler::stop(Component& owner, std::string_view name) {
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    RoutineState* s = routines_[i].get();
    if (s->owner == &owner && !s->done && s->name == name) {
      s->cancelled = true;
      if (!s->running) finish(*s, true);
    }
  }
}

// An empty handle or a routine that has already ended is ignored.
void Scheduler::stop(const RoutineHandle& handle) {
  auto s = handle.state();
  if (!s || s->done) return;
  s->cancelled = true;
  if (!s->running) finish(*s, true);
}

void Scheduler::stop_all(Component& owner) {
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    RoutineState* s = routines_[i].get();
    if (s->owner == &owner && !s->done) {
      s->cancelled = true;
      if (!s->running) finish(*s, true);
    }
  }
}

bool Scheduler::has_routine(const Component& owner, std::string_view name) const {
  return std::any_of(routines_.begin(), routines_.end(),
                     [&](const auto& s) { return s->owner == &owner && !s->done && s->name == name; });
}

// Finished routines can still be in the list, so its size would be too high.
int Scheduler::running_count() const {
  return static_cast<int>(std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->done; }));
}

void Scheduler::compact() {
  // Callers further up the stack may be looping over these lists by index, so nothing is erased
  // until the outermost routine has returned.
  if (depth_ > 0) return;
  if (finished_) {
    finished_ = false;
    std::erase_if(routines_, [](const auto& s) { return s->done; });
    // Finished routines with long waits would pile up in the timed queues.
    std::size_t queued = game_time_waits_.size() + real_time_waits_.size();
    // Rebuilds only when more than 64 entries are dead and they are over half of the queue: 65 of
    // 129 qualifies, 65 of 130 does not. Erasing breaks the heap order, so the heap has to be made
    // again.
    if (finished_in_queues_ > 64 && 2 * finished_in_queues_ > queued) {
      for (TimedQueue* q : {&game_time_waits_, &real_time_waits_}) {
        std::erase_if(*q, [](const TimedWait& w) { return w.state->done; });
        std::make_heap(q->begin(), q->end(), LaterDue{});
      }
      finished_in_queues_ = 0;
    }
  }
  if (invoke_cancelled_) {
    invoke_cancelled_ = false;
    std::erase_if(invokes_, [](const DelayedCall& c) { return c.cancelled; });
  }
}

// Negative delays and rates count as 0, and a rate of 0 means a single call. The frame and time of
// the request are kept so that it cannot fire in the frame that made it.
void Scheduler::invoke(Component& owner, std::string method, double delay, double repeat_rate) {
  invokes_.push_back({&owner, std::move(method), time_.time + std::max(0.0, delay), std::max(0.0, repeat_rate),
                      time_.frame_count, time_.time});
}

// An empty name matches every call of the owner. Entries are only marked, so a method run by
// run_due_invokes can cancel without shifting the list under the loop.
void Scheduler::cancel_invoke(Component& owner, std::string_view method) {
  for (auto& c : invokes_)
    if (!c.cancelled && c.owner == &owner && (method.empty() || c.method == method)) c.cancelled = invoke_cancelled_ = true;
}

bool Scheduler::is_invoking(const Component& owner, std::string_view method) const {
  return std::any_of(invokes_.begin(), invokes_.end(), [&](const DelayedCall& c) {
    return !c.cancelled && c.owner == &owner && (method.empty() || c.method == method);
  });
}

void Scheduler::run_due_invokes() {
  // Calls added by the methods run here lie beyond n and wait for a later frame; the second bound
  // covers a list that has become shorter.
  std::size_t n = invokes_.size();
  for (std::size_t i = 0; i < n && i < invokes_.size(); ++i) {
    {
      const DelayedCall& c = invokes_[i];
      // Game time must have moved since the call was scheduled: nothing fires at time scale 0.
      if (c.cancelled || time_.frame_count <= c.issued_frame || time_.time <= c.issued_time ||
          time_.time + 1e-9 < c.due)
        continue;
    }
    // Copied, because the called method may add entries and move the list's storage.
    Component* owner = invokes_[i].owner;
    std::string method = invokes_[i].method;
    if (invokes_[i].repeat > 0) {
      // The entry is brought up to date before the call, so the method can cancel its own repeat.
      // The rate is added to the due time, not to the current time, so lateness does not build up.
      // At a rate of 0.1, a call due at 0.1 that fires at 0.5 is next due at 0.2 and catches up by
      // one call a frame.
      invokes_[i].due += invokes_[i].repeat;
      invokes_[i].issued_frame = time_.frame_count;
    } else {
      invokes_[i].cancelled = invoke_cancelled_ = true;
    }
    if (const MethodInfo* m = owner->class_info().find_method(method)) m->call(*owner, {}, true);
  }
  compact();
}

// Entries hold a plain pointer to their owner, so this has to be called before the owner is gone.
void Scheduler::drop_invokes(Component& owner) { cancel_invoke(owner, {}); }

}  // namespace bt
