// Agents on the mesh: reaching a destination round an obstacle, stopping, leaving the crowd,
// warping, and joining a mesh built after them.
#include "engine/nav/nav_mesh_agent.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/nav/nav_test_level.h"
#include "engine/nav/navigation_system.h"

namespace bt {
namespace {

class NavAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nav.set_geometry_source([](World&) { return test::floor_with_wall(); });
    ASSERT_TRUE(nav.rebuild(world)) << nav.last_error();
  }
  NavMeshAgent& make_agent(Vec3 at, float stopping = 0) {
    SceneObject& o = world.create_object("Agent" + std::to_string(++made_));
    o.transform().set_position(at);
    auto& a = o.add_component<NavMeshAgent>();
    a.stopping_distance = stopping;
    return a;
  }
  void run(double seconds) {
    for (long i = std::lround(seconds * 60); i > 0; --i) world.run_frame(1.0f / 60);
  }
  // Whether an agent standing at `p` overlaps the test level's wall (across x = 0, |z| < 8).
  static bool in_wall(const NavMeshAgent& a, Vec3 p) {
    return std::fabs(p.x) < 0.5f + a.radius * 0.8f && std::fabs(p.z) < 8;
  }
  // A walk round the wall to `goal` with a stopping distance of 1.5 ends standing there.
  static void expect_stood_round_the_wall(const NavMeshAgent& a, Vec3 goal, bool crossed_wall) {
    EXPECT_FALSE(crossed_wall);
    EXPECT_NEAR(distance(a.transform().position(), goal), 1.5f, 0.2f);
    EXPECT_LT(a.velocity().magnitude(), 0.05f) << "standing";
  }
  World world;
  NavigationSystem& nav = NavigationSystem::install(world);
  int made_ = 0;
};

TEST_F(NavAgentTest, ReachesItsDestinationRoundTheWall) {
  NavMeshAgent& a = make_agent({-10, 0, 0}, 1.5f);
  const Vec3 goal{10, 0, 0};
  ASSERT_TRUE(a.set_destination(goal));
  // Known at once, before the crowd has planned anything: the way round, not the straight line.
  float first = a.remaining_distance();
  EXPECT_NEAR(first, 2 * std::sqrt(9.0f * 9 + 8.5f * 8.5f) + 2, 0.3f);

  float last = first;
  bool crossed_wall = false;
  for (int step = 0; step < 20 * 50; ++step) {
    world.run_frame(0.02f);
    float r = a.remaining_distance();
    EXPECT_LE(r, last + 0.05f) << "the way left only shrinks, step " << step;
    last = r;
    Vec3 p = a.transform().position();
    if (in_wall(a, p)) crossed_wall = true;
    EXPECT_NEAR(p.y, 0, 0.25f) << "on the floor";
  }
  EXPECT_FALSE(crossed_wall);
  EXPECT_NEAR(a.remaining_distance(), a.stopping_distance, 0.1f);
  EXPECT_NEAR(distance(a.transform().position(), goal), 1.5f, 0.15f);
  EXPECT_LT(a.velocity().magnitude(), 0.05f) << "standing";
  EXPECT_TRUE(a.has_destination());
}

// However the crowd is run (steering every step or every few steps, in full detail or, far
// from the player, without shortcuts), an agent walks every step, smoothly and at its speed, round the
// wall to the same spot, and stands there.
TEST_F(NavAgentTest, EveryWayOfRunningTheCrowdWalksEveryStepToTheSameEnd) {
  struct Case {
    const char* name;
    int steps_per_update;
    bool far_from_focus;
    int updates_every;  // of the crowd's updates that an agent walking on steadily takes part in
  };
  const Case cases[] = {{"every step", 1, false, 1},
                        {"every other step", 2, false, 1},
                        {"every third step", 3, false, 1},
                        {"near the player, walking on in every other update", 3, false, 2},
                        {"far from the player", 3, true, 1},
                        {"far from the player, walking on in every third update", 3, true, 3},
                        {"every fourth step, walking on in every other update", 4, false, 2},
                        {"every fourth step, far, walking on in every third update", 4, true, 3}};
  SceneObject& player = world.create_object("Player");
  player.transform().set_position({0, 0, 200});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nav.steps_per_crowd_update = c.steps_per_update;
    nav.near_updates_every = nav.far_updates_every = c.updates_every;
    nav.focus = c.far_from_focus ? &player : nullptr;
    nav.detail_radius = 30;
    const Vec3 goal{12, 0, 0};
    NavMeshAgent& a = make_agent({-12, 0, 0}, 1.5f);
    a.speed = 3;
    ASSERT_TRUE(a.set_destination(goal));
    world.run_frame(0.02f);  // stood on the mesh
    // It sets off at the crowd's next update, however many steps away that falls.
    const Vec3 stood = a.transform().position();
    for (int i = 0; i < c.steps_per_update && a.transform().position() == stood; ++i) world.run_frame(0.02f);
    Vec3 last = a.transform().position();
    int still_steps = 0;
    bool crossed_wall = false;
    for (int step = 0; step < 15 * 50; ++step) {
      world.run_frame(0.02f);
      Vec3 p = a.transform().position();
      float moved = distance(p, last);
      // A step's way is the speed's, and a little more where the crowd catches up on a
      // change of velocity that the steps between carried on without.
      const float catch_up =
          a.acceleration * 0.02f * 0.02f * 2 * static_cast<float>(c.steps_per_update * c.updates_every);
      EXPECT_LE(moved, a.speed * 0.02f * 1.1f + catch_up) << "no jumps, step " << step;
      if (moved < 1e-5f && distance(p, goal) > 2) ++still_steps;
      if (in_wall(a, p)) crossed_wall = true;
      last = p;
    }
    EXPECT_EQ(still_steps, 0) << "it walks in the steps between the crowd's too";
    expect_stood_round_the_wall(a, goal, crossed_wall);
    world.destroy(a.object());
  }
}

// Two people walking head-on into each other, near the player or out of sight, still find a
// way past, however seldom the crowd steers them.
TEST_F(NavAgentTest, TwoAgentsHeadOnPassEachOtherHoweverSeldomTheySteer) {
  SceneObject& player = world.create_object("Player");
  nav.focus = &player;
  nav.detail_radius = 30;
  nav.steps_per_crowd_update = 2;
  for (auto [eye, every] : {std::pair{200, 1}, {200, 2}, {200, 3}, {12, 2}}) {
    SCOPED_TRACE(testing::Message() << "player at z " << eye << ", every " << every);
    player.transform().set_position({0, 0, static_cast<float>(eye)});
    nav.far_updates_every = nav.near_updates_every = every;
    NavMeshAgent& a = make_agent({-15, 0, 12}, 0.3f);
    NavMeshAgent& b = make_agent({15, 0, 12}, 0.3f);
    a.set_destination({15, 0, 12});
    b.set_destination({-15, 0, 12});
    run(20);
    EXPECT_LT(a.remaining_distance(), 0.5f);
    EXPECT_LT(b.remaining_distance(), 0.5f);
    world.destroy(a.object());
    world.destroy(b.object());
    run(0.1f);
  }
}

// An agent standing with nowhere to go sits out most of the crowd's updates, near the player
// or far, yet stays in the way: those walking at it go round it, and it sets off as soon as it
// is given somewhere to go.
TEST_F(NavAgentTest, AStandingAgentStaysInTheWayAndSetsOffAtOnce) {
  SceneObject& player = world.create_object("Player");
  nav.focus = &player;
  nav.detail_radius = 30;
  nav.steps_per_crowd_update = 3;
  nav.far_updates_every = 3;
  for (Vec3 eye : {Vec3{0, 0, 12}, Vec3{0, 0, 200}}) {
    SCOPED_TRACE(eye.z);
    player.transform().set_position(eye);
    NavMeshAgent& standing = make_agent({0, 0, 12});
    NavMeshAgent& walker = make_agent({-15, 0, 12}, 0.3f);
    walker.set_destination({15, 0, 12});
    run(0.1);
    const Vec3 stood = standing.transform().position();
    float closest = 1e9f;
    for (int step = 0; step < 20 * 50; ++step) {
      world.run_frame(0.02f);
      closest = std::min(closest, distance(standing.transform().position(), walker.transform().position()));
    }
    EXPECT_GT(closest, (standing.radius + walker.radius) * 0.8f) << "walked through the one standing";
    EXPECT_LT(walker.remaining_distance(), 0.5f);
    EXPECT_LT(distance(standing.transform().position(), stood), standing.radius) << "stands its ground";

    standing.set_destination({0, 0, -12});
    const Vec3 before = standing.transform().position();
    for (int step = 0; step < 4; ++step) world.run_frame(0.02f);  // one crowd update at least
    EXPECT_GT(distance(standing.transform().position(), before), 0.005f) << "on its way at the next update";
    world.destroy(standing.object());
    world.destroy(walker.object());
    run(0.1);
  }
}

// Far agents that steer in fewer of the crowd's updates still brake in time: they stand at the
// stopping distance, round the wall, as every other way of running the crowd has them.
TEST_F(NavAgentTest, FarAgentsSteeringLessOftenStopWhereTheOthersDo) {
  SceneObject& player = world.create_object("Player");
  player.transform().set_position({0, 0, 200});
  nav.focus = &player;
  nav.detail_radius = 30;
  nav.steps_per_crowd_update = 3;
  for (int every : {2, 3}) {
    SCOPED_TRACE(every);
    nav.far_updates_every = every;
    const Vec3 goal{12, 0, 0};
    NavMeshAgent& a = make_agent({-12, 0, 0}, 1.5f);
    a.speed = 3;
    ASSERT_TRUE(a.set_destination(goal));
    bool crossed_wall = false;
    for (int step = 0; step < 15 * 50; ++step) {
      world.run_frame(0.02f);
      Vec3 p = a.transform().position();
      if (in_wall(a, p)) crossed_wall = true;
    }
    expect_stood_round_the_wall(a, goal, crossed_wall);
    world.destroy(a.object());
  }
}

// Two chasers of one target: one already stands at its longer stopping distance, on the far
// side, near enough that its separation pushes the other back a little. The braking approach
// must still end inside the stopping distance, where whoever waits for it (an enemy taking its
// stance) sees the agent arrive, not hover a hair outside for ever.
TEST_F(NavAgentTest, AChaserHeldBackByAStandingNeighbourStillArrives) {
  SceneObject& player = world.create_object("Player");
  player.transform().set_position({10, 0, -10});
  nav.focus = &player;
  nav.detail_radius = 20;
  nav.near_updates_every = 2;
  nav.far_updates_every = 3;
  for (int steps : {1, 4}) {
    SCOPED_TRACE(steps);
    nav.steps_per_crowd_update = steps;
    const Vec3 target{10, 0, -10};
    NavMeshAgent& standing = make_agent({12, 0, -9.9f}, 2);
    NavMeshAgent& chaser = make_agent({12.3f, 0, -17.5f}, 1.5f);
    for (NavMeshAgent* a : {&standing, &chaser}) {
      a->speed = 0.8f;
      a->radius = 0.3f;
      ASSERT_TRUE(a->set_destination(target));
    }
    run(20);
    EXPECT_TRUE(chaser.remaining_at_most(chaser.stopping_distance)) << chaser.remaining_distance();
    EXPECT_GT(chaser.remaining_distance(), chaser.stopping_distance - 0.1f) << "no nearer than it need be";
    EXPECT_LT(chaser.velocity().magnitude(), 0.05f) << "standing";
    EXPECT_TRUE(standing.remaining_at_most(standing.stopping_distance));
    world.destroy(standing.object());
    world.destroy(chaser.object());
    run(0.1);
  }
}

TEST_F(NavAgentTest, TopSpeedAndTurningFollowTheSettings) {
  NavMeshAgent& a = make_agent({-15, 0, -15});
  a.speed = 2;
  a.set_destination({15, 0, -15});
  run(2);
  EXPECT_NEAR(a.velocity().magnitude(), 2, 0.05f);
  EXPECT_NEAR(a.desired_velocity().magnitude(), 2, 0.05f);
  EXPECT_GT(a.transform().forward().x, 0.99f) << "turned to face the way it walks";
}

TEST_F(NavAgentTest, StoppedAgentHoldsItsPathAndGoesOnWhenReleased) {
  NavMeshAgent& a = make_agent({-15, 0, -15});
  a.set_destination({15, 0, -15});
  run(1);
  a.is_stopped = true;
  run(1.5);
  Vec3 held = a.transform().position();
  run(1);
  EXPECT_LT(distance(a.transform().position(), held), 0.01f);
  a.is_stopped = false;
  run(1);
  EXPECT_GT(a.transform().position().x, held.x + 1);
}

TEST_F(NavAgentTest, DisabledAgentStopsAndLeavesTheCrowd) {
  NavMeshAgent& a = make_agent({-15, 0, -15});
  NavMeshAgent& b = make_agent({-15, 0, 15});
  a.set_destination({15, 0, -15});
  b.set_destination({15, 0, 15});
  run(1);
  EXPECT_EQ(nav.agent_count(), 2);
  a.set_enabled(false);
  EXPECT_EQ(nav.agent_count(), 1);
  EXPECT_FALSE(a.is_on_nav_mesh());
  EXPECT_FALSE(a.has_destination());
  EXPECT_EQ(a.velocity(), Vec3{});
  Vec3 held = a.transform().position();
  run(1);
  EXPECT_EQ(a.transform().position(), held);
  a.set_enabled(true);  // back where it stands, with nowhere to go
  run(0.5);
  EXPECT_TRUE(a.is_on_nav_mesh());
  EXPECT_LT(distance(a.transform().position(), held), 0.05f);
}

TEST_F(NavAgentTest, WarpAndOutsideMovesKeepTheDestination) {
  NavMeshAgent& a = make_agent({-15, 0, -15});
  a.set_destination({15, 0, -15});
  run(0.5);
  ASSERT_TRUE(a.warp({5, 1.5f, -15}));
  EXPECT_NEAR(a.transform().position().y, 0, 0.25f) << "put on the mesh below";
  EXPECT_NEAR(a.transform().position().x, 5, 1e-3f);
  EXPECT_NEAR(a.remaining_distance(), 10, 0.2f);
  // A script moves the object: the agent goes on from there.
  a.transform().set_position({8, 0, -15});
  run(0.1);
  EXPECT_GT(a.transform().position().x, 8);
  EXPECT_LT(a.remaining_distance(), 7.01f);
  EXPECT_FALSE(a.warp({100, 0, 100})) << "no mesh there";
}

TEST_F(NavAgentTest, DestinationFarFromTheMeshCannotBeReached) {
  NavMeshAgent& a = make_agent({-15, 0, -15});
  EXPECT_FALSE(a.set_destination({0, 0, 200}));
  EXPECT_TRUE(std::isinf(a.remaining_distance()));
  run(1);
  Vec3 p = a.transform().position();
  EXPECT_LT(distance({p.x, 0, p.z}, {-15, 0, -15}), 1e-3f);
  EXPECT_NEAR(p.y, 0, 0.1f) << "on the mesh, within a voxel of the floor";
  a.reset_path();
  EXPECT_EQ(a.remaining_distance(), 0);
}

TEST_F(NavAgentTest, AgentsJoinAMeshBuiltAfterThemAndTheCrowdGrows) {
  World w;
  NavigationSystem& later = NavigationSystem::install(w);
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 100; ++i) {
    SceneObject& o = w.create_object("A" + std::to_string(i));
    o.transform().set_position({-18.0f + (i % 10) * 1.5f, 0.5f, -18.0f + (i / 10) * 1.5f});
    agents.push_back(&o.add_component<NavMeshAgent>());
    agents.back()->set_destination({15, 0, 15});  // remembered until the agent is on a mesh
  }
  w.run_frame(0.02f);
  EXPECT_EQ(later.agent_count(), 0);
  later.set_geometry_source([](World&) { return test::floor_with_wall(); });
  ASSERT_TRUE(later.rebuild(w));
  EXPECT_EQ(later.agent_count(), 100) << "64 places at first: the crowd doubled";
  float before = 0, after = 0;
  for (NavMeshAgent* a : agents) before += a->remaining_distance() / agents.size();
  for (int i = 0; i < 100; ++i) w.run_frame(0.02f);
  for (NavMeshAgent* a : agents) after += a->remaining_distance() / agents.size();
  EXPECT_LT(after, before - 3) << "the crowd is on its way (those behind wait their turn)";
}

TEST(NavigationSystem, BuildsTheMeshWhenASceneLoads) {
  World w;
  NavigationSystem& nav = NavigationSystem::install(w);
  int calls = 0;
  nav.set_geometry_source([&](World&) {
    ++calls;
    return test::floor_with_wall();
  });
  w.set_scene_loader([](World& world, int) {
    SceneObject& o = world.create_object("Walker");
    o.transform().set_position({-10, 0, 0});
    o.add_component<NavMeshAgent>();
  });
  w.load_scene_now(1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(nav.nav_mesh().empty());
  EXPECT_EQ(nav.agent_count(), 1);
}

TEST(NavigationSystem, LevelWithoutAgentsIsBuiltWhenTheFirstOneAppears) {
  World w;
  NavigationSystem& nav = NavigationSystem::install(w);
  int calls = 0;
  nav.set_geometry_source([&](World&) {
    ++calls;
    return test::floor_with_wall();
  });
  w.load_scene_now(2);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(nav.nav_mesh().empty());
  w.run_frame(0.02f);
  SceneObject& o = w.create_object("Pedestrian");  // spawned later, as pooled pedestrians are
  o.transform().set_position({-10, 0, 0});
  auto& a = o.add_component<NavMeshAgent>();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(a.is_on_nav_mesh());
  w.load_scene_now(3);  // a new level: the old mesh goes with it
  EXPECT_TRUE(nav.nav_mesh().empty());
}

TEST_F(NavAgentTest, WithoutAMeshAgentsStand) {
  NavigationSystem& empty = nav;
  EXPECT_FALSE(empty.build({}));
  EXPECT_NE(empty.last_error().find("no triangles"), std::string::npos);
  NavMeshAgent& a = make_agent({0, 0, 10});
  EXPECT_FALSE(a.set_destination({5, 0, 10}));
  run(1);
  EXPECT_EQ(a.transform().position(), (Vec3{0, 0, 10}));
  EXPECT_FALSE(a.is_on_nav_mesh());
}

}  // namespace
}  // namespace bt
