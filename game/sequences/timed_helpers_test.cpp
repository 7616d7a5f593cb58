// The small components that wait and then act: their event lists' times and what becomes of
// their objects.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/sequences/after_time_functions.h"
#include "game/sequences/destroy_me_after.h"
#include "game/sequences/disable_me.h"
#include "game/testing/level_fixture.h"

namespace game {
namespace {

// A level whose game time runs; `events` holds the times (from `begin`) an event list fired.
class HelperFixture : public testing::LevelFixture {
 public:
  void begin() {
    start();
    ui->stop_routine("StartingShashka");
    world.time().time_scale = 1;
    t0 = world.time().time;
  }
  void run_to(double t) {
    while (world.time().time - t0 < t - 1e-9) frame();
  }
  template <class C>
  C& helper(const std::string& name) {
    auto& o = world.create_object(name);
    o.set_active(false);  // set up before its hooks run
    return o.add_component<C>();
  }
  void listen(bt::EventList& list) {
    list.add_listener([this] { events.push_back(world.time().time - t0); });
  }
  // Event times rounded to a tenth of a second, frames being 1/60 s.
  std::vector<double> event_times() const {
    std::vector<double> out;
    for (double e : events) out.push_back(std::round(e * 10) / 10);
    return out;
  }
  // Whether the object is still in the world, active or not.
  bool exists(const bt::SceneObject* o) const {
    for (const auto& kept : world.objects())
      if (kept.get() == o) return true;
    return false;
  }

  std::vector<double> events;
  double t0 = 0;
};

TEST(DestroyMeAfter, EventsAtBothTimesAndTheFlagsDecideTheObject) {
  struct Case {
    bool isdestroy, isobjectOff;
    bool destroyed, inactive;
  };
  for (const Case& c : {Case{true, false, true, false}, Case{false, false, false, false}, Case{false, true, false, true},
                        Case{true, true, true, false}}) {
    SCOPED_TRACE(std::string("isdestroy ") + (c.isdestroy ? "1" : "0") + " isobjectOff " + (c.isobjectOff ? "1" : "0"));
    HelperFixture f;
    f.begin();
    auto& d = f.helper<DestroyMeAfter>("Timer");
    d.enableobj = 1;
    d._f_DestroyMeAfter = 3;
    d.isdestroy = c.isdestroy;
    d.isobjectOff = c.isobjectOff;
    f.listen(d.OnDestroyDevents);
    bt::SceneObject* timer = &d.object();
    timer->set_active(true);
    f.run_to(2.9);
    EXPECT_TRUE(timer->active_self());
    f.run_to(3.2);
    EXPECT_EQ(f.event_times(), (std::vector<double>{1, 3}));
    ASSERT_EQ(!f.exists(timer), c.destroyed);
    if (!c.destroyed) {
      EXPECT_EQ(!timer->active_self(), c.inactive);
    }
  }
}

// A second ask before the first schedule ran adds a second schedule; what falls due after the
// object is destroyed never runs.
TEST(DestroyMeAfter, AskedAgainBeforeTheFirstScheduleRan) {
  HelperFixture f;
  f.begin();
  auto& d = f.helper<DestroyMeAfter>("Timer");
  d.enableobj = 1;
  d._f_DestroyMeAfter = 3;
  d.isdestroy = true;
  f.listen(d.OnDestroyDevents);
  bt::SceneObject* timer = &d.object();
  timer->set_active(true);
  f.run_to(0.5);
  d.TrainKaKaam();  // due at 1.5 s and 3.5 s; the destruction at 3 s drops the second
  f.run_to(5);
  EXPECT_EQ(f.event_times(), (std::vector<double>{1, 1.5, 3}));
  EXPECT_FALSE(f.exists(timer));
}

TEST(DisableMe, OffTwoSecondsAfterTheEventsAndCountsAgainWhenReenabled) {
  HelperFixture f;
  f.begin();
  auto& d = f.helper<DisableMe>("Off");
  d.time = 4;
  d.isobjectOff = true;
  f.listen(d.OnDestroyevents);
  d.object().set_active(true);
  f.run_to(5.9);
  EXPECT_EQ(f.event_times(), (std::vector<double>{4}));
  EXPECT_TRUE(d.object().active_self());
  f.run_to(6.1);
  EXPECT_FALSE(d.object().active_self());
  d.object().set_active(true);
  const double again = f.world.time().time - f.t0;
  f.run_to(again + 3.9);
  EXPECT_EQ(f.events.size(), 1u);
  f.run_to(again + 4.1);
  ASSERT_EQ(f.events.size(), 2u);
  EXPECT_NEAR(f.events[1], again + 4, 0.05);
  f.run_to(again + 5.9);
  EXPECT_TRUE(d.object().active_self());
  f.run_to(again + 6.1);
  EXPECT_FALSE(d.object().active_self());
}

TEST(DisableMe, DestroyWinsOverTurningOff) {
  HelperFixture f;
  f.begin();
  auto& d = f.helper<DisableMe>("Off");
  d.time = 1;
  d.destroy = true;
  d.isobjectOff = true;
  f.listen(d.OnDestroyevents);
  bt::SceneObject* off = &d.object();
  off->set_active(true);
  f.run_to(1.1);
  EXPECT_EQ(f.event_times(), (std::vector<double>{1}));
  EXPECT_FALSE(f.exists(off));
}

TEST(AfterTimeFunctions, TrainFadeInvokesTwoSecondsAfterItStartsAndThePlainOneWaitsToBeAsked) {
  HelperFixture f;
  f.begin();
  auto& fade = f.helper<TrainFadeKSathKholo>("TrainFade");
  auto& plain = f.helper<AfterTimeFunctions>("After");
  int plain_events = 0;
  f.listen(fade.ActicateThese);
  plain.ActicateThese.add_listener([&] { ++plain_events; });
  fade.object().set_active(true);
  plain.object().set_active(true);
  f.run_to(1.9);
  EXPECT_TRUE(f.events.empty());
  f.run_to(2.2);
  EXPECT_EQ(f.event_times().size(), 1u);
  EXPECT_EQ(plain_events, 0);
  plain.ActivateThese(1);
  f.run_to(3.1);
  EXPECT_EQ(plain_events, 0);
  f.run_to(3.3);
  EXPECT_EQ(plain_events, 1);
}

}  // namespace
}  // namespace game
