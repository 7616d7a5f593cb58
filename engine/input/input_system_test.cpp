// The input step: when keys, axes and buttons read as down, held and up; presses, drags and
// taps by name; game-time and real-time events.
#include <gtest/gtest.h>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/joystick.h"
#include "engine/ui/button.h"
#include "engine/ui/panel_animation.h"
#include "engine/ui/slider.h"

namespace bt {
namespace {

// One step of the test clock. A test counts frames to reach a time: real time moves by n/60 s in n
// frames and game time by that much times time_scale, so 0.5 s is 30 frames at scale 1 and 60
// frames at scale 0.5. Changing this value shifts the frame counts written out in the tests.
constexpr float kFrame = 1.0f / 60;

// Notes what it sees of the input in its every-frame hook, and pointer presses.
class InputProbe : public Component {
  // Brings in the declaration of reflect, whose body below is empty: neither field of the probe is
  // described to reflection.
  BT_COMPONENT(InputProbe, Component)
 public:
  // One entry per update, an empty string included, so the index is the number of frames since the
  // probe's first update.
  std::vector<std::string> seen;
  int presses = 0;
  void update() override {
    // Read without a null check: the probe needs a world on which InputSystem is installed, as the
    // fixture does before a test body runs.
    const InputSystem* in = world().system<InputSystem>();
    // The three states are asked separately and joined in a fixed order, so one string shows which
    // of them overlap: "down held " in the frame of the press, "up " alone after the release.
    std::string s;
    if (in->get_key_down("Return")) s += "down ";
    if (in->get_key("Return")) s += "held ";
    if (in->get_key_up("Return")) s += "up ";
    seen.push_back(s);
  }
  // Counts presses that reach the component, which tells a refused tap from a delivered one.
  void on_mouse_down() override { ++presses; }
};
BT_REGISTER_COMPONENT(InputProbe)
void InputProbe::reflect(ClassBuilder<InputProbe>&) {}

// Each test gets a new fixture, hence an empty trace and clocks that have not run yet. The exact
// comparisons of whole traces and the frame counts starting from zero rest on this.
class InputTest : public ::testing::Test {
 protected:
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.run_frame(kFrame);
  }
  // Copies the texts of one kind in the order recorded, from the start of the test and not just
  // from the last frames() call. A comparison after a second step therefore has to list the lines
  // of the first step too.
  std::vector<std::string> texts(const char* kind) {
    std::vector<std::string> out;
    for (const TraceEntry* e : world.trace().of_kind(kind)) out.push_back(e->text);
    return out;
  }
  // Must stay above `input`: members are initialised in the order of declaration, and install
  // needs a constructed world.
  World world;
  InputSystem& input = InputSystem::install(world);
};

// Sections of a session script: each waits for its scene's next load after the previous one
// began, and its times count from that load on both clocks.
TEST_F(InputTest, ScriptSectionsAreTimedFromTheirScenesLoad) {
  // A loader that creates nothing is enough, since the sections wait for the load itself and not
  // for objects in the scene.
  world.set_scene_loader([](World&, int) {});
  std::vector<std::string> errors;
  auto script = parse_input_script(R"(at 0.5 key Return
after scene 1
at 1 key Space
at 1 real key Tab
after scene 1
at 0 key Escape
after scene 0
)", "session.txt", errors);
  // The streamed message is evaluated only when the assertion fails, so front() does not touch the
  // empty error list of a successful parse.
  ASSERT_TRUE(script) << errors.front();
  input.add_script(*script);
  // Loading scene 0 starts nothing, although the last section asks for it: the first section is
  // the one waiting, and it wants scene 1.
  world.load_scene_now(0);
  EXPECT_EQ(input.pending_events(), 5u) << "1 queued, 2 and 1 held, and the empty section counts one";
  frames(60);  // 1 s
  world.load_scene(1);
  frames(1);
  // Set only after the load's frame, to pull the clocks apart. In 60 frames the real clock gains 1
  // s and brings Tab, while the game clock gains 0.5 s and Space stays queued.
  world.time().time_scale = 0.5f;
  frames(60);  // 1 s of real time, 0.5 s of game time since the load
  EXPECT_FALSE(world.trace().contains("input", "key Space"));
  EXPECT_TRUE(world.trace().contains("input", "key Tab"));
  // Makes 121 frames at half speed since the load, about 1.008 s of game time, just past the 1 s
  // that Space waits for.
  frames(61);
  EXPECT_TRUE(world.trace().contains("input", "key Space")) << "1 s of game time after the load";
  EXPECT_FALSE(world.trace().contains("input", "key Escape")) << "the second section waits for another load";
  // The same scene index again: the load that started the first section does not count for the
  // second as well.
  world.load_scene(1);
  frames(2);
  EXPECT_TRUE(world.trace().contains("input", "key Escape"));
  EXPECT_EQ(input.pending_events(), 1u) << "the last section waits for scene 0";
  world.load_scene(0);
  frames(1);
  EXPECT_EQ(input.pending_events(), 0u);
  // One line for each of the three sections, the empty one included.
  EXPECT_EQ(world.trace().count("input", "events timed from here"), 3);
}

// A trace section waits for a timeline line recorded after the previous section began, and
// starts in the input step of the frame after it: a line anywhere in frame N gives events at 0
// in frame N + 1, every run.
TEST_F(InputTest, TraceSectionsStartInTheFrameAfterTheirLine) {
  std::vector<std::string> errors;
  auto script = parse_input_script(R"(at 0.5 key Return
after trace zone SlowZone entered
at 0 key Space
at 0.5 key Tab
after trace ui "Complete Panel" shown
at 0 key Escape
)", "walk.txt", errors);
  ASSERT_TRUE(script) << errors.front();
  input.add_script(*script);
  frames(10);
  // Would match the last section, but that one is not waiting yet, and lines are not remembered
  // for it: the same text has to be recorded again further down.
  world.trace().record("ui", "Complete Panel shown");  // too early: the zone section waits
  // The right kind with only one of the two words: "entered" is missing, so the section goes on
  // waiting.
  world.trace().record("zone", "SlowZone passed at speed 19");
  world.trace().record("speed", "SlowZone entered");  // another kind
  frames(50);
  EXPECT_EQ(input.waiting_section()->line(), "after trace zone SlowZone entered");
  EXPECT_EQ(input.waiting_section()->place, "walk.txt:2");
  EXPECT_FALSE(world.trace().contains("input", "key Space"));
  world.trace().record("zone", "SlowZone entered at speed 109");
  // Taken between frames, so it is the number of the last frame run; the line just recorded
  // belongs to that frame.
  const std::int64_t seen_in = world.time().frame_count;
  frames(1);
  // The last input line is the key and not the section's start line, because the section announces
  // itself before its event at 0 runs in the same step.
  const TraceEntry* space = world.trace().of_kind("input").back();
  EXPECT_EQ(space->text, "key Space pressed");
  EXPECT_EQ(space->frame, seen_in + 1);
  EXPECT_TRUE(world.trace().contains("input", "zone SlowZone entered seen: 2 events timed from here"));
  world.trace().record("zone", "SlowZone entered at speed 20");  // a second match changes nothing
  // The section began in the first frame after its line. 29 frames later its clock stands at 29/60
  // s, short of Tab's 0.5 s; the next frame makes it 30/60. Had the second match restarted the
  // section, Tab would come later.
  frames(29);
  EXPECT_FALSE(world.trace().contains("input", "key Tab"));
  frames(1);
  EXPECT_TRUE(world.trace().contains("input", "key Tab")) << "0.5 s after the section began";
  EXPECT_FALSE(world.trace().contains("input", "key Escape")) << "the panel's line came before its section began";
  EXPECT_EQ(input.pending_events(), 1u);
  world.trace().record("ui", "Complete Panel shown");
  frames(2);
  EXPECT_TRUE(world.trace().contains("input", "key Escape"));
  EXPECT_EQ(input.pending_events(), 0u);
  EXPECT_EQ(input.waiting_section(), nullptr);
}

// Scene and trace sections come in turn: a scene section behind a trace section waits for a
// load after the line, and a trace section after a scene section for a line after the load.
TEST_F(InputTest, SceneAndTraceSectionsComeInTurn) {
  world.set_scene_loader([](World&, int) {});
  std::vector<std::string> errors;
  auto script = parse_input_script(R"(after scene 1
at 0 key Space
after trace ui Ready
at 0 key Tab
after scene 0
at 0 key Escape
)", "session.txt", errors);
  ASSERT_TRUE(script) << errors.front();
  input.add_script(*script);
  world.load_scene_now(0);
  // Recorded while the scene section is still first in line, so the trace section behind it does
  // not take it.
  world.trace().record("ui", "Ready");  // before scene 1 loaded
  frames(2);
  world.load_scene(1);
  frames(2);
  EXPECT_TRUE(world.trace().contains("input", "key Space"));
  // The last section wants this scene, but the trace section before it still waits. The load is
  // not kept for later, which is why scene 0 is loaded once more at the end.
  world.load_scene(0);  // before the line: the last section does not start
  frames(2);
  EXPECT_FALSE(world.trace().contains("input", "key Escape"));
  world.trace().record("ui", "Ready");
  frames(2);
  EXPECT_TRUE(world.trace().contains("input", "key Tab"));
  EXPECT_EQ(input.waiting_section()->line(), "after scene 0");
  world.load_scene(0);
  frames(2);
  EXPECT_TRUE(world.trace().contains("input", "key Escape"));
}

// Checks the parser alone, without a world. Scripts in text and in JSON must give the same
// sections, and a faulty script must give no result and exactly one error.
TEST(InputScriptSections, BothFormsAndTheirFaults) {
  std::vector<std::string> errors;
  auto json = parse_input_script(R"({"events": [{"at": 1, "key": "Return"}, {"after_scene": 2}, {"at": 3, "key": "Tab"}]})",
                                 "s.json", errors);
  ASSERT_TRUE(json) << errors.front();
  ASSERT_EQ(json->sections.size(), 1u);
  EXPECT_EQ(json->sections[0].scene, 2);
  // -1 marks an event that stands before any section; other values index `sections`. The
  // after_scene entry is not an event itself, so Tab is events[1].
  EXPECT_EQ(json->events[0].section, -1);
  EXPECT_EQ(json->events[1].section, 0);
  // A trace section, in both forms alike; quoted words keep their spaces.
  for (const char* text : {"after trace ui \"Complete Panel\" shown\nat 1 key Tab\n",
                           R"({"events": [{"after_trace": "ui \"Complete Panel\" shown"}, {"at": 1, "key": "Tab"}]})",
                           R"({"events": [{"after_trace": ["ui", "Complete Panel", "shown"]}, {"at": 1, "key": "Tab"}]})"}) {
    // Emptied for each text, so that a message shown on failure belongs to this text and not to an
    // earlier one.
    errors.clear();
    auto s = parse_input_script(text, "s.txt", errors);
    ASSERT_TRUE(s) << errors.front();
    ASSERT_EQ(s->sections.size(), 1u) << text;
    EXPECT_TRUE(s->sections[0].waits_for_trace());
    EXPECT_EQ(s->sections[0].trace_kind, "ui");
    // The first word became the kind; the rest are the words to find. The JSON array needs no
    // inner quotes, as each element is already one word, spaces and all.
    EXPECT_EQ(s->sections[0].trace_words, (std::vector<std::string>{"Complete Panel", "shown"}));
    // line() puts quotes back around a word with a space, so the three spellings print as the same
    // text line.
    EXPECT_EQ(s->sections[0].line(), "after trace ui \"Complete Panel\" shown");
    EXPECT_EQ(s->events[0].section, 0);
  }
  struct Case {
    const char* text;
    const char* fault;
  } cases[] = {{"after scene", "s.txt:1: expected 'after scene <index>'"},
               {"after scene -1", "s.txt:1: expected 'after scene <index>'"},
               {"after level 2", "s.txt:1: expected 'after scene <index>'"},
               {R"({"events": [{"after_scene": "1"}]})", "s.txt: /events/0/after_scene: expected a build index"},
               {R"({"events": [{"after_scene": 1, "at": 2}]})", "s.txt: /events/0/at: unknown key 'at'"},
               {"after trace", "s.txt:1: expected 'after trace <kind> <word>...' with a kind and at least one word"},
               {"after trace zone", "s.txt:1: expected 'after trace <kind> <word>...' with a kind and at least one word"},
               {"after trace zone \"Slow", "s.txt:1: a quote is not closed"},
               {R"({"events": [{"after_trace": "zone"}]})",
                "s.txt: /events/0/after_trace: expected a kind and at least one word of its text"},
               {R"({"events": [{"after_trace": ["zone", 3]}]})", "s.txt: /events/0/after_trace: expected words as strings"},
               {R"({"events": [{"after_trace": 3}]})", "s.txt: /events/0/after_trace: expected \"kind words...\""},
               {R"({"events": [{"after_trace": "ui Shown", "at": 2}]})", "s.txt: /events/0/at: unknown key 'at'"}};
  for (const auto& c : cases) {
    errors.clear();
    EXPECT_FALSE(parse_input_script(c.text, "s.txt", errors)) << c.text;
    // One fault, one message: a script must not add follow-on errors for the same mistake.
    ASSERT_EQ(errors.size(), 1u) << c.text;
    // rfind with position 0 can match only at the start, so this is a prefix test: the message may
    // go on after the expected text, but its place and wording must come first.
    EXPECT_EQ(errors[0].rfind(c.fault, 0), 0u) << errors[0];
  }
}

// With 1/60 s frames the third frame reaches 0.05 s, hence index 2 of `seen`. A key without a
// duration goes up in the next frame, and that release leaves no line in the trace.
TEST_F(InputTest, AKeyIsDownForOneFrameAndUpInTheNext) {
  auto& probe = world.create_object("Probe").add_component<InputProbe>();
  input.queue_at(InputAction::key("Return"), 0.05);
  frames(5);
  EXPECT_EQ(probe.seen, (std::vector<std::string>{"", "", "down held ", "up ", ""}));
  EXPECT_EQ(texts("input"), std::vector<std::string>{"key Return pressed"});
}

// The press falls in frame 1, at 1/60 s, so the hold ends at 31/60 s. Frame 30 still reads as held
// and frame 31 as up, when the axis also drops back.
TEST_F(InputTest, AKeyHeldForSecondsGoesUpWhenTheyHavePassed) {
  input.queue(InputAction::key("W", 0.5));
  frames(1);
  EXPECT_TRUE(input.get_key_down("W"));
  EXPECT_EQ(input.get_axis("Vertical"), 1);
  frames(29);
  EXPECT_TRUE(input.get_key("W"));
  EXPECT_FALSE(input.get_key_down("W"));
  frames(1);
  EXPECT_FALSE(input.get_key("W"));
  EXPECT_TRUE(input.get_key_up("W"));
  EXPECT_EQ(input.get_axis("Vertical"), 0);
}

TEST_F(InputTest, GameTimeEventsWaitAtTimeScaleZeroAndRealTimeEventsDoNot) {
  world.time().time_scale = 0;
  input.queue_at(InputAction::key("Q"), 0.5, InputClock::Game);
  // Due in frame 30 and held for another 0.5 s on the same real clock, so it is up by frame 61
  // though game time has not moved. A hold is measured on the clock of its event.
  input.queue_at(InputAction::key("E", 0.5), 0.5, InputClock::Real);
  frames(31);
  EXPECT_EQ(texts("input"), std::vector<std::string>{"key E held for 0.5 s"});
  EXPECT_TRUE(input.get_key("E"));
  frames(30);
  EXPECT_FALSE(input.get_key("E"));
  EXPECT_EQ(input.pending_events(), 1u);
  world.time().time_scale = 1;
  // Game time starts from 0 here, as none passed at scale 0; 30 frames bring it to the 0.5 s that
  // Q asked for.
  frames(30);
  EXPECT_EQ(input.pending_events(), 0u);
}

// A tap's release must not depend on game time, which stands still here. 0.1 s of real time is
// frame 6; the button is up in frame 7.
TEST_F(InputTest, ARealTimeTapWhilePausedLetsGoInTheNextFrame) {
  world.create_object("Enemy1");
  world.time().time_scale = 0;
  input.queue_at(InputAction::tap_object("Enemy1"), 0.1, InputClock::Real);
  frames(6);
  EXPECT_TRUE(input.get_mouse_button_down(0));
  frames(1);
  EXPECT_TRUE(input.get_mouse_button_up(0));
  EXPECT_FALSE(input.get_mouse_button(0));
}

TEST_F(InputTest, DueEventsRunInTimeOrderThenInQueueOrder) {
  input.queue_at(InputAction::key("B"), 0.02);
  input.queue_at(InputAction::key("A"), 0.01);
  input.queue_at(InputAction::key("C"), 0.02);
  // A single long frame makes all three events due at once, so their order comes from sorting
  // alone: A for its earlier time, then B before C because B was queued first.
  world.run_frame(0.1f);
  EXPECT_EQ(texts("input"), (std::vector<std::string>{"key A pressed", "key B pressed", "key C pressed"}));
}

TEST_F(InputTest, AxesAddHeldValuesKeysAndTheStickWithinOne) {
  auto& stick = world.create_object("TouchControls").add_component<Joystick>();
  input.queue(InputAction::hold("Horizontal", 0.5f, 1));
  input.queue(InputAction::key("D", 1));
  input.queue(InputAction::stick({0.25f, -0.5f}));
  frames(1);
  // The sum is 1.75 before the clamp. Vertical has only the stick's share and shows it unchanged.
  EXPECT_EQ(input.get_axis("Horizontal"), 1);  // 0.5 + 1 + 0.25, clamped
  EXPECT_EQ(input.get_axis("Vertical"), -0.5f);
  EXPECT_EQ(stick.stick(), Vec2(0.25f, -0.5f));
  // The joystick's 0.25 and the D key's 1 both fall away in the next frame, leaving the held 0.5,
  // which runs out 1 s after the first frame.
  stick.object().set_active(false);  // off screen: its touch no longer counts
  input.queue(InputAction::release("D"));
  frames(1);
  EXPECT_EQ(input.get_axis("Horizontal"), 0.5f);
  EXPECT_EQ(input.get_axis("Vertical"), 0);
  frames(60);
  EXPECT_EQ(input.get_axis("Horizontal"), 0);
}

// The deflection is dropped and not stored for a joystick that might appear later; the refusal
// goes to the trace, so a script shows why nothing moved.
TEST_F(InputTest, AStickTouchWithoutAJoystickOnScreenIsRefused) {
  input.queue(InputAction::stick({1, 0}));
  frames(1);
  EXPECT_EQ(input.get_axis("Horizontal"), 0);
  EXPECT_EQ(texts("input"), std::vector<std::string>{"joystick at (1, 0) refused (none on screen)"});
}

TEST_F(InputTest, TheJoysticksDrawingSwitchIsRecordedOnChange) {
  auto& stick = world.create_object("TouchControls").add_component<Joystick>();
  // Drawing is already on, so this call adds no line; nor does the second switch-off. Only the one
  // real change is recorded.
  stick.set_drawing(true);
  stick.set_drawing(false);
  stick.set_drawing(false);
  EXPECT_EQ(texts("screen"), std::vector<std::string>{"TouchControls joystick hidden"});
}

TEST_F(InputTest, ScrollLastsOneFrameAndAHeldScrollStays) {
  input.queue(InputAction::scroll(0.1f));
  frames(1);
  EXPECT_FLOAT_EQ(input.get_axis("Mouse ScrollWheel"), 0.1f);
  frames(1);
  EXPECT_EQ(input.get_axis("Mouse ScrollWheel"), 0);
  // A hold without a duration does not run out by itself, unlike the scroll above, which counts
  // for its own frame alone.
  input.queue(InputAction::hold("Mouse ScrollWheel", -2));
  frames(3);
  EXPECT_EQ(input.get_axis("Mouse ScrollWheel"), -2);
}

TEST_F(InputTest, MouseButtonsAndThePointer) {
  input.queue(InputAction::pointer({100, 50}));
  // Held from frame 1 for 0.1 s, that is 6 frames: still held in frame 6, up in frame 7.
  input.queue(InputAction::mouse(1, 0.1));
  frames(1);
  EXPECT_EQ(input.mouse_position(), Vec2(100, 50));
  EXPECT_TRUE(input.get_mouse_button_down(1));
  frames(5);
  EXPECT_TRUE(input.get_mouse_button(1));
  frames(1);
  EXPECT_TRUE(input.get_mouse_button_up(1));
  EXPECT_FALSE(input.get_mouse_button(1));
}

// Canvas/Menu/Next and Canvas/Pause/Next: two buttons of one name.
class PressTest : public InputTest {
 protected:
  PressTest() {
    // Runs after the member initialisers below, so `menu` and `menu_next` already refer to real
    // objects. Pressing the menu's Next toggles the panel it sits in, which gives the press a
    // visible effect.
    menu_next.on_click.entries = {{Ref<SceneObject>(menu), "PanelAnimation", "toggle", {}}};
  }
  // The order of these members matters: each parent must exist before the objects created under
  // it, and the panel before the button whose click toggles it.
  SceneObject& canvas = world.create_object("Canvas");
  SceneObject& menu = world.create_object("Menu", &canvas);
  SceneObject& pause = world.create_object("Pause", &canvas);
  PanelAnimation& menu_panel = [&]() -> PanelAnimation& {
    auto& p = menu.add_component<PanelAnimation>();
    // Set before the first frame runs, so the menu's Next starts out within reach of a touch.
    p.open_at_start = true;
    return p;
  }();
  Button& menu_next = world.create_object("Next", &menu).add_component<Button>();
  Button& pause_next = world.create_object("Next", &pause).add_component<Button>();
};

TEST_F(PressTest, APressByNameGoesToTheButtonATouchReaches) {
  // Both buttons match "Next"; with Pause inactive, only the menu's can be touched and so it wins.
  // The longer path names the other one exactly and finds it even though it is inactive.
  pause.set_active(false);
  EXPECT_EQ(input.find_button("Next"), &menu_next);
  EXPECT_EQ(input.find_button("Pause/Next"), &pause_next);
  EXPECT_EQ(input.find_button("/Canvas/Menu/Next"), &menu_next);
  // A path matches by whole object names, so a cut-off first name finds nothing, while a leading
  // slash is accepted.
  EXPECT_EQ(input.find_button("anvas/Menu/Next"), nullptr);
  input.queue(InputAction::press("Next"));
  frames(1);
  EXPECT_FALSE(menu_panel.is_open());
  EXPECT_EQ(texts("button"), std::vector<std::string>{"Next pressed"});
  EXPECT_EQ(texts("panel"), std::vector<std::string>{"Menu closed"});
}

TEST_F(PressTest, APressOfAnInactiveOrClosedButtonIsRefusedAndShown) {
  input.queue(InputAction::press("Pause/Next"));
  frames(1);
  pause.set_active(false);
  // With no duration the toggle closes the panel at once, without frames of movement in which its
  // button could still be reached.
  menu_panel.set_duration(0);
  menu_panel.toggle();  // the menu panel is closed: its Next is off screen
  // Neither Next can be touched now. The choice falls to the first active one, the menu's, and the
  // refusal gives that button's reason: its panel is closed.
  input.queue(InputAction::press("Next"));
  input.queue(InputAction::press("Pause/Next"));
  input.queue(InputAction::press("Missing"));
  frames(1);
  // Buttons record under their object name, so both presses of "Pause/Next" read "Next". A name
  // that matches no button has none to speak for it, and is noted under "input" instead.
  EXPECT_EQ(texts("button"), (std::vector<std::string>{"Next pressed", "Next refused (panel Menu closed)",
                                                       "Next refused (inactive)"}));
  EXPECT_EQ(texts("input"), std::vector<std::string>{"press Missing: no such button"});
}

TEST_F(InputTest, ASlideByNameDragsTheSlider) {
  auto& speed = world.create_object("Speed").add_component<Slider>();
  std::vector<float> heard;
  speed.add_listener([&](float v) { heard.push_back(v); });
  input.queue(InputAction::slide("Speed", 0.8f));
  // The value is already 0.8, so listeners are not called again, yet the drag is still recorded:
  // the trace shows what the player did, not what changed.
  input.queue(InputAction::slide("Speed", 0.8f));
  input.queue(InputAction::slide("Turn", 1));
  frames(1);
  EXPECT_EQ(heard, std::vector<float>{0.8f});
  EXPECT_EQ(texts("input"), (std::vector<std::string>{"Speed dragged to 0.8", "Speed dragged to 0.8",
                                                      "slide Turn: no such slider"}));
}

TEST_F(InputTest, ATapOnANamedObjectPressesItsComponents) {
  auto& enemy = world.create_object("Enemy1");
  auto& probe = enemy.add_component<InputProbe>();
  // Needs no picker and, with no collider in the program, no collider on the enemy either. The tap
  // also reads as mouse button 0 going down.
  input.queue(InputAction::tap_object("Enemy1"));
  frames(1);
  EXPECT_EQ(probe.presses, 1);
  EXPECT_TRUE(input.get_mouse_button_down(0));
  enemy.set_active(false);
  input.queue(InputAction::tap_object("Enemy1"));
  input.queue(InputAction::tap_object("Nobody"));
  frames(1);
  EXPECT_EQ(probe.presses, 1);
  EXPECT_EQ(texts("input"), (std::vector<std::string>{"tap on Enemy1", "tap on Enemy1 refused (inactive)",
                                                      "tap on Nobody: no such object"}));
}

TEST_F(InputTest, TapsAtAPointOrAlongARayUseThePickers) {
  auto& enemy = world.create_object("Enemy1");
  auto& probe = enemy.add_component<InputProbe>();
  // No picker is installed yet, so the tap hits nothing and says why, but the pointer still moves
  // to the tapped point.
  input.queue(InputAction::tap({320, 200}));
  frames(1);
  EXPECT_EQ(input.mouse_position(), Vec2(320, 200));
  Vec2 asked;
  // Holds references to locals of this test, so no frame with a tap may run after they go out of
  // scope. The threshold at x = 300 makes one tap hit and the other miss.
  input.set_screen_picker([&](World&, Vec2 p) -> SceneObject* {
    asked = p;
    return p.x > 300 ? &enemy : nullptr;
  });
  Vec3 dir;
  input.set_ray_picker([&](World&, Vec3, Vec3 d) -> SceneObject* {
    dir = d;
    return &enemy;
  });
  input.queue(InputAction::tap({320, 200}));
  input.queue(InputAction::tap({10, 10}));
  input.queue(InputAction::tap_ray({0, 10, 0}, {0, -2, 0}));
  frames(1);
  // `asked` keeps the last call, which shows that the taps ran in the order queued.
  EXPECT_EQ(asked, Vec2(10, 10));
  // (0, -2, 0) has length 2 and arrives as a unit vector, while the trace line keeps the direction
  // as it was given.
  EXPECT_EQ(dir, Vec3(0, -1, 0));  // normalised for the picker
  EXPECT_EQ(probe.presses, 2);
  EXPECT_EQ(texts("input"), (std::vector<std::string>{"tap at (320, 200) on nothing (no camera picks yet)",
                                                      "tap at (320, 200) on Enemy1", "tap at (10, 10) on nothing",
                                                      "tap along (0, 10, 0) to (0, -2, 0) on Enemy1"}));
}

TEST_F(InputTest, AScriptDrivesThePlayersSide) {
  World::LoadBatch batch(world);
  auto& panel = world.create_object("LevelCompletePanel");
  auto& anim = panel.add_component<PanelAnimation>();
  // Lets the panel move while time_scale is 0; the third event relies on that, pressing Next while
  // the panel is moving in.
  anim.real_time = true;
  auto& next = world.create_object("Next", &panel).add_component<Button>();
  auto& opener = world.create_object("OpenPanel").add_component<Button>();
  opener.on_click.entries = {{Ref<SceneObject>(panel), "PanelAnimation", "toggle", {}}};
  auto& speed = world.create_object("Speed").add_component<Slider>();
  batch.commit();
  (void)next;

  std::vector<std::string> errors;
  auto script = parse_input_script(
      "at 0.1 real press Next       # the panel is still closed\n"
      "at 0.2 real press OpenPanel  # game time stands still\n"
      "at 0.3 real press Next       # moving in: reachable\n"
      "at 0.5 slide Speed 0.5       # waits for game time\n",
      "walk.txt", errors);
  ASSERT_TRUE(script) << errors.front();
  input.add_script(*script);
  world.time().time_scale = 0;
  // 1 s of real time covers the three real events, in frames 6, 12 and 18. The slide is on the
  // game clock, still at 0, so the slider has not moved.
  frames(60);
  EXPECT_TRUE(anim.is_open());
  EXPECT_EQ(speed.value(), 0);
  world.time().time_scale = 1;
  frames(60);
  EXPECT_EQ(speed.value(), 0.5f);

  std::vector<std::string> timeline;
  // Takes in lines of every kind, so the comparison also proves that nothing else was recorded: a
  // press is reported by the button alone, with no second line under "input".
  for (const TraceEntry& e : world.trace().entries()) timeline.push_back(e.kind + " " + e.text);
  EXPECT_EQ(timeline, (std::vector<std::string>{"button Next refused (panel LevelCompletePanel closed)",
                                                "button OpenPanel pressed", "panel LevelCompletePanel opened",
                                                "button Next pressed", "input Speed dragged to 0.5"}));
}

}  // namespace
}  // namespace bt
