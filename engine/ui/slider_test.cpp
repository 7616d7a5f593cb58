// The slider's notification rule: clamp (and round) first, notify only on a real change, the
// same for code and for a player's drag.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/float_event_codec.h"
#include "engine/ui/slider.h"

namespace bt {
namespace {

// One row: the range, the starting value, the value then requested, and what the slider should
// hold and report. start must already fit the range and the rounding, because the test asserts
// that setting it changes nothing about it.
struct SliderCase {
  const char* what;
  float min, max;
  bool whole;
  float start, set_to;
  float expected;
  bool notified;
};

class SliderRule : public ::testing::TestWithParam<SliderCase> {};

TEST_P(SliderRule, ClampsThenNotifiesOnlyOnChange) {
  const SliderCase& c = GetParam();
  // Each row runs in a fresh world once through code and once through a drag, and both must end
  // the same way.
  for (bool by_drag : {false, true}) {
    World world;
    auto& s = world.create_object("Speed").add_component<Slider>();
    s.min_value = c.min;
    s.max_value = c.max;
    s.whole_numbers = c.whole;
    // Set quietly and before the listener is added, so only the change under test can be heard.
    s.set_value_without_notify(c.start);
    ASSERT_EQ(s.value(), c.start) << c.what;
    std::vector<float> heard;
    s.add_listener([&](float v) { heard.push_back(v); });

    if (by_drag) s.drag_to(c.set_to);
    else s.set_value(c.set_to);

    EXPECT_EQ(s.value(), c.expected) << c.what << (by_drag ? " (drag)" : " (code)");
    // Listeners must hear exactly one value, the clamped one and not the one requested.
    if (c.notified) EXPECT_EQ(heard, std::vector<float>{c.expected}) << c.what;
    else EXPECT_TRUE(heard.empty()) << c.what;
  }
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// With whole numbers, 3.4 rounds back to the starting 3 and nobody is told, while 2.5 goes to the
// even neighbour 2 and counts as a change. Exact float comparison is fine here because values
// inside the range pass through clamping untouched.
INSTANTIATE_TEST_SUITE_P(
    Cases, SliderRule,
    ::testing::Values(
        SliderCase{"inside the range", 0, 1, false, 0.2f, 0.7f, 0.7f, true},
        SliderCase{"same value", 0, 1, false, 0.5f, 0.5f, 0.5f, false},
        SliderCase{"above the top", 0, 1, false, 0.5f, 1.8f, 1, true},
        SliderCase{"above the top while at the top", 0, 1, false, 1, 1.8f, 1, false},
        SliderCase{"below the bottom while at the bottom", 0, 1, false, 0, -1.5f, 0, false},
        SliderCase{"below the bottom", 0, 1, false, 0.9f, -1.5f, 0, true},
        SliderCase{"other range", -2, 4, false, 0, 3.5f, 3.5f, true},
        SliderCase{"whole numbers round to the same", 0, 10, true, 3, 3.4f, 3, false},
        SliderCase{"whole numbers round to another", 0, 10, true, 3, 3.6f, 4, true},
        SliderCase{"whole numbers, half way goes to even", 0, 10, true, 3, 2.5f, 2, true},
        SliderCase{"empty range", 2, 2, false, 2, 5, 2, false},
        SliderCase{"not a number keeps the value", 0, 1, false, 0.3f, kNaN, 0.3f, false}));

// The speed lever's brake step: lowering a lever that is already at the bottom notifies
// nobody; lowering it to the bottom notifies once with the clamped value.
TEST(Slider, LoweringALeverPastItsBottomNotifiesOnceThenNever) {
  World world;
  auto& lever = world.create_object("Lever").add_component<Slider>();
  lever.set_value_without_notify(0.9f);
  std::vector<float> heard;
  lever.add_listener([&](float v) { heard.push_back(v); });
  // 0.9 - 2.4 is -1.5, which clamps to 0 and notifies. The next call asks for -0.1, clamps to 0
  // again, and set() drops it as no change.
  lever.set_value(lever.value() - 2.4f);
  lever.set_value(lever.value() - 0.1f);
  EXPECT_EQ(heard, std::vector<float>{0.0f});
}

TEST(Slider, CodeNotifiesEvenWhenTheSliderIsInactiveButADragIsRefused) {
  World world;
  auto& o = world.create_object("Speed");
  auto& s = o.add_component<Slider>();
  int heard = 0;
  s.add_listener([&](float) { ++heard; });
  o.set_active(false);

  // set_value() does not consult touch_refusal(), so an inactive slider still changes and
  // notifies.
  s.set_value(0.5f);
  EXPECT_EQ(heard, 1);
  // The refusal comes before set(), so the value and the count checked next must stay as they
  // were.
  EXPECT_FALSE(s.drag_to(0.8f));
  EXPECT_EQ(s.value(), 0.5f);
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(world.trace().contains("input", "Speed drag refused (inactive)"));

  // With the object active again the first check passes, and the refusal now comes from the
  // slider's own flag.
  o.set_active(true);
  s.set_interactable(false);
  EXPECT_FALSE(s.drag_to(0.8f));
  EXPECT_TRUE(world.trace().contains("input", "Speed drag refused (not interactable)"));
}

TEST(Slider, ADragIsRecordedWithTheClampedValue) {
  World world;
  auto& s = world.create_object("Speed").add_component<Slider>();
  // The default range ends at 1. The result is true because the touch got through, whether or not
  // the value had to be clamped.
  EXPECT_TRUE(s.drag_to(3));
  ASSERT_EQ(world.trace().count("input"), 1);
  // The trace formats the value with %g, hence "1" without trailing zeros.
  EXPECT_EQ(world.trace().entries().back().text, "Speed dragged to 1");
}

TEST(Slider, ALoadedValueOutsideTheRangeIsClampedQuietly) {
  // The file's value goes through the same setter as code, after the range it is checked
  // against, whatever the order of the keys.
  struct Case {
    // A JSON record of the component; keys left out keep the defaults, a range of 0 to 1 without
    // rounding.
    const char* fields;
    float expected;
  } cases[] = {
      {R"({"value": 1.5, "max_value": 1})", 1},
      {R"({"value": -3, "min_value": 0.25, "max_value": 2})", 0.25f},
      {R"({"value": 0.6, "whole_numbers": true})", 1},
      {R"({"max_value": 4, "value": 3.5})", 3.5f},
  };
  // The expected values depend on the order of application: -3 gives 0.25 only if min_value is
  // already in place, since the default range would make it 0, and 0.6 gives 1 only if
  // whole_numbers is already set.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    World world;
    World::LoadBatch batch(world);
    auto& s = world.create_object("Speed").add_component<Slider>();
    int heard = 0;
    // Added before the record is read, so a notification during loading would be counted.
    s.add_listener([&](float) { ++heard; });
    LoadContext ctx("scene.json");
    detail::read_record(&s, Slider::static_class(), json::parse(c.fields), ctx);
    ASSERT_TRUE(ctx.ok()) << ctx.errors().front();
    batch.commit();
    EXPECT_EQ(s.value(), c.expected);
    EXPECT_EQ(heard, 0);
  }
}

// Editor entries: one bound to a float method without a constant receives the value; one
// with a constant gets the constant. Runtime listeners run after the entries.
class Gauge : public Component {
  BT_COMPONENT(Gauge, Component)
 public:
  // Both methods append here, and so does a runtime listener in one test, so the log shows the
  // order of the calls.
  std::vector<std::string> log;
  // std::to_string writes six decimals; the first four characters keep two of them for values from
  // 0 to below 10, so 0.75 is logged as "show 0.75".
  void show(float v) { log.push_back("show " + std::to_string(v).substr(0, 4)); }
  void ping() { log.push_back("ping"); }
};
// Registration lets event entries name Gauge by string, and lets the float event's reader find out
// that show takes a float.
BT_REGISTER_COMPONENT(Gauge)
void Gauge::reflect(ClassBuilder<Gauge>& c) { c.method("show", &Gauge::show).method("ping", &Gauge::ping); }

TEST(Slider, EditorEntriesReceiveTheValueOrTheirConstant) {
  World world;
  auto& target = world.create_object("UI");
  auto& g = target.add_component<Gauge>();
  auto& s = world.create_object("Speed").add_component<Slider>();
  // Filled in directly, without the content reader; empty braces mean that the entry has no
  // constant.
  s.on_value_changed.calls.entries = {
      {Ref<SceneObject>(target), "Gauge", "show", {}},
      {Ref<SceneObject>(target), "Gauge", "show", 0.25f},
      {Ref<SceneObject>(target), "Gauge", "ping", {}},
  };
  s.add_listener([&](float) { g.log.push_back("listener"); });
  s.set_value(0.75f);
  EXPECT_EQ(g.log, (std::vector<std::string>{"show 0.75", "show 0.25", "ping", "listener"}));
}

TEST(Slider, ContentMayBindAFloatMethodWithoutAConstant) {
  World world;
  auto& target = world.create_object("UI");
  auto& g = target.add_component<Gauge>();
  FloatEvent ev;
  LoadContext ctx("scene.json");
  // Only the path "UI" resolves, and it leads to the object made above.
  ctx.resolve_object = [&](std::string_view path) -> SceneObject* { return path == "UI" ? &target : nullptr; };
  FieldCodec<FloatEvent>::read(ev,
                               json::parse(R"([{"target": "UI", "component": "Gauge", "method": "show"},
                                               {"target": "UI", "component": "Gauge", "method": "show", "argument": 2},
                                               {"target": "UI", "component": "Gauge", "method": "ping"}])"),
                               ctx);
  // Must run before invoke(): a deferred step removes the temporary constant the reader gave the
  // first entry, which would otherwise be passed in place of 0.5.
  ctx.run_deferred();
  ASSERT_TRUE(ctx.ok()) << ctx.errors().front();
  ev.invoke(0.5f);
  EXPECT_EQ(g.log, (std::vector<std::string>{"show 0.50", "show 2.00", "ping"}));
  // The temporary constant must not show up in written content either.
  EXPECT_EQ(FieldCodec<FloatEvent>::write(ev)[0].contains("argument"), false);
}

TEST(Slider, ContentFaultsInItsEventAreTheEventListFaults) {
  World world;
  auto& target = world.create_object("UI");
  target.add_component<Gauge>();
  FloatEvent ev;
  LoadContext ctx("scene.json");
  ctx.resolve_object = [&](std::string_view path) -> SceneObject* { return path == "UI" ? &target : nullptr; };
  // Neither entry gets the temporary constant: the first has its own argument, and the second
  // names a method with no known parameter type. Both therefore reach the plain event-list reader
  // as written.
  FieldCodec<FloatEvent>::read(ev,
                               json::parse(R"([{"target": "UI", "component": "Gauge", "method": "ping", "argument": 1},
                                               {"target": "UI", "component": "Gauge", "method": "nope"}])"),
                               ctx);
  ctx.run_deferred();
  ASSERT_EQ(ctx.errors().size(), 2u);
  // The numbers after the slash are the entries' positions in the list.
  EXPECT_EQ(ctx.errors()[0], "scene.json: /0: ping takes no argument, got int 1");
  EXPECT_EQ(ctx.errors()[1], "scene.json: /1: Gauge has no method 'nope'");
}

}  // namespace
}  // namespace bt
