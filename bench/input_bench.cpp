// Input costs: reading a script in each form, the input step of a frame (idle, holding axes,
// with an event falling due every frame), and a press by name among many objects.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/world.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/input/joystick.h"
#include "engine/ui/button.h"

namespace bt {
namespace {

std::string line_script(int n) {
  // The eight actions repeat in turn while the real clock goes to every third event. As 8 and 3
  // share no factor, 24 lines give each action once on the real clock and twice without it.
  const char* actions[] = {"press Next", "key Return", "hold Horizontal 0.5 for 2", "slide Speed 0.8",
                           "tap 320 200", "stick 0.5 -1 for 1", "mouse right for 0.5", "release Horizontal"};
  std::string s = "# benchmark walkthrough\n";
  // With i = 3 this writes "at 0.750000 real slide Speed 0.8  # step": std::to_string prints six
  // decimals, so the parser reads long numbers and a trailing comment on each event.
  for (int i = 0; i < n; ++i)
    s += "at " + std::to_string(i * 0.25) + (i % 3 == 0 ? " real " : " ") + actions[i % 8] + "  # step\n";
  s += "expect panel LevelCompletePanel open\n";
  return s;
}

// Builds the same events at the same times and on the same clocks as line_script, so the two parse
// benchmarks compare the forms and not the content.
std::string json_script(int n) {
  // Each entry is the inside of an object without its braces; the loop puts the time and clock
  // before it and closes it.
  const char* actions[] = {R"("press": "Next")", R"("key": "Return")", R"("hold": "Horizontal", "value": 0.5, "for": 2)",
                           R"("slide": "Speed", "value": 0.8)", R"("tap": [320, 200])", R"("stick": [0.5, -1], "for": 1)",
                           R"("mouse": "right", "for": 0.5)", R"("release": "Horizontal")"};
  std::string s = R"({"events": [)";
  for (int i = 0; i < n; ++i) {
    // JSON allows no trailing comma, so the separator goes before each event but the first.
    if (i) s += ",\n";
    s += R"({"at": )" + std::to_string(i * 0.25) + (i % 3 == 0 ? R"(, "clock": "real", )" : ", ") + actions[i % 8] + "}";
  }
  s += R"(], "expect": ["panel LevelCompletePanel open"]})";
  return s;
}

void BM_ParseLineScript(benchmark::State& state) {
  std::string text = line_script(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<std::string> errors;
    auto s = parse_input_script(text, "walk.txt", errors);
    benchmark::DoNotOptimize(s);
  }
  // Items are events, so the rate reads as events per second; the closing expectation is not
  // counted.
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseLineScript)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ParseJsonScript(benchmark::State& state) {
  std::string text = json_script(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<std::string> errors;
    auto s = parse_input_script(text, "walk.json", errors);
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseJsonScript)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The input step alone, called as the frame loop calls it, with time moving on.
void step(World& world, InputSystem& input) {
  // No frame runs here, so both clocks are moved by hand, before the input is applied: events
  // queued for this frame's time are then due.
  world.time().frame_count += 1;
  world.time().time += 1.0 / 60;
  world.time().real_time += 1.0 / 60;
  input.apply_input(world);
}

void BM_InputStepIdle(benchmark::State& state) {
  World world;
  InputSystem& input = InputSystem::install(world);
  for (auto _ : state) step(world, input);
}
BENCHMARK(BM_InputStepIdle);

void BM_InputStepHoldingAxesAndStick(benchmark::State& state) {
  World world;
  InputSystem& input = InputSystem::install(world);
  world.create_object("TouchControls").add_component<Joystick>();
  input.queue(InputAction::hold("Horizontal", 0.5f));
  input.queue(InputAction::key("W", 1e9));
  input.queue(InputAction::stick({0.25f, 0.25f}));
  // One untimed step takes in the queued actions, so that the loop measures holding them rather
  // than starting them.
  step(world, input);
  for (auto _ : state) {
    step(world, input);
    benchmark::DoNotOptimize(input.get_axis("Horizontal"));
  }
}
BENCHMARK(BM_InputStepHoldingAxesAndStick);

// One key tap falls due every frame, from a queue of 100,000 scripted events.
void BM_InputStepWithAnEventEachFrame(benchmark::State& state) {
  World world;
  InputSystem& input = InputSystem::install(world);
  std::int64_t n = 0;
  for (auto _ : state) {
    if (input.pending_events() == 0) {
      state.PauseTiming();
      // Event i lies half a frame before the end of step i + 1: the first at 0.5/60, reached by
      // the step to 1/60, the second at 1.5/60. The half frame keeps rounding in the summed time
      // from putting two events in one step and none in the next.
      for (int i = 0; i < 100000; ++i) input.queue_at(InputAction::key("Return"), world.time().time + (i + 0.5) / 60.0);
      state.ResumeTiming();
    }
    step(world, input);
    ++n;
    // Keeps the trace from growing with the number of iterations; the clearing is left out of the
    // time.
    if (world.trace().entries().size() > 100000) {
      state.PauseTiming();
      world.trace().clear();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(n);
}
BENCHMARK(BM_InputStepWithAnEventEachFrame);

// A press of a named button in a scene of 5,000 objects (the button created last).
void BM_PressByNameAmong5000Objects(benchmark::State& state) {
  World world;
  InputSystem& input = InputSystem::install(world);
  for (int i = 0; i < 5000; ++i) world.create_object("O" + std::to_string(i));
  world.create_object("Next").add_component<Button>();
  for (auto _ : state) {
    // Queuing is timed along with the step, as each iteration needs a new press.
    input.queue(InputAction::press("Next"));
    step(world, input);
    if (world.trace().entries().size() > 100000) world.trace().clear();
  }
}
BENCHMARK(BM_PressByNameAmong5000Objects)->Unit(benchmark::kMicrosecond);

// A long script written against time order (or merged from pieces) is queued in n log n.
void BM_QueueScriptOutOfOrder(benchmark::State& state) {
  InputScript script;
  // Times fall from n to 1, the exact reverse of time order, with one event in three on the real
  // clock.
  for (int i = 0; i < state.range(0); ++i)
    script.events.push_back({static_cast<double>(state.range(0) - i), i % 3 ? InputClock::Game : InputClock::Real,
                             InputAction::press("Next"), "walk.txt:" + std::to_string(i + 1)});
  for (auto _ : state) {
    // A new world each time, so the script always goes into an empty queue; building and
    // destroying the world is part of the time.
    World world;
    InputSystem& input = InputSystem::install(world);
    input.add_script(script);
    benchmark::DoNotOptimize(input.pending_events());
  }
  state.SetComplexityN(state.range(0));
}
// Range takes its ends and the powers of 4 between them: 2500, 4096, 16384 and 40000 events, to
// which Complexity fits a growth curve.
BENCHMARK(BM_QueueScriptOutOfOrder)->RangeMultiplier(4)->Range(2500, 40000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bt
