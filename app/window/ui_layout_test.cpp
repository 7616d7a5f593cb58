// The screen's UI as the window lays it out, and mouse clicks and drags on it: they reach the
// game as a script's press and slide do.
#include "app/window/ui_layout.h"

#include <gtest/gtest.h>

#include "app/window/input_recorder.h"
#include "app/window/level_one_fixture.h"
#include "app/window/pointer_router.h"
#include "engine/ui/text.h"

namespace bt::window {
namespace {

// Gives the first match in drawing order, or null. The pointer points into `ui`, so the vector
// must outlive every use of it.
const UiElement* find(const std::vector<UiElement>& ui, UiElement::Kind kind, const std::string& target) {
  for (const auto& e : ui)
    if (e.kind == kind && e.target == target) return &e;
  return nullptr;
}

// Returns the point by value, so it stays good after the layout it was taken from is gone.
Vec2 centre(const UiElement& e) { return {e.rect.x + e.rect.width / 2, e.rect.y + e.rect.height / 2}; }

// A click as the window makes it: down and up at one point, sent for the next frame.
void click(LevelOne& level, PointerRouter& router, Vec2 p) {
  InputRecorder recorder;
  // Time is read from the world, and no frame runs between down and up, so both halves of the
  // click carry the same moment.
  for (const auto& a : router.down(layout_ui(level.world()), p)) recorder.send(level.input(), a, level.world().time().real_time, LevelOne::kFrame);
  // For a button the press comes out of this half: down on a button yields no action yet.
  for (const auto& a : router.up(layout_ui(level.world()), p)) recorder.send(level.input(), a, level.world().time().real_time, LevelOne::kFrame);
}

// Gives "?" when the object or its Text is missing, so a before-and-after comparison then fails as
// unchanged instead of crashing.
std::string speed_read_out(World& world) {
  SceneObject* o = world.find("Canvas/Controls/SpeedText");
  return o && o->get_component<Text>() ? o->get_component<Text>()->text() : "?";
}

TEST(WindowUi, TheTutorialPanelSitsOverTheHudWithItsTextAndButton) {
  LevelOne level;
  level.run_until(5.6);  // the tutorial panel has opened (5.02 s) and finished moving
  auto ui = layout_ui(level.world());

  const UiElement* panel = nullptr;
  // Positions in `ui` are drawing order, so the smaller index lies underneath.
  std::size_t panel_index = 0, engine_index = 0;
  for (std::size_t i = 0; i < ui.size(); ++i) {
    if (ui[i].kind == UiElement::Kind::Panel && ui[i].caption == "Tutorial Intro") panel = &ui[i], panel_index = i;
    if (ui[i].target == "EngineButton") engine_index = i;
  }
  ASSERT_NE(panel, nullptr);
  EXPECT_FLOAT_EQ(panel->alpha, 1);
  EXPECT_LT(engine_index, panel_index) << "the panel is drawn over the HUD";

  const UiElement* ok = find(ui, UiElement::Kind::Button, "TutorialOK");
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->reachable);
  bool text_inside = false;
  for (const auto& e : ui)
    if (e.kind == UiElement::Kind::Text && e.text.starts_with("Release the train") && e.rect.x >= panel->rect.x &&
        e.rect.y + e.rect.height <= panel->rect.y + panel->rect.height)
      text_inside = true;
  EXPECT_TRUE(text_inside) << "the panel's text lies inside its box";
  EXPECT_TRUE(ok->rect.x >= panel->rect.x && ok->rect.y + ok->rect.height <= panel->rect.y + panel->rect.height);

  // The fade that opened the level has closed: no veil is drawn.
  for (const auto& e : ui) EXPECT_NE(e.kind, UiElement::Kind::Veil);
}

TEST(WindowUi, AClosedPanelIsNotDrawnAndAnOpeningOneFadesIn) {
  LevelOne level;
  level.run_until(4.9);  // before the tutorial panel opens
  // Elements that are not widgets carry an empty target, so the whole list can be checked without
  // looking at the kind.
  for (const auto& e : layout_ui(level.world())) EXPECT_NE(e.target, "TutorialOK");
  level.run_until(5.2);  // moving in
  auto ui = layout_ui(level.world());
  const UiElement* ok = find(ui, UiElement::Kind::Button, "TutorialOK");
  ASSERT_NE(ok, nullptr);
  // 5.2 s is 0.18 s after the panel starts to open, so its openness, and with it the button's
  // alpha, must lie strictly between the two ends.
  EXPECT_GT(ok->alpha, 0);
  EXPECT_LT(ok->alpha, 1);
}

TEST(WindowUi, AClickOnTheEngineButtonDoesWhatTheWalkthroughsPressDoes) {
  // The same moment, once by a click at the button's drawn place, once by a script line.
  LevelOne clicked, scripted;
  // One router serves both clicks, so this also shows that the first click leaves nothing behind
  // that spoils the second.
  PointerRouter router;
  clicked.run_until(6.5);
  // Taken before the click, because the script line below must name the very moment at which the
  // click was sent.
  double ok_at = clicked.world().time().real_time;
  auto intro_ui = layout_ui(clicked.world());  // the elements point into it
  const UiElement* ok = find(intro_ui, UiElement::Kind::Button, "TutorialOK");
  ASSERT_NE(ok, nullptr);
  click(clicked, router, centre(*ok));
  clicked.run_until(7);
  double engine_at = clicked.world().time().real_time;
  // The layout is a snapshot: the one from 6.5 s still holds the open tutorial panel, so the
  // engine button is looked up afresh.
  auto ui = layout_ui(clicked.world());
  const UiElement* engine = find(ui, UiElement::Kind::Button, "EngineButton");
  ASSERT_NE(engine, nullptr);
  click(clicked, router, centre(*engine));
  clicked.run_until(12);

  std::vector<std::string> errors;
  // The lines are written by the recorder's own formatter with the same frame length, so the
  // script's times are put down just as a recording would put them.
  auto script = parse_input_script(InputRecorder::line(InputAction::press("TutorialOK"), ok_at, LevelOne::kFrame) + "\n" +
                                       InputRecorder::line(InputAction::press("EngineButton"), engine_at, LevelOne::kFrame),
                                   "walk.txt", errors);
  ASSERT_TRUE(script);
  // Added before the first frame runs, while both presses still lie ahead.
  scripted.input().add_script(*script);
  scripted.run_until(12);

  // Without this, two runs in which neither press landed would also have equal timelines.
  EXPECT_NE(clicked.timeline().find("EngineButton pressed"), std::string::npos);
  EXPECT_EQ(clicked.timeline(), scripted.timeline());
}

TEST(WindowUi, DraggingTheSpeedLeverMovesTheTrainAndItsReadOut) {
  LevelOne level;
  PointerRouter router;
  InputRecorder recorder;
  // One recorder takes the whole drag. No frame runs until the drag is over, so all its actions
  // bear the same real time.
  auto send = [&](const std::vector<InputAction>& actions) {
    for (const auto& a : actions) recorder.send(level.input(), a, level.world().time().real_time, LevelOne::kFrame);
  };
  level.run_until(5.6);
  // The temporary layout lives to the end of the full expression, long enough for centre to copy
  // the point out of it.
  click(level, router, centre(*find(layout_ui(level.world()), UiElement::Kind::Button, "TutorialOK")));
  level.run_until(6.5);
  click(level, router, centre(*find(layout_ui(level.world()), UiElement::Kind::Button, "EngineButton")));
  level.run_until(7);

  auto ui = layout_ui(level.world());
  const UiElement* lever = find(ui, UiElement::Kind::Slider, "SpeedLever");
  ASSERT_NE(lever, nullptr);
  // The drag follows the track and not the whole rectangle, since the value runs from the track's
  // left end to its right end.
  ScreenRect track = slider_track(*lever);
  float y = track.y + track.height / 2;
  send(router.down(ui, {track.x, y}));
  // Steps of 40 up to 30 past the end stop somewhere between 10 short of the end and 30 beyond it.
  // On a track 200 wide the last step is at 200, and the release below then goes to 230.
  for (float x = track.x; x <= track.x + track.width + 30; x += 40) send(router.move(layout_ui(level.world()), {x, y}));
  send(router.up(layout_ui(level.world()), {track.x + track.width + 30, y}));
  // The release ends the drag even though the pointer has left the track by then.
  EXPECT_FALSE(router.dragging());
  // The drag was only queued so far; these frames apply it to the slider.
  level.run_until(7.1);

  auto moved_ui = layout_ui(level.world());  // the elements point into it
  const UiElement* moved = find(moved_ui, UiElement::Kind::Slider, "SpeedLever");
  ASSERT_NE(moved, nullptr);
  EXPECT_FLOAT_EQ(moved->value, 1) << "dragged past the end, the lever stands at its top";
  // Read after the lever has moved, so the difference seen at 12 s comes from the train gathering
  // speed and not from the lever's own step.
  std::string before = speed_read_out(level.world());
  level.run_until(12);
  EXPECT_NE(speed_read_out(level.world()), before);
  EXPECT_NE(level.timeline().find("SpeedLever dragged to 1"), std::string::npos);
}

TEST(WindowUi, AClickOnAPanelsBackgroundOrOffEveryWidgetPressesNothing) {
  LevelOne level;
  level.run_until(5.6);
  bool tapped = false;
  // Stands in for the scene's picking: it notes that the router asked, and answers with a fixed
  // ray straight down, so no camera is needed.
  PointerRouter router([&](Vec2) -> std::optional<InputAction> {
    tapped = true;
    return InputAction::tap_ray({0, 10, 0}, {0, -1, 0});
  });
  auto ui = layout_ui(level.world());
  const UiElement* panel = nullptr;
  // Keeps the last panel in the list, which is the one drawn on top.
  for (const auto& e : ui)
    if (e.kind == UiElement::Kind::Panel) panel = &e;
  ASSERT_NE(panel, nullptr);
  // Eight pixels in from the corner is inside the box but off its text and button.
  Vec2 corner{panel->rect.x + 8, panel->rect.y + 8};
  EXPECT_TRUE(router.down(ui, corner).empty());
  EXPECT_TRUE(router.up(ui, corner).empty());
  EXPECT_FALSE(tapped) << "the panel covers the scene behind it";

  // Down on one button and up on another is no press, as on a touch screen.
  const UiElement* engine = find(ui, UiElement::Kind::Button, "EngineButton");
  const UiElement* brake = find(ui, UiElement::Kind::Button, "BrakeButton");
  ASSERT_TRUE(engine && brake);
  // The same router goes on from the background click, so that click must have left no widget
  // held.
  EXPECT_TRUE(router.down(ui, centre(*engine)).empty());
  EXPECT_TRUE(router.up(ui, centre(*brake)).empty());

  // Open sky is the scene: a tap along the camera's ray.
  auto sky = router.down(ui, {640, 120});
  // A scene tap is sent on the down, unlike a button's press. The size is asserted because the
  // next line indexes the result.
  ASSERT_EQ(sky.size(), 1u);
  EXPECT_EQ(sky[0].kind, InputActionKind::TapRay);
}

TEST(WindowUi, PanelsOpenAtOnceStandSideBySideWithTheirOwnButtons) {
  // The overspeed run fails with an instruction page still open.
  LevelOne level;
  std::vector<std::string> errors;
  level.input().add_script(*load_input_script(std::string(BT_CONTENT_DIR) + "/walkthroughs/level01-overspeed.txt", errors));
  level.run_until(78);
  auto ui = layout_ui(level.world());
  std::vector<const UiElement*> panels;
  for (const auto& e : ui)
    if (e.kind == UiElement::Kind::Panel) panels.push_back(&e);
  // Must stop the test when it fails, as both entries are indexed below.
  ASSERT_EQ(panels.size(), 2u);
  // Drawing order is taken to be left to right here too: `a` is the earlier panel.
  const ScreenRect &a = panels[0]->rect, &b = panels[1]->rect;
  EXPECT_LE(a.x + a.width, b.x) << "side by side, not one over the other";
  EXPECT_GE(a.x, 0);
  EXPECT_LE(b.x + b.width, kScreenWidth);
  // The bound is 1024 px. Were the width shared in three, two panels could cover at most about 853
  // px and the check would fail.
  EXPECT_GT(a.width + b.width, kScreenWidth * 0.8f) << "the closed tutorial panel takes no place between them";

  // Touching edges count as inside.
  auto inside = [](const ScreenRect& r, const ScreenRect& box) {
    return r.x >= box.x && r.y >= box.y && r.x + r.width <= box.x + box.width && r.y + r.height <= box.y + box.height;
  };
  for (const char* name : {"RetryButton", "MenuButton", "NextPage"}) {
    const UiElement* button = find(ui, UiElement::Kind::Button, name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_TRUE(inside(button->rect, a) || inside(button->rect, b)) << name << " lies within its panel";
    // Compares addresses within `ui`, so it fails if another widget drawn later covers the
    // button's middle.
    EXPECT_EQ(widget_at(ui, centre(*button)), button) << "a click on " << name << " reaches it";
  }
}

TEST(WindowUi, ReadableNames) {
  // The ending is dropped only when something is left before it, so "Text" and "Button" stay
  // whole. An underscore becomes a space, and a run of capitals such as "OK" is kept together.
  const std::pair<const char*, const char*> cases[] = {
      {"SpeedText", "Speed"},       {"EngineButton", "Engine"},    {"TutorialOK", "Tutorial OK"},
      {"LevelCompletePanel", "Level Complete"}, {"NextPage", "Next Page"}, {"Text", "Text"},
      {"Button", "Button"},         {"Level_2Button", "Level 2"},  {"", ""},
  };
  for (auto [name, readable] : cases) EXPECT_EQ(readable_name(name), readable) << name;
}

}  // namespace
}  // namespace bt::window
