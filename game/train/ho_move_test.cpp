// The route mover: the four loop types at the route's end, stops and pauses, waypoint
// messages, speed changes, the player contact and the model shown for the selected train.
#include "game/train/ho_move.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/services/memory_store.h"
#include "engine/tween/tween_system.h"
#include "game/front_end/progress_keys.h"
#include "game/level/game_manager.h"
#include "game/train/path_manager.h"

namespace game {
namespace {

// Collects the messages a mover sends to its own object.
class MessageProbe : public bt::Component {
  BT_COMPONENT(MessageProbe, bt::Component)
 public:
  std::vector<int> marks;
  std::vector<double> mark_times;
  std::vector<std::string> texts;
  std::vector<bt::Vec3> aims;
  std::vector<bt::Vec2> nudges;
  void Aim(bt::Vec3 v) { aims.push_back(v); }
  void Nudge(bt::Vec2 v) { nudges.push_back(v); }
  // Numeric messages carry a float, so the waypoint index arrives as one and is cast back to int
  // for comparison.
  void Mark(float n) {
    marks.push_back(static_cast<int>(n));
    mark_times.push_back(world().time().time);
  }
  void Say(std::string s) { texts.push_back(std::move(s)); }
};
BT_REGISTER_COMPONENT(MessageProbe)
void MessageProbe::reflect(bt::ClassBuilder<MessageProbe>& c) {
  // Messages name their target method by string, so these names must match the ones the tests put
  // into the message records.
  c.method("Mark", &MessageProbe::Mark)
      .method("Say", &MessageProbe::Say)
      .method("Aim", &MessageProbe::Aim)
      .method("Nudge", &MessageProbe::Nudge);
}

// A straight route of waypoints 10 units apart along x; the mover runs at 10 units/s, so
// each segment takes 1 s.
class RouteFixture {
 public:
  // Waypoint i lies at x = 10 * i, while the mover starts off the route at z = 50, so a position
  // on the route shows that the mover was really placed there. The batch lives until the
  // constructor returns and so covers both the creation of the objects and the setting of their
  // fields.
  explicit RouteFixture(int points = 3, LoopType loop = LoopType::none) {
    world.set_store(&store);
    bt::World::LoadBatch batch(world);
    auto& route_obj = world.create_object("Route");
    route = &route_obj.add_component<PathManager>();
    for (int i = 0; i < points; ++i) {
      auto& w = world.create_object("Waypoint" + std::to_string(i), &route_obj);
      w.transform().set_position({10.0f * i, 0, 0});
      route->waypoints.emplace_back(&w);
    }
    auto& o = world.create_object("Mover");
    o.transform().set_position({0, 0, 50});
    mover = &o.add_component<hoMove>();
    probe = &o.add_component<MessageProbe>();
    mover->pathContainer = route;
    mover->pathtype = bt::PathType::Linear;
    mover->looptype = loop;
    mover->speed = 10;
    // Waypoint i sends Mark(i), which makes the probe's marks a record of the waypoints in the
    // order the mover served them.
    for (int i = 0; i < points; ++i) {
      MessageOptions m;
      m.add_blank();
      m.message[0] = "Mark";
      m.type[0] = ValueType::Numeric;
      m.num[0] = static_cast<float>(i);
      mover->_messages.push_back(m);
    }
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.run_frame(0.05f);
  }
  // Adding 0.5 before the cast rounds to the nearest frame: 1.3 s gives 26 frames even if the
  // division lands just below 26.
  void seconds(double s) { frames(static_cast<int>(s / 0.05 + 0.5)); }
  bt::Vec3 at() const { return mover->transform().position(); }
  int waypoint_lines() {
    int n = 0;
    for (const auto& e : world.trace().entries())
      if (e.kind == "waypoint") ++n;
    return n;
  }

  bt::World world;
  // Built from world, so world has to stay declared above it: members are initialised in
  // declaration order.
  bt::TweenSystem& tweens = bt::TweenSystem::install(world);
  bt::MemoryStore store;
  PathManager* route = nullptr;
  hoMove* mover = nullptr;
  MessageProbe* probe = nullptr;
};

// Each run ends about 0.6 s after the last expected mark and before the next one is due.
// Ping-pong, for example, marks 0, 1, 2, 1, 0, 1 at 0 to 5 s and would mark 2 at 6 s, so 5.6 s
// catches both a missing and a surplus message. The run of 6 s for none leaves some 4 s in which
// nothing more may be sent.
TEST(HoMoveRouteEnd, EachLoopTypeSendsTheWaypointsMessagesInItsOrder) {
  struct Case {
    const char* name;
    LoopType loop;
    bool closed;
    double run_seconds;
    std::vector<int> marks;
  } cases[] = {
      {"none: 0 to 2, then stays", LoopType::none, false, 6, {0, 1, 2}},
      {"loop: back at 0 at once", LoopType::loop, false, 3.6, {0, 1, 2, 0, 1}},
      // The closing segment is 20 units long: 2 s.
      {"loop, closed: drives back to 0", LoopType::loop, true, 5.6, {0, 1, 2, 0, 1}},
      {"ping-pong: the end waypoint once per turn", LoopType::pingPong, false, 5.6, {0, 1, 2, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RouteFixture f(3, c.loop);
    f.mover->closePath = c.closed;
    // Starts the mover through its flag instead of a StartMove call, so this test covers that way
    // in as well.
    f.mover->onStart = true;
    f.seconds(c.run_seconds);
    EXPECT_EQ(f.probe->marks, c.marks);
  }
}

TEST(HoMoveRouteEnd, NoneStaysAtTheLastWaypointWithNoTween) {
  RouteFixture f(3, LoopType::none);
  f.mover->StartMove();
  f.seconds(5);
  EXPECT_NEAR(f.at().x, 20, 1e-3f);
  EXPECT_FALSE(f.mover->tween.alive());
  // Two segments are driven, so two lines are expected; the start at waypoint 0 adds none.
  EXPECT_EQ(f.waypoint_lines(), 2) << "a line per arrival, not per frame";
  EXPECT_EQ(f.mover->currentPoint, 2);
}

TEST(HoMoveRouteEnd, LoopWithoutClosingReappearsAtTheFirstWaypointClosedDrivesBack) {
  // The accepted ranges, 0.5 to 10 for open and 10 to 19.5 for closed, do not overlap. An open
  // route that drove back, or a closed one that jumped to waypoint 0, would therefore fail.
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed" : "open");
    RouteFixture f(3, LoopType::loop);
    f.mover->closePath = closed;
    f.mover->StartMove();
    f.seconds(2.7);  // 0.5 s after reaching waypoint 2
    // Open: on the way from 0 to 1 again. Closed: on the 20-unit way back to 0.
    EXPECT_GT(f.at().x, closed ? 10 : 0.5f);
    EXPECT_LT(f.at().x, closed ? 19.5f : 10);
  }
}

TEST(HoMoveRouteEnd, PingPongCountsBackAndUsesTheStopsOnTheWayBack) {
  RouteFixture f(3, LoopType::pingPong);
  // One delay in seconds per waypoint, by index. Only waypoint 1 has a stop, and the mover passes
  // it twice, once in each direction.
  f.mover->StopAtPoint = {0, 1, 0};
  f.mover->StartMove();
  f.seconds(1.5);
  EXPECT_EQ(f.mover->currentPoint, 1);
  f.seconds(1.8);  // stood 1 s at waypoint 1, then on to 2
  EXPECT_EQ(f.mover->currentPoint, 2);
  f.seconds(1.3);
  // The flag tells the two visits to waypoint 1 apart: currentPoint is 1 both times, but repeat is
  // set on the way back.
  EXPECT_TRUE(f.mover->repeat);
  EXPECT_EQ(f.mover->currentPoint, 1);
  f.seconds(0.5);
  EXPECT_NEAR(f.at().x, 10, 1e-3f) << "stands at waypoint 1 on the way back too";
  f.seconds(1.6);
  EXPECT_EQ(f.mover->currentPoint, 0);
}

TEST(HoMoveRouteEnd, RandomPassesStartWhereTheObjectStandsAndVisitEveryWaypointOnce) {
  RouteFixture f(5, LoopType::random);
  f.mover->StartMove();
  f.seconds(60);
  const std::vector<int>& m = f.probe->marks;
  // Twelve marks hold at least two whole passes, the fewest that can show two different orders; it
  // also guards the m[0] read below.
  ASSERT_GE(m.size(), 12u);
  // A pass sends the messages of the first four of its five waypoints; its last waypoint's go
  // out at the next pass's start, since that pass begins there.
  EXPECT_EQ(m[0], 0);
  std::set<std::vector<int>> orders;
  // Neighbouring passes share a waypoint, so windows of five advance by four: marks 0 to 4, then 4
  // to 8. An unfinished pass at the tail is left out; with 12 marks the window at 8 would need 13.
  for (std::size_t start = 0; start + 5 <= m.size(); start += 4) {
    std::vector<int> pass(m.begin() + start, m.begin() + start + 5);
    orders.insert(pass);
    std::vector<int> sorted = pass;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4})) << "pass at " << start;
  }
  EXPECT_GT(orders.size(), 1u) << "the order is shuffled anew";
}

TEST(HoMoveStops, StandsItsDelayInGameTimeAndNotWhileTimeStands) {
  RouteFixture f(4, LoopType::none);
  f.mover->StopAtPoint = {0, 0, 3};
  f.mover->StartMove();
  f.seconds(2.3);
  // The messages of waypoint 2 go out on arrival, not when its stop is over.
  EXPECT_EQ(f.probe->marks.back(), 2);
  // Frames go on running at scale 0, so a stop counted in frames or unscaled time would run out
  // during these 10 s.
  f.world.time().time_scale = 0;
  f.seconds(10);
  EXPECT_NEAR(f.at().x, 20, 1e-3f) << "time stands: so does the mover";
  f.world.time().time_scale = 1;
  // Game time spent at the stop is now about 0.3 + 2.5 = 2.8 s of the 3 s. The next second ends
  // the stop and leaves roughly 0.8 s of driving, which puts the mover near x = 28, short of
  // waypoint 3.
  f.seconds(2.5);
  EXPECT_NEAR(f.at().x, 20, 1e-3f) << "still within its 3 s";
  f.seconds(1.0);
  EXPECT_GT(f.at().x, 20.1f);
  EXPECT_LT(f.at().x, 30);
}

TEST(HoMoveStops, PauseDuringAStopEndsTheStopButHoldsUntilResume) {
  RouteFixture f(3, LoopType::none);
  f.mover->StopAtPoint = {0, 5, 0};
  f.mover->StartMove();
  f.seconds(1.5);
  // The stop at waypoint 1 began at about 1 s and would end at about 6 s. The 8 s wait goes well
  // past that, so only the pause can still be holding the mover.
  f.mover->Pause();
  f.seconds(8);
  EXPECT_NEAR(f.at().x, 10, 1e-3f);
  f.mover->Resume();
  // Half a second at 10 units/s ends near x = 15. Had the remaining 4.5 s of the stop been kept, x
  // would still be 10.
  f.seconds(0.5);
  EXPECT_GT(f.at().x, 11) << "goes on at once, the rest of the stop is dropped";
  EXPECT_LT(f.at().x, 16);
}

TEST(HoMoveStops, PauseMidSegmentHoldsTheTween) {
  RouteFixture f(3, LoopType::none);
  f.mover->StartMove();
  f.seconds(0.5);
  f.mover->Pause();
  const float held = f.at().x;
  f.seconds(3);
  // Compared with the value read right after Pause, so even a single further tween step would
  // show.
  EXPECT_FLOAT_EQ(f.at().x, held);
  f.mover->Resume();
  f.seconds(3);
  EXPECT_NEAR(f.at().x, 20, 1e-3f);
}

TEST(HoMoveMessages, RecordsOutOfStepSendNothingAndAreFilledAtStart) {
  RouteFixture f(5, LoopType::none);
  f.mover->_messages.resize(2);
  f.mover->StartMove();
  ASSERT_EQ(f.mover->_messages.size(), 5u);
  for (int i = 2; i < 5; ++i) {
    const MessageOptions& m = f.mover->_messages[i];
    // Stops the test before the slot 0 reads below if a record was left without a slot.
    ASSERT_EQ(m.size(), 1) << i;
    EXPECT_EQ(m.message[0], "");
    EXPECT_EQ(m.type[0], ValueType::None);
    EXPECT_EQ(m.num[0], 0);
  }
  // Out of step at sending time: nothing goes out for any waypoint.
  f.mover->_messages.pop_back();
  // StartMove has already sent the Mark of waypoint 0, so it is dropped here; the 6 s that follow
  // cover the arrivals at the other four waypoints.
  f.probe->marks.clear();
  f.seconds(6);
  EXPECT_TRUE(f.probe->marks.empty());
}

TEST(HoMoveMessages, AllOfAWaypointsMessagesGoOutInOrderSkippingEmptyNames) {
  RouteFixture f(2, LoopType::none);
  f.mover->waypoints = f.route->waypoints;  // as the editor shows them
  // Asking for slot 2 grows the record from one slot to three. Slot 0 keeps the fixture's Mark(0),
  // slot 1 gets an empty name and slot 2 a text, so the empty one has a real message on either
  // side.
  MessageOptions* m = f.mover->GetMessageOption(0, 2);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->size(), 3);
  m->message[1] = "";
  m->message[2] = "Say";
  m->type[2] = ValueType::Text;
  m->text[2] = "hello";
  f.mover->StartMove();
  // No frame is run between StartMove and this check, so the messages have to go out within the
  // call itself.
  EXPECT_EQ(f.probe->marks, std::vector<int>{0}) << "sent in the frame movement starts";
  EXPECT_EQ(f.probe->texts, std::vector<std::string>{"hello"});
}

TEST(HoMoveMessages, VectorMessagesCarryTheirVectorsOnArrival) {
  RouteFixture f(2, LoopType::none);
  f.mover->waypoints = f.route->waypoints;
  // Each type has its own value array, read at the slot of the message: slot 1 takes vect3[1] and
  // slot 2 takes vect2[2]. Slot 0 is still the fixture's Mark.
  MessageOptions* m = f.mover->GetMessageOption(1, 2);
  ASSERT_NE(m, nullptr);
  m->message[1] = "Aim";
  m->type[1] = ValueType::Vector3;
  m->vect3[1] = {1, -2, 3.5f};
  m->message[2] = "Nudge";
  m->type[2] = ValueType::Vector2;
  m->vect2[2] = {4, -5};
  f.mover->StartMove();
  f.seconds(0.5);
  EXPECT_TRUE(f.probe->aims.empty()) << "waypoint 1's messages wait for the arrival there";
  f.seconds(1);
  // Comparing whole vectors also proves that each message went out exactly once.
  EXPECT_EQ(f.probe->aims, std::vector<bt::Vec3>{bt::Vec3(1, -2, 3.5f)});
  EXPECT_EQ(f.probe->nudges, std::vector<bt::Vec2>{bt::Vec2(4, -5)});
}

TEST(HoMoveSpeed, ChangeSpeedScalesTheTweenBySpeedOrByTime) {
  struct Case {
    TimeValue mode;
    float scale;
  } cases[] = {{TimeValue::speed, 2}, {TimeValue::time, 0.5f}};
  // In speed mode, going from 5 to 10 units/s doubles the pace: 10 / 5 = 2. In time mode the same
  // field is a duration, so going from 5 to 10 s halves it: 5 / 10 = 0.5.
  for (const Case& c : cases) {
    RouteFixture f(3, LoopType::none);
    f.mover->timeValue = c.mode;
    f.mover->speed = 5;
    f.mover->StartMove();
    f.mover->ChangeSpeed(10);
    EXPECT_FLOAT_EQ(f.mover->tween.time_scale(), c.scale);
  }
}

TEST(HoMoveSpeed, TrainSpeedIncreaseTakesEffectOnlyWhenATweenIsBuilt) {
  for (LoopType loop : {LoopType::loop, LoopType::pingPong}) {
    RouteFixture f(2, loop);
    f.mover->speed = 5;
    f.mover->StartMove();
    f.mover->TrainSpeedIncrease();
    EXPECT_EQ(f.mover->speed, 10);
    f.seconds(2.3);  // past the first 10-unit segment at 5 units/s
    // The first segment took 2 s, so both movers have passed a route end. Loop is on a tween built
    // for 10 units/s and runs it at scale 1; ping-pong shows the new speed as a scale of 10 / 5 =
    // 2.
    EXPECT_FLOAT_EQ(f.mover->tween.time_scale(), loop == LoopType::loop ? 1 : 2);
  }
}

TEST(HoMoveContact, APlayerSlowsTheFieldAndOpensTheWaypointEndLater) {
  struct Case {
    float before, after;
  } cases[] = {{5, 0}, {5.5f, 0.5f}, {-2, -2}, {0.5f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    RouteFixture f;
    auto& end = f.world.create_object("WaypointEnd");
    f.mover->waypointEnd = &end;
    auto& player = f.world.create_object("Player");
    player.set_tag("Player");
    auto& other = f.world.create_object("Other");
    auto& player_collider = player.add_component<bt::BoxCollider>();
    auto& other_collider = other.add_component<bt::BoxCollider>();
    f.mover->speed = c.before;
    f.mover->on_trigger_enter(other_collider);
    EXPECT_EQ(f.mover->speed, c.before) << "other tags are ignored";
    f.mover->on_trigger_enter(player_collider);
    EXPECT_FLOAT_EQ(f.mover->speed, c.after);
    // The end object must go inactive between 1.4 and 1.6 s after the contact, also in the cases
    // where the speed did not change.
    f.seconds(1.4);
    EXPECT_TRUE(end.active_self());
    f.seconds(0.2);
    EXPECT_FALSE(end.active_self());
  }
}

TEST(HoMoveTrainModel, ShowsTheSelectedTrainsModelOnEnable) {
  struct Case {
    // Counted from 1, while the models are indexed from 0: train 2 shows model 1, and train 4 has
    // no model among the three.
    int selected;
    int shown;  // -1: none
  } cases[] = {{2, 1}, {1, 0}, {4, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    bt::World world;
    bt::MemoryStore store;
    world.set_store(&store);
    // Stored before the objects exist, so the choice is already there when the mover is enabled.
    store.set_int(progress::kSelectedTrain, c.selected);
    std::vector<bt::SceneObject*> models;
    {
      bt::World::LoadBatch batch(world);
      world.create_object("GameManager").add_component<GameManager>();
      auto& o = world.create_object("Scripted");
      auto& mover = o.add_component<hoMove>();
      for (int i = 0; i < 3; ++i) {
        auto& model = world.create_object("Model" + std::to_string(i), &o);
        // All models start hidden, so one found active was switched on by the mover. No frame is
        // run before the check; enabling alone has to do it.
        model.set_active(false);
        models.push_back(&model);
        mover.playerTrain.emplace_back(&model);
      }
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(models[i]->active_self(), i == c.shown) << i;
  }
}

}  // namespace
}  // namespace game
