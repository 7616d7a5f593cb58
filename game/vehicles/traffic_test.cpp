// Traffic: a car waiting on its route for the people in front of it, and the pool of moving
// segments re-launching free copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_loader.h"
#include "game/common/pool_size.h"
#include "engine/tween/tween_system.h"
#include "game/train/ho_move.h"
#include "game/train/path_manager.h"
#include "game/testing/named_spawner.h"
#include "game/train/track_zones.h"
#include "game/vehicles/car_ai_behaviour.h"
#include "game/vehicles/traffic_pool.h"

namespace game {
namespace {

// A car driving a straight route along +x at 5 units/s, with its eyes: a trigger box ahead.
struct TrafficStreet {
  TrafficStreet() {
    bt::PhysicsWorld::install(world);
    bt::TweenSystem::install(world);
    bt::AudioSystem::install(world).set_clip("horn", 0.5f);
    bt::World::LoadBatch batch(world);
    auto& route_obj = world.create_object("Route");
    auto* route = &route_obj.add_component<PathManager>();
    // Two waypoints 100 apart at 5 units/s give a route of 20 s, longer than any test here runs,
    // so the car is stopped by its eyes and not by the end of its road.
    for (int i = 0; i < 2; ++i) {
      auto& w = world.create_object("Waypoint" + std::to_string(i), &route_obj);
      w.transform().set_position({100.0f * i, 0, 0});
      route->waypoints.emplace_back(&w);
    }
    car = &world.create_object("TrafficCar");
    car->add_component<bt::Rigidbody>().is_kinematic = true;
    mover = &car->add_component<hoMove>();
    mover->pathContainer = route;
    mover->pathtype = bt::PathType::Linear;
    mover->speed = 5;
    mover->onStart = true;
    auto& eyes_obj = world.create_object("Eyes", car);
    // In the car's own space the box spans x 2 to 6, y 0 to 2 and z -1.5 to 1.5; step_in() puts
    // people at its centre.
    eyes_obj.transform().set_local_position({4, 1, 0});
    auto& box = eyes_obj.add_component<bt::BoxCollider>();
    box.size = {4, 2, 3};
    box.is_trigger = true;
    horn = &eyes_obj.add_component<bt::AudioSource>();
    horn->clip.name = "horn";
    // Starts switched off, so an enabled horn later can be put down to the eyes.
    horn->set_enabled(false);
    eyes = &eyes_obj.add_component<CarAIBehaviour>();
  }
  // Someone standing still, by tag.
  bt::SceneObject& person(const std::string& name, const std::string& tag) {
    auto& o = world.create_object(name);
    o.set_tag(tag);
    o.add_component<bt::Rigidbody>().is_kinematic = true;
    o.add_component<bt::BoxCollider>().size = {0.5f, 1.8f, 0.5f};
    // Parked 30 to the side of the route and 50 behind its start, out of reach of the eyes until
    // step_in() moves them.
    o.transform().set_position({-50, 0, 30});
    return o;
  }
  // Stands in front of the car.
  void step_in(bt::SceneObject& o) { o.transform().set_position(car->transform().position() + bt::Vec3{4, 1, 0}); }
  void step_out(bt::SceneObject& o) { o.transform().set_position({-50, 0, 30}); }
  void seconds(float s) {
    // Rounds to whole frames of 1/60 s: 0.2 s is 12 frames, and the added 0.5 keeps a product that
    // falls just under 12 from being cut to 11.
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) world.run_frame(1.0f / 60);
  }
  float x() const { return car->transform().position().x; }

  bt::World world;
  bt::SceneObject* car = nullptr;
  hoMove* mover = nullptr;
  CarAIBehaviour* eyes = nullptr;
  bt::AudioSource* horn = nullptr;
};

// Checks that the eyes count people and do not just remember one: with two in front, the car stays
// until the count is back to 0. The horn follows another rule, going quiet at the first leave
// though the car still waits.
TEST(TrafficCar, WaitsWhileAnyoneStandsInFrontAndDrivesOnWhenTheLastLeaves) {
  TrafficStreet s;
  auto& first = s.person("Walker1", "Pedestrian");
  auto& second = s.person("Walker2", "Player");
  s.seconds(1);
  ASSERT_GT(s.x(), 3) << "the car drives its route";

  s.step_in(first);
  s.seconds(0.2f);
  s.step_in(second);
  s.seconds(0.2f);
  EXPECT_EQ(s.eyes->playersEnemisAndPedds, 2);
  EXPECT_TRUE(s.horn->enabled()) << "the horn sounds while it waits";
  const float stopped_at = s.x();
  s.seconds(1);
  EXPECT_NEAR(s.x(), stopped_at, 1e-4f);

  s.step_out(first);
  s.seconds(1);
  EXPECT_EQ(s.eyes->playersEnemisAndPedds, 1);
  EXPECT_NEAR(s.x(), stopped_at, 1e-4f) << "one of two left: still waiting";
  EXPECT_FALSE(s.horn->enabled()) << "every leave silences the horn";

  s.step_out(second);
  s.seconds(1);
  EXPECT_EQ(s.eyes->playersEnemisAndPedds, 0);
  // One second at 5 units/s gives 5; the 0.2 of slack is a little over two frames of travel at
  // 5/60 each.
  EXPECT_NEAR(s.x(), stopped_at + 5, 0.2f) << "drives on at its speed once clear";
}

// Covers two sides of the count: which tags enter it, and how it drops when someone disappears
// without an exit.
TEST(TrafficCar, IgnoresOthersAndCountsTheVanishedAsGone) {
  TrafficStreet s;
  auto& box = s.person("Crate", "Untagged");
  auto& van = s.person("Van", "PlayerCar");
  s.seconds(0.5f);
  s.step_in(box);
  s.step_in(van);
  // Taken with both already in front, so what follows is distance driven in spite of them. A free
  // second gives about 5, and asking for 4 leaves slack.
  const float x = s.x();
  s.seconds(1);
  EXPECT_EQ(s.eyes->playersEnemisAndPedds, 0);
  EXPECT_GT(s.x(), x + 4) << "untagged things and cars do not stop it";

  auto& enemy = s.person("Guard", "Enemy");
  s.step_in(enemy);
  s.seconds(0.2f);
  ASSERT_EQ(s.eyes->playersEnemisAndPedds, 1);
  const float waiting_at = s.x();
  enemy.set_active(false);  // no exit comes for a deactivated collider
  s.seconds(1);
  EXPECT_EQ(s.eyes->playersEnemisAndPedds, 0);
  EXPECT_GT(s.x(), waiting_at + 4);
}

// Runs each loop type on a route with no point or one. A walker steps in and out as well, so
// pausing and resuming are tried on a mover that has nothing to drive along.
TEST(TrafficCar, ARouteWithoutPointsOrWithOneLeavesTheCarStanding) {
  for (int points : {0, 1}) {
    for (LoopType loop : {LoopType::none, LoopType::loop, LoopType::pingPong, LoopType::random}) {
      SCOPED_TRACE(points * 10 + static_cast<int>(loop));
      TrafficStreet s;
      auto* route = s.mover->pathContainer.get();
      route->waypoints.resize(static_cast<std::size_t>(points));
      s.mover->looptype = loop;
      auto& walker = s.person("Walker", "Pedestrian");
      s.seconds(1);
      s.step_in(walker);
      s.seconds(0.5f);
      s.step_out(walker);
      s.seconds(1);
      EXPECT_NEAR(s.x(), 0, 1e-3f) << "nowhere to go";
    }
  }
}

// ---- Pool ------------------------------------------------------------------------------------

// A pool whose templates spawn empty objects named after them.
struct Pool {
  // Builds the lane and runs one frame, so that start() has already made the copies when the
  // constructor returns.
  explicit Pool(std::vector<std::string> templates, int copies) {
    testing::spawn_empty_objects_named_after_templates(world);
    bt::World::LoadBatch batch(world);
    auto& lane = world.create_object("Lane");
    // Lane and start point lie at different heights, 2 and 1.25, so a test can tell a local height
    // from a world one.
    lane.transform().set_position({0, 2, 40});
    auto& start = world.create_object("PoolStart");
    start.transform().set_position({7, 1.25f, -3});
    pool = &lane.add_component<TrafficPool>();
    for (auto& t : templates) pool->objectsToPool.push_back({t});
    pool->amountToPool = copies;
    pool->poolStartPos = &start;
    batch.commit();
    world.run_frame(1.0f / 60);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& o : pool->pooledObjects) out.push_back(o ? o->name() : "-");
    return out;
  }
  bt::World world;
  TrafficPool* pool = nullptr;
};

TEST(TrafficPool, CopiesTemplatesInTurnAndRelaunchesTheFirstFreeCopy) {
  Pool p({"A", "B"}, 5);
  EXPECT_EQ(TrafficPool::shared(p.world).SharedInstance.get(), p.pool);
  EXPECT_EQ(p.names(), (std::vector<std::string>{"A", "B", "A", "B", "A"}));
  for (auto& o : p.pool->pooledObjects) {
    EXPECT_FALSE(o->active_self());
    EXPECT_EQ(o->parent(), &p.pool->object());
  }

  p.pool->pooledObjects[0]->set_active(true);  // busy: skipped
  p.pool->Shoot(3.5f, -2);
  bt::SceneObject* launched = p.pool->pooledObjects[1].get();
  EXPECT_TRUE(launched->active_self());
  bt::Vec3 at = launched->transform().local_position();
  EXPECT_NEAR(at.x, -2, 1e-5f);
  EXPECT_NEAR(at.y, 1.25f, 1e-5f) << "the world height of the start point, as a local height";
  EXPECT_NEAR(at.z, 3.5f, 1e-5f);

  EXPECT_TRUE(p.world.trace().contains("pool", "Lane re-launches B 2 of 5, 3.5 into the lane"));

  // One of five was busy and one is launched, so three shots use up the rest; with the first that
  // makes the 4 re-launches counted below.
  for (int i = 0; i < 3; ++i) p.pool->Shoot(0, 0);
  EXPECT_EQ(p.pool->GetPooledObject(), nullptr);
  p.pool->Shoot(1, 1);  // all busy: a gap in the lane, nothing else
  for (auto& o : p.pool->pooledObjects) EXPECT_TRUE(o->active_self());
  EXPECT_EQ(p.world.trace().count("pool", "re-launches"), 4);
  EXPECT_TRUE(p.world.trace().contains("pool", "Lane has no free copy: a gap in the lane"));
}

// amountToPool is 3, yet start() returns before its loop. InitialTracks() passes over the missing
// copies without a record, while Shoot() records the gap.
TEST(TrafficPool, APoolWithoutTemplatesAtRunTimeMakesNoCopiesAndLeavesItsLaneEmpty) {
  Pool p({}, 3);
  EXPECT_TRUE(p.pool->pooledObjects.empty());
  EXPECT_EQ(p.pool->GetPooledObject(), nullptr);
  p.pool->InitialTracks();
  p.pool->Shoot(2, 0);
  EXPECT_EQ(p.pool->object().children().size(), 0u);
  EXPECT_EQ(p.world.trace().count("pool", "lays"), 0);
  EXPECT_TRUE(p.world.trace().contains("pool", "Lane has no free copy"));
}

// Eight copies with the first busy: the six offsets take copies 1 to 6 at x 50 to 300, since the
// lane sits at x 0, and copy 7 stays free. Six laid and one busy make the 7 active.
TEST(TrafficPool, InitialTracksPlacesUpToSixFreeCopiesAlongX) {
  Pool p({"A"}, 8);
  p.pool->pooledObjects[0]->set_active(true);
  p.pool->InitialTracks();
  int active = 0;
  for (std::size_t i = 1; i < 7; ++i) {
    EXPECT_TRUE(p.pool->pooledObjects[i]->active_self());
    EXPECT_NEAR(p.pool->pooledObjects[i]->transform().position().x, 50.0f * i, 1e-4f);
  }
  for (auto& o : p.pool->pooledObjects) active += o->active_self();
  EXPECT_EQ(active, 7);
  EXPECT_FALSE(p.pool->pooledObjects[7]->active_self());
  EXPECT_TRUE(p.world.trace().contains("pool", "Lane lays A 2 of 8 at 50 along x"));
  EXPECT_EQ(p.world.trace().count("pool", "lays"), 6);
}

// At 20 units/s, 0.05 s carries the segment from 99.5 to 100.5, and the 0.5 beyond 100 becomes its
// new z. With a single copy this works only if the segment is inactive before Shoot() looks for a
// free one.
TEST(TrafficPool, ASegmentAtTheEndOfItsRunFreesItselfFirstSoAPoolOfOneRelaunchesIt) {
  Pool p({"Segment"}, 1);
  bt::SceneObject* segment = p.pool->pooledObjects[0].get();
  auto& track = segment->add_component<PooledTrack>();
  track.trackSpeed = 20;
  segment->transform().set_local_position({-2, 0, 99.5f});
  segment->set_active(true);
  p.world.run_frame(0.05f);
  EXPECT_TRUE(segment->active_self());
  bt::Vec3 at = segment->transform().local_position();
  EXPECT_NEAR(at.x, -2, 1e-4f);
  EXPECT_NEAR(at.z, 0.5f, 1e-4f);
}

// Both pools lack templates, but the second asks for 0 copies, so check_content() lets it pass and
// just one error is left.
TEST(TrafficPool, ContentAskingForCopiesWithoutTemplatesIsRefused) {
  bt::World world;
  const nlohmann::json scene = {
      {"scene", "Pools"},
      {"objects",
       {{{"name", "Empty"}, {"components", {{{"type", "TrafficPool"}, {"fields", {{"amountToPool", 4}}}}}}},
        {{"name", "Unused"}, {"components", {{{"type", "TrafficPool"}, {"fields", {{"amountToPool", 0}}}}}}}}}};
  bt::LoadedTree tree = bt::load_tree(world, nullptr, scene, "pools.json", nullptr, true);
  ASSERT_EQ(tree.errors.size(), 1u);
  EXPECT_EQ(tree.errors[0], "pools.json: /objects/0/components/0/fields/objectsToPool: a pool of 4 copies needs at least one template");
}

// Tries the first count over the limit and the largest 32-bit int. A template is given, so the
// count alone is at fault and one error is expected.
TEST(TrafficPool, ContentAskingForMoreCopiesThanAPoolHoldsIsRefused) {
  for (int copies : {kMaxPooledCopies + 1, 2147483647}) {
    bt::World world;
    const nlohmann::json scene = {
        {"scene", "Pools"},
        {"objects",
         {{{"name", "Huge"},
           {"components", {{{"type", "TrafficPool"}, {"fields", {{"amountToPool", copies}, {"objectsToPool", {"Segment"}}}}}}}}}}};
    bt::LoadedTree tree = bt::load_tree(world, nullptr, scene, "pools.json", nullptr, true);
    ASSERT_EQ(tree.errors.size(), 1u) << copies;
    EXPECT_EQ(tree.errors[0], "pools.json: /objects/0/components/0/fields/amountToPool: a pool of " + std::to_string(copies) +
                                  " copies is more than the 1000 a pool may hold");
  }
}

}  // namespace
}  // namespace game
