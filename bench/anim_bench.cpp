// Animator costs: a crowd of animators running a locomotion controller with a state hook,
// their parameters changing so that transitions and cross-fades keep happening; and crowds
// playing clips that move them, turn a child, drive a field and call an event each pass.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_system.h"
#include "engine/anim/clip_file.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace {

// A timing script like the attack scripts: reads the state's time every update.
class BenchWindow : public bt::StateMachineBehaviour {
  BT_STATE_BEHAVIOUR(BenchWindow)
 public:
  float open_at = 0.3f;
  float close_at = 0.6f;
  bool open = false;
  void on_state_update(bt::Animator&, const bt::AnimatorStateInfo& s, int) override {
    open = s.normalized_time >= open_at && s.normalized_time <= close_at;
  }
};
BT_REGISTER_STATE_BEHAVIOUR(BenchWindow)
void BenchWindow::reflect(bt::RecordBuilder<BenchWindow>& r) {
  r.field("open_at", &BenchWindow::open_at).field("close_at", &BenchWindow::close_at);
}

constexpr const char* kController = R"({
  "controller": "BenchCrowd",
  "parameters": [{"name": "Speed", "type": "float"}, {"name": "Attack", "type": "trigger"},
                 {"name": "Dead", "type": "bool"}],
  "layers": [{"name": "Base Layer", "default_state": "Idle", "states": [
    {"name": "Idle", "length": 2, "loop": true, "transitions": [
      {"to": "Walk", "duration": 0.2, "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.1}]}]},
    {"name": "Walk", "length": 1, "loop": true, "transitions": [
      {"to": "Idle", "duration": 0.2, "conditions": [{"parameter": "Speed", "mode": "less", "threshold": 0.1}]},
      {"to": "Run", "duration": 0.1, "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.7}]}]},
    {"name": "Run", "length": 0.7, "loop": true, "transitions": [
      {"to": "Walk", "duration": 0.1, "conditions": [{"parameter": "Speed", "mode": "less", "threshold": 0.7}]}]},
    {"name": "Attack", "length": 0.8, "behaviours": [{"type": "BenchWindow"}], "transitions": [
      {"to": "Idle", "has_exit_time": true, "exit_time": 1, "duration": 0.1}]},
    {"name": "Die", "length": 1.5}],
   "any_state_transitions": [
     {"to": "Attack", "duration": 0.05, "conditions": [{"parameter": "Attack", "mode": "set"}]},
     {"to": "Die", "can_transition_to_self": false, "conditions": [{"parameter": "Dead", "mode": "true"}]}]}]
})";

struct Crowd {
  explicit Crowd(int n) {
    bt::AnimatorSystem& sys = bt::AnimatorSystem::install(world);
    sys.add_controller(bt::parse_controller_text(kController, "BenchCrowd.json").controller);
    bt::World::LoadBatch batch(world);
    for (int i = 0; i < n; ++i) {
      auto& a = world.create_object("Walker" + std::to_string(i)).add_component<bt::Animator>();
      a.controller.name = "BenchCrowd";
      animators.push_back(&a);
    }
  }
  // Each walker's speed swings on its own phase; one in 50 attacks each frame.
  void drive(int frame) {
    for (std::size_t i = 0; i < animators.size(); ++i) {
      animators[i]->set_float("Speed", 0.5f + 0.5f * std::sin(0.05f * frame + static_cast<float>(i)));
      if ((frame + static_cast<int>(i)) % 50 == 0) animators[i]->set_trigger("Attack");
    }
  }
  bt::World world;
  std::vector<bt::Animator*> animators;
};

// The animation step alone: every layer, transition check and state hook of n animators.
void BM_AnimatorsAdvance(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  auto* sys = crowd.world.system<bt::AnimatorSystem>();
  crowd.world.run_frame(1.0f / 60);
  int frame = 0;
  for (auto _ : state) {
    crowd.drive(++frame);
    sys->animate(crowd.world);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorsAdvance)->Arg(100)->Arg(1000)->Arg(10000);

// Whole frames of a world whose only components are n animators.
void BM_FrameWithAnimators(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  int frame = 0;
  for (auto _ : state) {
    crowd.drive(++frame);
    crowd.world.run_frame(1.0f / 60);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithAnimators)->Arg(1000);

// Setting parameters by name, as game code does every frame.
void BM_AnimatorSetParameters(benchmark::State& state) {
  Crowd crowd(1000);
  int frame = 0;
  for (auto _ : state) crowd.drive(++frame);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_AnimatorSetParameters);

// Receives the clip's event and carries the field its curve drives.
class BenchLantern : public bt::Component {
  BT_COMPONENT(BenchLantern, bt::Component)
 public:
  float intensity = 0;
  int flickers = 0;
  void Flicker() { ++flickers; }
};
BT_REGISTER_COMPONENT(BenchLantern)
void BenchLantern::reflect(bt::ClassBuilder<BenchLantern>& c) {
  c.field("intensity", &BenchLantern::intensity).method("Flicker", &BenchLantern::Flicker);
}

// A door-like loop: the object slides and turns, its child swings smoothly, the lamp dims.
constexpr const char* kSwayClip = R"({"clip": "BenchSway", "length": 2, "loop": true, "curves": [
  {"property": "position", "keys": [[0, [0, 0, 0]], [0.5, [1, 0, 0]], [1, [1, 0, 1]], [1.5, [0, 0, 1]], [2, [0, 0, 0]]]},
  {"property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 180, 0]], [2, [0, 359, 0]]]},
  {"path": "Arm", "property": "euler_angles", "interpolation": "smooth", "keys": [[0, [0, 0, 0]], [1, [45, 0, 0]], [2, [0, 0, 0]]]},
  {"property": "BenchLantern.intensity", "interpolation": "smooth", "keys": [[0, 1], [1, 0.2], [2, 1]]}],
  "events": [{"time": 1, "method": "Flicker"}]})";

struct ClipCrowd {
  ClipCrowd(int n, bool through_animators) {
    bt::AnimatorSystem& sys = bt::AnimatorSystem::install(world);
    sys.add_clip(bt::parse_clip_text(kSwayClip, "BenchSway.json").clip);
    auto controller = bt::parse_controller_text(
        R"({"controller": "BenchSwayer", "layers": [{"name": "Base", "states": [{"name": "Sway", "clip": "BenchSway"}]}]})",
        "BenchSwayer.json", [&](std::string_view name) { return bt::ClipLoad{sys.find_clip(name), {}}; });
    bt::World::LoadBatch batch(world);
    for (int i = 0; i < n; ++i) {
      auto& o = world.create_object("Swayer" + std::to_string(i));
      o.add_component<BenchLantern>();
      world.create_object("Arm", &o);
      if (through_animators) {
        o.add_component<bt::Animator>().set_controller(controller.controller);
      } else {
        o.add_component<bt::Animation>().clip = "BenchSway";
      }
    }
  }
  bt::World world;
};

// The animation step of n objects each playing the clip: every curve sampled and written,
// the event fired once per pass.
void BM_ClipsAdvance(benchmark::State& state) {
  ClipCrowd crowd(static_cast<int>(state.range(0)), state.range(1) != 0);
  auto* sys = crowd.world.system<bt::AnimatorSystem>();
  crowd.world.run_frame(1.0f / 60);
  for (auto _ : state) {
    crowd.world.time().delta_time = 1.0f / 60;
    sys->animate(crowd.world);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetLabel(state.range(1) ? "animator states" : "legacy players");
}
BENCHMARK(BM_ClipsAdvance)->ArgsProduct({{100, 1000, 10000}, {0, 1}});

// Whole frames of a world whose objects play clips.
void BM_FrameWithClips(benchmark::State& state) {
  ClipCrowd crowd(static_cast<int>(state.range(0)), false);
  for (auto _ : state) crowd.world.run_frame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithClips)->Arg(1000);

}  // namespace
