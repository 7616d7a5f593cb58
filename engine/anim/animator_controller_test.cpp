// Reading controller files: the shape that results, and one clear line per fault.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/anim/animator_controller.h"
#include "engine/anim/state_machine_behaviour.h"
#include "engine/core/content_kinds.h"
#include "engine/core/load_context.h"
#include "engine/core/reflection.h"

namespace bt {
namespace {

// A small state behaviour with two float fields, there so that the documents below have a real
// behaviour type to name. The good controller sets both fields; two of the fault cases misuse
// them.
class WindowTiming : public StateMachineBehaviour {
  BT_STATE_BEHAVIOUR(WindowTiming)
 public:
  float start = 0;
  float end = 1;
};
// Makes the type findable by its name. Without it, "type": "WindowTiming" would end as an unknown
// state behaviour, as "NoSuchScript" does in the fault list, and the good controller would fail to
// load.
BT_REGISTER_STATE_BEHAVIOUR(WindowTiming)
void WindowTiming::reflect(RecordBuilder<WindowTiming>& r) {
  // The strings are the keys accepted inside "fields". "middle" is not among them, so it is
  // reported as an unknown field, and the float members are why "start": "early" is refused as not
  // a number.
  r.field("start", &WindowTiming::start).field("end", &WindowTiming::end);
}

// Idle's transition names Attack, which is declared after it, so this document also needs
// destinations to be looked up once the layer's states are known. Most values differ from the
// struct defaults, so a key that was ignored would show up in the checks.
constexpr const char* kGood = R"({
  "controller": "Fighter",
  "parameters": [{"name": "Speed", "type": "float", "default": 0.5},
                 {"name": "Dead", "type": "bool"},
                 {"name": "AttackID", "type": "int", "default": 2},
                 {"name": "Hit", "type": "trigger"}],
  "layers": [{"name": "Base Layer", "default_state": "Idle",
              "states": [{"name": "Idle", "length": 2, "loop": true,
                          "transitions": [{"to": "Attack", "duration": 0.3, "fixed_duration": true,
                                           "conditions": [{"parameter": "AttackID", "mode": "equals", "threshold": 1}]}]},
                         {"name": "Attack", "length": 1.5, "speed": 2,
                          "behaviours": [{"type": "WindowTiming", "fields": {"start": 0.2, "end": 0.6}}],
                          "transitions": [{"to": "Idle", "has_exit_time": true, "exit_time": 0.9, "duration": 0.1}]},
                         {"name": "Stagger", "length": 0.5}],
              "any_state_transitions": [{"to": "Stagger", "can_transition_to_self": false,
                                         "conditions": [{"parameter": "Hit", "mode": "set"}]}]}],
  "clips": [{"name": "Wave", "length": 1.25, "loop": true}]
})";

// The size checks use ASSERT because the indexing after them would run past the end of a short
// vector; plain value checks use EXPECT, so one run shows several mismatches.
TEST(AnimatorControllerTest, ReadsEveryPartOfAController) {
  ControllerLoad load = parse_controller_text(kGood, "controllers/Fighter.json");
  // The streamed message is evaluated only when the assertion fails, that is, when there is at
  // least one error, so front() is not called on an empty vector. Stopping here also keeps the
  // dereference below from meeting the null controller that a fault gives.
  ASSERT_TRUE(load.errors.empty()) << load.errors.front();
  const AnimatorController& c = *load.controller;
  EXPECT_EQ(c.name, "Fighter");
  ASSERT_EQ(c.parameters.size(), 4u);
  EXPECT_EQ(c.parameters[0].type, AnimatorParameterType::Float);
  EXPECT_FLOAT_EQ(c.parameters[0].default_float, 0.5f);
  // AttackID, the third parameter. Its 2 comes from the file, as the member's own default is 0.
  EXPECT_EQ(c.parameters[2].default_int, 2);
  EXPECT_EQ(c.parameters[3].type, AnimatorParameterType::Trigger);

  ASSERT_EQ(c.layers.size(), 1u);
  const AnimatorLayer& L = c.layers[0];
  EXPECT_EQ(L.default_state, 0);
  ASSERT_EQ(L.states.size(), 3u);
  const AnimatorTransition& idle_to_attack = L.states[0].transitions.at(0);
  // "Attack" has become index 1, its place in the layer's state list.
  EXPECT_EQ(idle_to_attack.destination, 1);
  EXPECT_TRUE(idle_to_attack.fixed_duration);
  EXPECT_EQ(idle_to_attack.conditions.at(0).mode, ConditionMode::Equals);
  EXPECT_FLOAT_EQ(L.states[1].speed, 2);
  // Attack has no "loop" key, so this checks the default, while the speed of 2 above it was given.
  EXPECT_FALSE(L.states[1].loop);
  ASSERT_EQ(L.states[1].behaviours.size(), 1u);
  // Compares addresses: the reader must resolve the type name to the one registered class object,
  // not to a copy.
  EXPECT_EQ(L.states[1].behaviours[0].cls, &WindowTiming::static_behaviour());
  EXPECT_TRUE(L.states[1].transitions.at(0).has_exit_time);
  ASSERT_EQ(L.any_state_transitions.size(), 1u);
  // The member starts as true, so false proves that the key was read. It is accepted here because
  // this is an any-state transition; on a state's own transition the same key is a fault.
  EXPECT_FALSE(L.any_state_transitions[0].can_transition_to_self);

  // Clips for the legacy player: the list first, then states by name.
  EXPECT_FLOAT_EQ(c.find_clip("Wave")->length, 1.25f);
  // "Stagger" is not in "clips", so the search falls through to the layer's states and takes the
  // length of 0.5 from there.
  EXPECT_FLOAT_EQ(c.find_clip("Stagger")->length, 0.5f);
  EXPECT_FALSE(c.find_clip("Nope"));
}

// One fault each, and the exact line it gives.
struct FaultCase {
  // Label printed when a case fails, since the generated test names do not describe the fault.
  const char* what;
  const char* doc;
  // The whole expected line, compared for equality, so a change of wording in the reader must be
  // made here too.
  const char* error;
};

// Each document must be right in everything but its one fault, because the test accepts exactly
// one error. That is why they are named "C", to match C.json, except the case about that very
// rule. The middle part of each message is a JSON pointer with indices from 0:
// /layers/0/states/1/name is the second state of the first layer.
const FaultCase kFaults[] = {
    {"unknown top-level key",
     R"({"controller": "C", "layers": [{"name": "L", "states": [{"name": "A"}]}], "colour": 1})",
     "C.json: /colour: unknown key 'colour'; expected one of controller, parameters, layers, clips"},
    {"file name differs",
     R"({"controller": "Other", "layers": [{"name": "L", "states": [{"name": "A"}]}]})",
     "C.json: /controller: controller 'Other' must be in a file named 'Other.json'"},
    {"no layers", R"({"controller": "C"})", "C.json: /: missing \"layers\""},
    {"a state of no length",
     R"({"controller": "C", "layers": [{"name": "L", "states": [{"name": "A", "length": 0}]}]})",
     "C.json: /layers/0/states/0/length: must be above 0, got 0"},
    {"a state twice",
     R"({"controller": "C", "layers": [{"name": "L", "states": [{"name": "A"}, {"name": "A"}]}]})",
     "C.json: /layers/0/states/1/name: state 'A' is declared twice in this layer"},
    {"an unknown default state",
     R"({"controller": "C", "layers": [{"name": "L", "default_state": "B", "states": [{"name": "A"}]}]})",
     "C.json: /layers/0/default_state: no state named 'B' in this layer"},
    {"a transition to nowhere",
     R"({"controller": "C", "layers": [{"name": "L", "states": [{"name": "A",
         "transitions": [{"to": "Run", "has_exit_time": true}]}]}]})",
     "C.json: /layers/0/states/0/transitions/0/to: no state named 'Run' in this layer"},
    {"a transition that would never wait",
     R"({"controller": "C", "layers": [{"name": "L", "states": [{"name": "A", "transitions": [{"to": "A"}]}]}]})",
     "C.json: /layers/0/states/0/transitions/0: a transition without exit time needs at least one condition, "
     "or it would never wait"},
    {"self flag on a state's own transition",
     R"({"controller": "C", "layers": [{"name": "L", "states": [{"name": "A",
         "transitions": [{"to": "A", "has_exit_time": true, "can_transition_to_self": true}]}]}]})",
     "C.json: /layers/0/states/0/transitions/0/can_transition_to_self: unknown key 'can_transition_to_self'; "
     "expected one of to, conditions, has_exit_time, exit_time, duration, fixed_duration, offset"},
    {"a condition on an unknown parameter",
     R"({"controller": "C", "layers": [{"name": "L", "states": [{"name": "A",
         "transitions": [{"to": "A", "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 1}]}]}]}]})",
     "C.json: /layers/0/states/0/transitions/0/conditions/0/parameter: no parameter named 'Speed'"},
    {"a mode that does not fit the parameter",
     R"({"controller": "C", "parameters": [{"name": "Dead", "type": "bool"}],
         "layers": [{"name": "L", "states": [{"name": "A",
         "transitions": [{"to": "A", "conditions": [{"parameter": "Dead", "mode": "greater", "threshold": 1}]}]}]}]})",
     "C.json: /layers/0/states/0/transitions/0/conditions/0/mode: mode 'greater' does not fit bool parameter "
     "'Dead'; expected true, false"},
    {"a comparison without threshold",
     R"({"controller": "C", "parameters": [{"name": "N", "type": "int"}],
         "layers": [{"name": "L", "states": [{"name": "A",
         "transitions": [{"to": "A", "conditions": [{"parameter": "N", "mode": "less"}]}]}]}]})",
     "C.json: /layers/0/states/0/transitions/0/conditions/0: missing \"threshold\" for mode 'less'"},
    {"a trigger with a default",
     R"({"controller": "C", "parameters": [{"name": "Hit", "type": "trigger", "default": true}],
         "layers": [{"name": "L", "states": [{"name": "A"}]}]})",
     "C.json: /parameters/0/default: a trigger has no default; it starts unset"},
    {"an unknown parameter type",
     R"({"controller": "C", "parameters": [{"name": "X", "type": "vector"}],
         "layers": [{"name": "L", "states": [{"name": "A"}]}]})",
     "C.json: /parameters/0/type: 'vector' is not a parameter type; expected bool, int, float or trigger"},
    {"an unknown state behaviour",
     R"({"controller": "C", "layers": [{"name": "L", "states": [{"name": "A",
         "behaviours": [{"type": "NoSuchScript"}]}]}]})",
     "C.json: /layers/0/states/0/behaviours/0/type: unknown state behaviour 'NoSuchScript'"},
    {"an unknown behaviour field",
     R"({"controller": "C", "layers": [{"name": "L", "states": [{"name": "A",
         "behaviours": [{"type": "WindowTiming", "fields": {"middle": 0.5}}]}]}]})",
     "C.json: /layers/0/states/0/behaviours/0/fields/middle: unknown field 'middle' of WindowTiming"},
    {"a behaviour field of the wrong type",
     R"({"controller": "C", "layers": [{"name": "L", "states": [{"name": "A",
         "behaviours": [{"type": "WindowTiming", "fields": {"start": "early"}}]}]}]})",
     "C.json: /layers/0/states/0/behaviours/0/fields/start: expected a number, got a string"},
};

class ControllerFaultTest : public ::testing::TestWithParam<FaultCase> {};

// A single fault is enough to withhold the controller, and it must not set off follow-up errors: a
// condition on the unknown parameter "Speed" gives the parameter line alone, with no further
// complaint about its mode.
TEST_P(ControllerFaultTest, ReportsOneLine) {
  ControllerLoad load = parse_controller_text(GetParam().doc, "C.json");
  EXPECT_EQ(load.controller, nullptr);
  ASSERT_EQ(load.errors.size(), 1u) << GetParam().what << ": " << ::testing::PrintToString(load.errors);
  EXPECT_EQ(load.errors[0], GetParam().error) << GetParam().what;
}

// Runs the test once for each entry of the table, so a new case needs no more than a new entry.
INSTANTIATE_TEST_SUITE_P(Faults, ControllerFaultTest, ::testing::ValuesIn(kFaults));

// With four equal names, entries 1, 2 and 3 each repeat an earlier one, which gives 3 faults;
// reporting by pairs would give 6.
TEST(AnimatorControllerTest, EachRepeatOfANameIsOneFault) {
  // Four entries of one name are three faults, not one for every pair.
  struct Case {
    const char* what;
    const char* doc;
    // The last of the three lines, the one for index 3.
    const char* error;
  } cases[] = {
      {"clips", R"({"controller": "C", "clips": [{"name": "X"}, {"name": "X"}, {"name": "X"}, {"name": "X"}],
         "layers": [{"name": "L", "states": [{"name": "A"}]}]})",
       "C.json: /clips/3/name: clip 'X' is listed twice"},
      {"layers", R"({"controller": "C", "layers": [{"name": "L", "states": [{"name": "A"}]},
         {"name": "L", "states": [{"name": "A"}]}, {"name": "L", "states": [{"name": "A"}]},
         {"name": "L", "states": [{"name": "A"}]}]})",
       "C.json: /layers/3/name: layer 'L' is declared twice"},
      {"states", R"({"controller": "C", "layers": [{"name": "L", "states": [{"name": "A"}, {"name": "A"},
         {"name": "A"}, {"name": "A"}]}, {"name": "M", "states": [{"name": "A"}]}]})",
       "C.json: /layers/0/states/3/name: state 'A' is declared twice in this layer"},
      {"parameters", R"({"controller": "C", "parameters": [{"name": "P", "type": "bool"}, {"name": "P", "type": "bool"},
         {"name": "P", "type": "bool"}, {"name": "P", "type": "bool"}],
         "layers": [{"name": "L", "states": [{"name": "A"}]}]})",
       "C.json: /parameters/3/name: parameter 'P' is declared twice"},
  };
  for (const auto& c : cases) {
    ControllerLoad load = parse_controller_text(c.doc, "C.json");
    ASSERT_EQ(load.errors.size(), 3u) << c.what << ": " << ::testing::PrintToString(load.errors);
    // Reading the last error also checks that repeats are reported in document order. In the
    // states case, layer M has its own "A", which adds no fault because state names need to be
    // unique within one layer only.
    EXPECT_EQ(load.errors.back(), c.error) << c.what;
  }
}

TEST(AnimatorControllerTest, BrokenJsonNamesLineAndColumn) {
  ControllerLoad load = parse_controller_text("{\"controller\": \"C\",\n  \"layers\": [}", "C.json");
  ASSERT_EQ(load.errors.size(), 1u);
  // rfind with position 0 can match only at the start, so this is a prefix test. The column and
  // the text after it come from the JSON library and are left open.
  EXPECT_EQ(load.errors[0].rfind("C.json: invalid JSON: parse error at line 2, column", 0), 0u) << load.errors[0];
}

// The error carries the path as it was given, and a missing file is one fault, without a parse
// error on top.
TEST(AnimatorControllerTest, AFileThatIsNotThereSaysSo) {
  ControllerLoad load = load_controller_file("/nonexistent/Nothing.json");
  ASSERT_EQ(load.errors.size(), 1u);
  EXPECT_EQ(load.errors[0], "/nonexistent/Nothing.json: cannot be read");
}

TEST(AnimatorControllerTest, TheValidatorKnowsControllerFiles) {
  const ContentKind* kind = nullptr;
  for (const ContentKind& k : content_kinds())
    if (k.name == "animator controller") kind = &k;
  ASSERT_NE(kind, nullptr);
  auto doc = nlohmann::json::parse(R"({"controller": "C", "layers": []})");
  // Recognising a document is separate from judging it: one with an empty layer list still counts
  // as a controller, so that validation can then report what is wrong with it.
  ASSERT_TRUE(kind->matches(doc));
  LoadContext ctx("C.json");
  kind->validate(doc, ctx);
  // An empty list has its own message, distinct from the missing "layers" key in the fault table.
  EXPECT_EQ(ctx.errors(), std::vector<std::string>{"C.json: /layers: a controller needs at least one layer"});
}

// The shipped examples must stay valid, with the shipped clips they play. State behaviours and
// event methods that the game defines are not linked here; the game's own test loads the same
// files with them.
TEST(AnimatorControllerTest, EveryShippedControllerLoads) {
  std::filesystem::path dir = std::filesystem::path(BT_CONTENT_DIR) / "controllers";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    ++files;
    // The finder is needed because a state that names a clip is a fault when there is none to look
    // it up.
    ControllerLoad load = load_controller_file(entry.path(), clips_beside(entry.path()));
    // Drops the two kinds of fault that come from types not linked into this test. The controller
    // itself is not checked, since it is null even when these were the only faults.
    std::erase_if(load.errors, [](const std::string& e) {
      return e.find("unknown state behaviour") != std::string::npos || e.find("no component has a method") != std::string::npos;
    });
    EXPECT_TRUE(load.errors.empty()) << ::testing::PrintToString(load.errors);
  }
  // An empty folder would skip the loop and pass without having checked anything.
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace bt
