#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {

namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
  h.promise().wait = std::move(wait);
  if (h.promise().scheduler) h.promise().scheduler->suspended(h.promise());
}
}  // namespace detail

Scheduler::~Scheduler() { clear(); }

void Scheduler::clear() {
  for (auto& s : routines_)
    if (s->handle) {
      s->done = true;
      s->handle.destroy();
      s->handle = nullptr;
    }
  routines_.clear();
  invokes_.clear();
}

RoutineHandle Scheduler::start(Component& owner, Routine routine, std::string name) {
  if (!routine.valid()) return {};
  auto s = std::make_shared<RoutineState>();
  s->handle = routine.release();
  s->owner = &owner;
  s->name = std::move(name);
  s->id = next_id_++;
  s->handle.promise().scheduler = this;
  s->handle.promise().state = s.get();
  routines_.push_back(s);
  resume(s);  // runs at once up to its first wait
  return RoutineHandle(s);
}

void Scheduler::suspended(Routine::promise_type& p) {
  RoutineState* s = p.state;
  if (!s) return;
  s->suspended_in_frame = time_.frame_count;
  s->suspended_at_step = fixed_steps_;
  if (p.wait.kind == WaitKind::GameSeconds) s->due = time_.time + p.wait.seconds;
  if (p.wait.kind == WaitKind::RealSeconds) s->due = time_.real_time + p.wait.seconds;
}

void Scheduler::resume(const std::shared_ptr<RoutineState>& s) {
  if (s->done || s->cancelled || s->running || !s->handle) return;
  s->running = true;
  ++depth_;
  s->handle.resume();
  --depth_;
  s->running = false;
  std::exception_ptr error = s->handle.promise().error;
  if (s->handle.done() || s->cancelled || error) finish(*s);
  if (error) std::rethrow_exception(error);
}

void Scheduler::finish(RoutineState& s) {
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
  constexpr double kEpsilon = 1e-9;
  switch (w.kind) {
    case WaitKind::GameSeconds: return w.seconds <= 0 || time_.time + kEpsilon >= s.due;
    case WaitKind::RealSeconds: return w.seconds <= 0 || time_.real_time + kEpsilon >= s.due;
    case WaitKind::Routine: return !w.other || w.other->done;
    case WaitKind::Condition: return !w.condition || w.condition();
    default: return true;
  }
}

void Scheduler::resume_frame_waits() {
  std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
    auto s = routines_[i];
    if (!s->done && !s->cancelled && !s->running && s->handle && wait_over(*s)) resume(s);
  }
  compact();
}

void Scheduler::resume_fixed_step_waits() {
  std::int64_t step = ++fixed_steps_;
  std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
    auto s = routines_[i];
    if (s->done || s->cancelled || s->running || !s->handle) continue;
    if (s->handle.promise().wait.kind != WaitKind::FixedStep || s->suspended_at_step >= step) continue;
    resume(s);
  }
  compact();
}

void Scheduler::stop(Component& owner, std::string_view name) {
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    auto s = routines_[i];
    if (s->owner == &owner && !s->done && s->name == name) {
      s->cancelled = true;
      if (!s->running) finish(*s);
    }
  }
}

void Scheduler::stop(const RoutineHandle& handle) {
  auto s = handle.state();
  if (!s || s->done) return;
  s->cancelled = true;
  if (!s->running) finish(*s);
}

void Scheduler::stop_all(Component& owner) {
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    auto s = routines_[i];
    if (s->owner == &owner && !s->done) {
      s->cancelled = true;
      if (!s->running) finish(*s);
    }
  }
}

bool Scheduler::has_routine(const Component& owner, std::string_view name) const {
  return std::any_of(routines_.begin(), routines_.end(),
                     [&](const auto& s) { return s->owner == &owner && !s->done && s->name == name; });
}

int Scheduler::running_count() const {
  return static_cast<int>(std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->done; }));
}

void Scheduler::compact() {
  if (depth_ > 0) return;
  std::erase_if(routines_, [](const auto& s) { return s->done; });
  std::erase_if(invokes_, [](const DelayedCall& c) { return c.cancelled; });
}

void Scheduler::invoke(Component& owner, std::string method, double delay, double repeat_rate) {
  invokes_.push_back({&owner, std::move(method), time_.time + std::max(0.0, delay), std::max(0.0, repeat_rate),
                      time_.frame_count, time_.time});
}

void Scheduler::cancel_invoke(Component& owner, std::string_view method) {
  for (auto& c : invokes_)
    if (c.owner == &owner && (method.empty() || c.method == method)) c.cancelled = true;
}

bool Scheduler::is_invoking(const Component& owner, std::string_view method) const {
  return std::any_of(invokes_.begin(), invokes_.end(), [&](const DelayedCall& c) {
    return !c.cancelled && c.owner == &owner && (method.empty() || c.method == method);
  });
}

void Scheduler::run_due_invokes() {
  std::size_t n = invokes_.size();
  for (std::size_t i = 0; i < n && i < invokes_.size(); ++i) {
    {
      const DelayedCall& c = invokes_[i];
      // Game time must have moved since the call was scheduled: nothing fires at time scale 0.
      if (c.cancelled || time_.frame_count <= c.issued_frame || time_.time <= c.issued_time ||
          time_.time + 1e-9 < c.due)
        continue;
    }
    Component* owner = invokes_[i].owner;
    std::string method = invokes_[i].method;
    if (invokes_[i].repeat > 0) {
      invokes_[i].due += invokes_[i].repeat;
      invokes_[i].issued_frame = time_.frame_count;
    } else {
      invokes_[i].cancelled = true;
    }
    if (const MethodInfo* m = owner->class_info().find_method(method)) m->call(*owner, {}, true);
  }
  compact();
}

void Scheduler::drop_invokes(Component& owner) { cancel_invoke(owner, {}); }

}  // namespace bt
