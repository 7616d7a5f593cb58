// The route walker on a navigation mesh: the order it targets waypoints in, the 2 s arrival
// latch, one-way routes ending or turning to the stop point, and a restart on re-enabling.
#include "game/npc/run_circles_nav_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/nav/ai_character_control.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_test_level.h"
#include "engine/nav/navigation_system.h"
#include "engine/nav/third_person_character.h"
#include "engine/physics/rigidbody.h"

namespace game {
namespace {

// Fixture for the walker tests. SetUp builds the mesh and four waypoint objects. Each test then
// calls make_walker for a guard whose route lists as many of them as it needs, and steps the world
// frame by frame while watching the name of the controller's target.
class RouteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here ends SetUp and keeps the test body from running, so no test walks on a
    // mesh that failed to build.
    ASSERT_TRUE(nav.build(bt::test::floor_with_wall())) << nav.last_error();
    // The corners of a square with sides of 6, centred on the guard's start at (-12, 0, -12).
    // Every corner is about 4.2 from the start, so no waypoint counts as reached at once.
    const bt::Vec3 points[] = {{-15, 0, -15}, {-15, 0, -9}, {-9, 0, -9}, {-9, 0, -15}};
    for (int i = 0; i < 4; ++i) {
      auto& w = world.create_object("Waypoint" + std::to_string(i));
      w.transform().set_position(points[i]);
    }
  }
  // Fills the route's fields and waypoint list while the load batch is still open; it closes when
  // the function returns. The agent's stopping distance of 0.2 is deliberately unlike the 1 the
  // route sets, so a test can tell the two apart.
  void make_walker(bool repeat, int waypoints) {
    bt::World::LoadBatch batch(world);
    auto& o = world.create_object("Guard");
    o.transform().set_position({-12, 0, -12});
    agent = &o.add_component<bt::NavMeshAgent>();
    agent->stopping_distance = 0.2f;
    o.add_component<bt::ThirdPersonCharacter>();
    control = &o.add_component<bt::AICharacterControl>();
    body = &o.add_component<bt::Rigidbody>();
    route = &o.add_component<RunCirclesNavMesh>();
    route->speed = 4;
    route->repeatWaypoints = repeat;
    route->nma = agent;
    route->aicc = control;
    // Takes the first `waypoints` objects in index order, so list index and name digit agree. Zero
    // leaves the route empty.
    for (int i = 0; i < waypoints; ++i) route->waypoint.emplace_back(world.find("Waypoint" + std::to_string(i)));
  }
  // A null target reads as "none", so a finished route can be compared like any waypoint name.
  std::string target() const { return control->target ? control->target->name() : "none"; }
  // Runs until the controller's target changes, or `limit` seconds pass; the time it took.
  double until_target_changes(double limit = 30) {
    const std::string was = target();
    const double from = world.time().time;
    // Steps whole frames, so the result can pass `limit` by up to one frame. Running out of time
    // is not reported as a failure; callers check target() afterwards.
    while (world.time().time - from < limit) {
      world.run_frame(1.0f / 60);
      if (target() != was) break;
    }
    return world.time().time - from;
  }

  bt::World world;
  // Must stay declared after `world`: members are initialised in declaration order and this one
  // installs itself into that world.
  bt::NavigationSystem& nav = bt::NavigationSystem::install(world);
  bt::NavMeshAgent* agent = nullptr;
  bt::AICharacterControl* control = nullptr;
  bt::Rigidbody* body = nullptr;
  RunCirclesNavMesh* route = nullptr;
};

TEST_F(RouteTest, ALoopingRouteTargetsEachWaypointInTurnWithTwoSecondsBetweenArrivals) {
  make_walker(true, 3);
  world.run_frame(1.0f / 60);
  EXPECT_EQ(target(), "Waypoint0");
  EXPECT_FLOAT_EQ(agent->speed, 4);
  EXPECT_FLOAT_EQ(agent->stopping_distance, 1) << "set when enabled";
  EXPECT_FLOAT_EQ(route->nmaStoppingDistance, 0.2f);
  EXPECT_GT(until_target_changes(), 0.3) << "no arrival before the agent has its way";
  // The third entry wraps from the last waypoint back to the first, which is what repeatWaypoints
  // adds.
  const char* expected[] = {"Waypoint1", "Waypoint2", "Waypoint0", "Waypoint1", "Waypoint2"};
  for (const char* next : expected) {
    EXPECT_EQ(target(), next);
    EXPECT_TRUE(route->triggerHit);
    // "Waypoint" has eight characters, so next[8] is the digit: for "Waypoint2", '2' - '0' gives
    // 2.
    EXPECT_EQ(route->currentWaypoint, next[8] - '0');
    // The small tolerance absorbs rounding in the summed frame times. This call also moves the
    // route on to the next expected name.
    EXPECT_GE(until_target_changes(), 2.0 - 1e-6) << "arrivals within the latch are ignored";
  }
  // The loop's last wait ended with the arrival at Waypoint2, so that index is now the previous
  // one.
  EXPECT_EQ(route->previousWaypoint, 2);
}

TEST_F(RouteTest, AOneWayRouteStopsAtItsEndStandingAndKinematic) {
  make_walker(false, 3);
  world.run_frame(1.0f / 60);
  until_target_changes();
  EXPECT_EQ(target(), "Waypoint1");
  until_target_changes();
  EXPECT_EQ(target(), "Waypoint2");
  // The arrival at the last listed waypoint clears the target instead of wrapping, and
  // currentWaypoint stays at 2.
  until_target_changes();
  EXPECT_EQ(target(), "none");
  EXPECT_FALSE(route->enabled());
  EXPECT_TRUE(body->is_kinematic);
  EXPECT_EQ(route->currentWaypoint, 2);

  // Enabled again, it starts over from its first waypoint.
  route->set_enabled(true);
  // No frame runs between enabling and this check, so the restart has to happen inside set_enabled
  // itself.
  EXPECT_EQ(target(), "Waypoint0");
  EXPECT_EQ(route->currentWaypoint, 0);
  EXPECT_EQ(route->previousWaypoint, 0);
}

TEST_F(RouteTest, AllowStopSendsTheWalkerToTheStopPointAfterItsNextArrival) {
  // All four waypoints are listed so that index 3 is a valid stop point.
  make_walker(false, 4);
  route->isStop(true);
  route->SetStopPoint(3);
  world.run_frame(1.0f / 60);
  until_target_changes();
  // The stop request was made before the first frame, yet the walker still goes to Waypoint0
  // first; only that arrival sends it to index 3, skipping 1 and 2.
  EXPECT_EQ(target(), "Waypoint3");
  EXPECT_FALSE(route->enabled());
  EXPECT_EQ(route->previousWaypoint, 0);
  // Eight seconds is ample: the two corners are 6 apart, or 1.5 s in a straight line at speed 4.
  for (int i = 0; i < 8 * 60; ++i) world.run_frame(1.0f / 60);
  EXPECT_LT(bt::distance(agent->transform().position(), {-9, 0, -15}), 1.2f) << "walked there and stays";
  EXPECT_EQ(target(), "Waypoint3");
}

TEST_F(RouteTest, AnEmptyRouteOrAStopPointOutsideItLeavesTheWalkerStanding) {
  make_walker(false, 0);
  world.run_frame(1.0f / 60);
  EXPECT_EQ(target(), "none");
  for (int i = 0; i < 120; ++i) world.run_frame(1.0f / 60);
  // With nothing to walk to, the route stays enabled and simply sets no target, unlike a route
  // that has ended.
  EXPECT_TRUE(route->enabled());

  route->waypoint.emplace_back(world.find("Waypoint0"));
  route->waypoint.emplace_back(world.find("Waypoint1"));
  route->isStop(true);
  route->SetStopPoint(7);
  // Switching off and on makes the route start over, now with the two waypoints it lacked when
  // first enabled.
  route->set_enabled(false);
  route->set_enabled(true);
  // The arrival at Waypoint0 looks up stop point 7 in a list of two, which ends the route with no
  // target.
  until_target_changes();
  EXPECT_EQ(target(), "none");
  EXPECT_FALSE(route->enabled());
}

}  // namespace
}  // namespace game
