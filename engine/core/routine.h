#pragma once
// Timed routines: C++20 coroutines that wait on game time, real time, frames, physics steps,
// other routines or conditions. A routine belongs to a component; the World's scheduler
// resumes it during the frame loop.
//
//   Routine Blink() {
//     for (;;) {
//       renderer->enabled = false;
//       co_await wait_seconds(1);
//       renderer->enabled = true;
//       co_await wait_seconds(1);
//     }
//   }

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/slab_pool.h"

namespace bt {

class Component;
class Scheduler;
struct RoutineState;

// A routine's frame in its owner's World (the scheduler then walks frames that lie in start
// order); on the heap when the owner belongs to no World.
void* allocate_routine_frame(const Component& owner, std::size_t size);

enum class WaitKind { None, GameSeconds, RealSeconds, Frame, FixedStep, Routine, Condition };

struct Wait {
  WaitKind kind = WaitKind::None;
  double seconds = 0;                   // for the two timed waits
  std::shared_ptr<RoutineState> other;  // for WaitKind::Routine
  std::function<bool()> condition;      // for WaitKind::Condition
};

class Routine {
 public:
  struct promise_type {
    Wait wait;
    Scheduler* scheduler = nullptr;
    RoutineState* state = nullptr;
    std::exception_ptr error;

    // A member routine of a component is made in its World's pools; any other on the heap.
    template <class Self, class... Args>
      requires std::is_base_of_v<Component, Self>
    static void* operator new(std::size_t size, Self& self, Args&...) {
      return allocate_routine_frame(self, size);
    }
    static void* operator new(std::size_t size) { return SlabPool::allocate(nullptr, size); }
    static void operator delete(void* frame) noexcept { SlabPool::release(frame); }

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, nullptr);
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  bool valid() const { return static_cast<bool>(handle_); }
  Handle release() { return std::exchange(handle_, nullptr); }

 private:
  Handle handle_;
};

// What the scheduler knows of one started routine; handles share it.
struct RoutineState {
  Routine::Handle handle;
  Component* owner = nullptr;
  std::string name;  // empty when started without a name
  std::int64_t id = 0;
  std::int64_t suspended_in_frame = 0;  // a wait resumes in a later frame than this
  std::int64_t suspended_at_step = 0;   // a physics-step wait resumes after a later step
  double due = 0;                       // game or real time of a timed wait
  bool running = false;
  bool cancelled = false;
  bool done = false;
};

// A started routine; awaiting it waits until it ends.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool valid() const { return state_ != nullptr; }
  bool done() const { return !state_ || state_->done; }
  const std::shared_ptr<RoutineState>& state() const { return state_; }

 private:
  std::shared_ptr<RoutineState> state_;
};

namespace detail {
struct WaitAwaiter {
  Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};
}  // namespace detail

// Seconds of scaled game time; they do not pass at time scale 0. Zero waits one frame.
inline detail::WaitAwaiter wait_seconds(double s) { return {{WaitKind::GameSeconds, s, {}, {}}}; }
// Seconds of real time; they pass whatever the time scale.
inline detail::WaitAwaiter wait_real_seconds(double s) { return {{WaitKind::RealSeconds, s, {}, {}}}; }
inline detail::WaitAwaiter next_frame() { return {{WaitKind::Frame, 0, {}, {}}}; }
inline detail::WaitAwaiter next_fixed_step() { return {{WaitKind::FixedStep, 0, {}, {}}}; }
inline detail::WaitAwaiter wait_until(std::function<bool()> condition) {
  return {{WaitKind::Condition, 0, {}, std::move(condition)}};
}
inline detail::WaitAwaiter wait_for(const RoutineHandle& other) {
  return {{WaitKind::Routine, 0, other.state(), {}}};
}
inline detail::WaitAwaiter operator co_await(const RoutineHandle& other) { return wait_for(other); }

}  // namespace bt
