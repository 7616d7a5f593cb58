// A player's press of a button: taken only when the touch reaches it, refused otherwise, and
// both shown in the trace.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/panel_animation.h"

namespace bt {
namespace {

// Stands in for a game's click handler; the click list finds Click by its registered name.
class Counter : public Component {
  BT_COMPONENT(Counter, Component)
 public:
  int clicks = 0;
  void Click() { ++clicks; }
};
BT_REGISTER_COMPONENT(Counter)
void Counter::reflect(ClassBuilder<Counter>& c) { c.method("Click", &Counter::Click); }

// Canvas / Panel / Next, with Next's on_click bound to a Counter on the canvas.
struct Screen {
  // The order of the members matters: each object is created in `world` under the one before it,
  // and the components need their objects. The constructor body then binds the click list once all
  // exist.
  World world;
  SceneObject& canvas = world.create_object("Canvas");
  SceneObject& panel = world.create_object("Panel", &canvas);
  SceneObject& next = world.create_object("Next", &panel);
  Counter& counter = canvas.add_component<Counter>();
  Button& button = next.add_component<Button>();
  Screen() { button.on_click.entries = {{Ref<SceneObject>(canvas), "Counter", "Click", {}}}; }
};

TEST(Button, APressCallsTheClickListAndIsRecorded) {
  Screen s;
  EXPECT_TRUE(s.button.press());
  EXPECT_EQ(s.counter.clicks, 1);
  ASSERT_EQ(s.world.trace().count("button"), 1);
  EXPECT_EQ(s.world.trace().entries().back().text, "Next pressed");
  EXPECT_EQ(s.world.trace().entries().back().data["object"], "Canvas/Panel/Next");
}

struct RefusalCase {
  const char* reason;
  std::function<void(Screen&)> arrange;
  // GoogleTest finds this by its name and prints the reason for a failing case instead of the raw
  // bytes of the struct.
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.reason; }
};

class ButtonRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Starts from a button that would take the press, so the one change made by `arrange` is what
// causes the refusal.
TEST_P(ButtonRefusal, RefusesWithoutCallingAndSaysWhy) {
  Screen s;
  GetParam().arrange(s);
  EXPECT_FALSE(s.button.press());
  EXPECT_EQ(s.counter.clicks, 0);
  EXPECT_EQ(s.world.trace().count("button", "pressed"), 0);
  ASSERT_EQ(s.world.trace().count("button", "refused"), 1);
  EXPECT_EQ(s.world.trace().entries().back().text, std::string("Next refused (") + GetParam().reason + ")");
}

// Several cases change an ancestor and leave the button alone: an inactive panel or a canvas group
// further up must refuse the press too. The last case relies on a newly added PanelAnimation being
// closed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonRefusal,
    ::testing::Values(
        RefusalCase{"inactive", [](Screen& s) { s.next.set_active(false); }},
        RefusalCase{"inactive", [](Screen& s) { s.panel.set_active(false); }},
        RefusalCase{"disabled", [](Screen& s) { s.button.set_enabled(false); }},
        RefusalCase{"not interactable", [](Screen& s) { s.button.set_interactable(false); }},
        RefusalCase{"not interactable", [](Screen& s) { s.canvas.add_component<CanvasGroup>().interactable = false; }},
        RefusalCase{"not receiving touches",
                    [](Screen& s) { s.panel.add_component<CanvasGroup>().blocks_raycasts = false; }},
        RefusalCase{"panel Panel closed", [](Screen& s) { s.panel.add_component<PanelAnimation>(); }}));

TEST(Button, ADisabledCanvasGroupDoesNotCount) {
  Screen s;
  auto& g = s.canvas.add_component<CanvasGroup>();
  g.interactable = false;
  g.set_enabled(false);
  EXPECT_TRUE(s.button.press());
}

// Sixty frames of 1/60 s give the panel 1 s to finish each move. The presses while opening and
// when open are taken, the one after closing is refused, hence 2 clicks.
TEST(Button, APanelTakesTouchesWhileOpenOrMoving) {
  Screen s;
  auto& anim = s.panel.add_component<PanelAnimation>();
  anim.toggle();  // opening: partly on screen already
  EXPECT_TRUE(s.button.press());
  for (int i = 0; i < 60; ++i) s.world.run_frame(1.0f / 60);
  EXPECT_TRUE(s.button.press());
  anim.toggle();  // closing
  for (int i = 0; i < 60; ++i) s.world.run_frame(1.0f / 60);
  EXPECT_FALSE(s.button.press());
  EXPECT_EQ(s.counter.clicks, 2);
}

// The second call changes nothing and leaves no line, so three calls give two.
TEST(Button, InteractableChangesAreRecordedOnce) {
  Screen s;
  s.button.set_interactable(false);
  s.button.set_interactable(false);
  s.button.set_interactable(true);
  auto lines = s.world.trace().of_kind("button");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->text, "Next not interactable");
  EXPECT_EQ(lines[1]->text, "Next interactable");
}

// `ok` tells that the call by name worked, not that the press was taken: here the press is refused
// and the count stays 0.
TEST(Button, PressAndInteractableAreCallableByName) {
  Screen s;
  ASSERT_TRUE(s.button.call("set_interactable", false).ok);
  ASSERT_TRUE(s.button.call("press").ok);
  EXPECT_EQ(s.counter.clicks, 0);
  EXPECT_FALSE(s.button.interactable());
}

}  // namespace
}  // namespace bt
