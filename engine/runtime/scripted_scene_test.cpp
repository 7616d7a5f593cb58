// A scene driven from an input script through every service a player touches: a slider, a
// panel, an animator whose state has a hook, and an ad network; the trace shows each effect.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/animator_system.h"
#include "engine/anim/state_machine_behaviour.h"
#include "engine/core/reflection.h"
#include "engine/input/input_system.h"
#include "engine/runtime/runtime.h"
#include "engine/services/ad_networks.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/panel_animation.h"
#include "engine/ui/slider.h"

namespace bt {
namespace {

// Leaves a trace entry when its state is entered, which lets the test see both that the hook ran
// and when. The controller text below refers to it by this class name, so the two must change
// together.
class WaveHook : public StateMachineBehaviour {
  BT_STATE_BEHAVIOUR(WaveHook)
 public:
  void on_state_enter(Animator& a, const AnimatorStateInfo&, int) override {
    a.world().trace().record("anim", a.object().name() + " waves");
  }
};
BT_REGISTER_STATE_BEHAVIOUR(WaveHook)
void WaveHook::reflect(RecordBuilder<WaveHook>&) {}

// Shows the engine network's interstitial when its button is pressed.
class AdButton : public Component {
  BT_COMPONENT(AdButton, Component)
 public:
  // The network is initialized at start, well before the script's press at 4 s asks it to show
  // something.
  void start() override { world().system<AdNetworks>()->engine_ads().initialize("1234567", true); }
  void Show() { world().system<AdNetworks>()->engine_ads().show(); }
};
// The button entry finds `Show` by this string at run time, so it must match the name given there.
BT_REGISTER_COMPONENT(AdButton)
void AdButton::reflect(ClassBuilder<AdButton>& c) { c.method("Show", &AdButton::Show); }

// The trigger takes Idle to Wave at once, since the duration is 0. Wave lasts 1 s and leaves at
// exit time 1, its end, so a press at 3 s is back in Idle at about 4 s.
const char* kController = R"({"controller": "Waver", "parameters": [{"name": "Wave", "type": "trigger"}],
  "layers": [{"name": "Base", "states": [
    {"name": "Idle", "loop": true, "transitions": [
      {"to": "Wave", "conditions": [{"parameter": "Wave", "mode": "set"}], "duration": 0}]},
    {"name": "Wave", "length": 1, "behaviours": [{"type": "WaveHook"}],
     "transitions": [{"to": "Idle", "has_exit_time": true, "exit_time": 1, "duration": 0}]}]}]})";

// Two lines go beyond what is allowed on purpose: 4 lies above the slider's maximum, and Hidden is
// an inactive button.
const char* kScript = R"(
at 1 press MenuButton
at 2 slide Volume 0.7
at 2.5 slide Volume 4
at 3 press WaveButton
at 4 press AdButton
at 5 press Hidden
)";

TEST(ScriptedScene, SliderPanelAnimatorAndAdFromAnInputScript) {
  World world;
  std::vector<std::string> errors;
  install_engine_systems(world, BT_CONTENT_DIR, errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  AdNetworks::install(world);  // every network ready at once
  auto controller = parse_controller_text(kController, "Waver.json");
  ASSERT_TRUE(controller.controller) << controller.errors.front();
  // The controller comes from the text above and not from the content folder, so it is added by
  // hand before the Animator that names it `Waver` is created.
  world.system<AnimatorSystem>()->add_controller(controller.controller);

  auto& canvas = world.create_object("Canvas");
  canvas.add_component<Canvas>();
  auto& menu = world.create_object("Menu", &canvas);
  auto& panel = menu.add_component<PanelAnimation>();
  // Wires a button as content would, with a target object plus component and method names, so a
  // press goes through the reflected methods and not a C++ callback.
  auto button = [&](const char* name, SceneObject& target, const char* component, const char* method, Value arg = {}) {
    world.create_object(name, &canvas).add_component<Button>().on_click.entries.push_back(
        {Ref<SceneObject>(target), component, method, arg});
  };
  auto& robot = world.create_object("Robot");
  robot.add_component<Animator>().controller.name = "Waver";
  auto& ads = world.create_object("Ads");
  ads.add_component<AdButton>();
  button("MenuButton", menu, "PanelAnimation", "toggle");
  button("WaveButton", robot, "Animator", "set_trigger", std::string("Wave"));
  button("AdButton", ads, "AdButton", "Show");
  auto& hidden = world.create_object("Hidden", &canvas);
  hidden.add_component<Button>();
  // Keeps its Button while inactive, so the script can still name it and the press is refused
  // rather than finding nothing.
  hidden.set_active(false);
  auto& volume = world.create_object("Volume", &canvas).add_component<Slider>();
  // The listener holds this by reference, so it must outlive the frames run below.
  std::vector<float> heard;
  volume.add_listener([&](float v) { heard.push_back(v); });

  auto script = parse_input_script(kScript, "scene.txt", errors);
  ASSERT_TRUE(script) << errors.front();
  world.system<InputSystem>()->add_script(*script);
  // 360 frames make 6 s, long enough for the last press at 5 s and for the wave to end.
  for (int i = 0; i < 6 * 60; ++i) world.run_frame(1.0f / 60);

  const Trace& t = world.trace();
  EXPECT_TRUE(t.contains("button", "MenuButton pressed"));
  EXPECT_TRUE(t.contains("panel", "Menu opened"));
  // The panel begins closed, so a single toggle leaves it open.
  EXPECT_TRUE(panel.is_open());
  // Exactly two calls: the second slide is heard as 1, not 4, and nothing else moved the slider.
  EXPECT_EQ(heard, (std::vector<float>{0.7f, 1.0f})) << "the drag to 4 is clamped to the maximum";
  EXPECT_TRUE(t.contains("anim", "Robot waves"));
  EXPECT_EQ(robot.get_component<Animator>()->current_state_name(0), "Idle") << "the wave played out";
  EXPECT_TRUE(t.contains("ad", "show")) << "the engine network showed its interstitial";
  EXPECT_TRUE(t.contains("button", "Hidden refused (inactive)"));
  // Each effect happened when the script said, in game time.
  for (const TraceEntry* e : t.of_kind("anim")) EXPECT_NEAR(e->game_time, 3.0, 0.1);
}

}  // namespace
}  // namespace bt
