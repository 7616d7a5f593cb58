// Track zones: slow-down verdicts, the stop test, track switches under the turn slider, the
// area detector and recycled track pieces. Zones meet the train through real triggers in the
// Bullet world where entering and leaving matter, and through their hooks with a controlled
// read-out where only the speed does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/mesh_collider.h"
#include "game/level/instructions.h"
#include "game/testing/train_fixture.h"

namespace game {
namespace {

// A trigger box standing across the track, centred at z.
bt::SceneObject& zone_box(bt::World& world, const std::string& name, float z, float length) {
  auto& o = world.create_object(name);
  o.transform().set_position({0, 3, z});
  auto& box = o.add_component<bt::BoxCollider>();
  box.size = {6, 6, length};
  box.is_trigger = true;
  return o;
}

// Something that a test moves through zones: a kinematic box, moved by code.
class Visitor {
 public:
  Visitor(testing::TrainFixture& f, const std::string& tag) : f_(f), object_(f.world.create_object("Visitor")) {
    object_.set_tag(tag);
    object_.add_component<bt::Rigidbody>().is_kinematic = true;
    object_.add_component<bt::BoxCollider>();
    object_.transform().set_position({0, 3, -20});
  }
  // Moves to z and gives the physics a few steps there.
  void at(float z) {
    object_.transform().set_position({0, 3, z});
    f_.frame(4);
  }
  bt::SceneObject& object() { return object_; }

 private:
  testing::TrainFixture& f_;
  bt::SceneObject& object_;
};

testing::TrainFixture::Options with_physics() {
  testing::TrainFixture::Options o;
  o.physics = true;
  return o;
}

// ---- Slow-down zone ------------------------------------------------------------------------

TEST(SlowDownZone, JudgesTheReadoutWhileTheTrainStaysInside) {
  struct Case {
    const char* name;
    std::string tag;
    std::vector<float> speeds;  // display speed at each physics step inside
    bool slowed;
    int last_read;
  } cases[] = {
      {"enters at 35, brakes to 19 inside", "Train", {35, 30, 24, 20.4f, 19, 15}, true, 19},
      {"25 throughout", "Train", {25, 25, 25, 25}, false, 25},
      {"19.6 reads 20", "Train", {19.6f, 19.6f}, false, 20},
      {"a collider without an activator tag", "Player", {10}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TrainFixture::Options o;
    o.lever = 0.9f;
    testing::TrainFixture f(o);
    f.begin();
    bt::World::LoadBatch batch(f.world);
    auto& failed = f.world.create_object("LevelFailedZone");
    auto& zone = zone_box(f.world, "SlowDownZone", 30, 20).add_component<trainSpeedLow>();
    zone.activatorTags = {"Train"};
    zone.levelFailedObj = &failed;
    int passed = 0;
    zone.onTriggerEvents.add_listener([&] { ++passed; });
    auto& car = f.world.create_object("Car");
    car.set_tag(c.tag);
    auto& car_collider = car.add_component<bt::BoxCollider>();
    batch.commit();

    for (float speed : c.speeds) {
      f.set_display_speed(speed);
      f.frame();  // the read-out shows it
      if (zone.object().active_self()) zone.on_trigger_stay(car_collider);
    }
    EXPECT_EQ(zone.TrainSpeed, c.last_read);
    EXPECT_EQ(passed, c.slowed ? 1 : 0);
    EXPECT_EQ(failed.active_self(), !c.slowed) << "only slowing in time disarms the level-failed object";
    EXPECT_EQ(zone.object().active_self(), !c.slowed) << "a zone acts once";
    EXPECT_EQ(f.engine->trainslowspeed, c.slowed);
    // The zone's brake step, four wheels at 19: 0.9 - 4 x 0.19.
    EXPECT_NEAR(f.lever->value(), c.slowed ? 0.14f : 0.9f, 1e-5f);
  }
}

TEST(SlowDownZoneRun, ARealTrainThatBrakesInsideDisarmsTheLevelFailedObject) {
  testing::TrainFixture::Options o;
  o.real_train = true;
  testing::TrainFixture f(o);
  f.begin();
  f.release();
  f.lever->set_value(1);
  ASSERT_TRUE(f.run_until_speed(35, 20));

  // The zone starts just ahead of the leading car's box.
  const float nose = f.front_position().z + bt::track::TrainOptions{}.car_size.z / 2;
  bt::World::LoadBatch batch(f.world);
  auto& failed = f.world.create_object("LevelFailedZone");
  auto& zone_obj = zone_box(f.world, "SlowDownZone", nose + 0.1f + 15, 30);
  auto& zone = zone_obj.add_component<trainSpeedLow>();
  zone.activatorTags = {"Train"};
  zone.levelFailedObj = &failed;
  int passed = 0;
  zone.onTriggerEvents.add_listener([&] { ++passed; });
  batch.commit();

  int entry_read = 0;
  for (int i = 0; i < 10 * 60 && zone_obj.active_self(); ++i) {
    f.frame();
    if (entry_read == 0 && zone.TrainSpeed != 0) {
      entry_read = zone.TrainSpeed;
      f.lever->set_value(0);  // inside: the driver brakes
    }
  }
  EXPECT_GE(entry_read, 34) << "it came in too fast to pass";
  EXPECT_LE(entry_read, 38);
  EXPECT_EQ(passed, 1);
  EXPECT_EQ(zone.TrainSpeed, 19) << "judged at the first reading below 20";
  EXPECT_FALSE(zone_obj.active_self());
  EXPECT_FALSE(failed.active_self());
  EXPECT_TRUE(f.engine->trainslowspeed);
  EXPECT_TRUE(f.world.trace().contains("zone", "SlowDownZone passed at speed 19"));
  EXPECT_FALSE(f.world.trace().contains("zone", "not slowed in time")) << "a zone gone sends no exit";
  for (Drive_Wheel* w : f.wheels) EXPECT_FALSE(w->Drive_Flag);
}

// ---- Stop test -----------------------------------------------------------------------------

TEST(StopTest, FiresOnceForAStandingTrainAndNeverAgain) {
  testing::TrainFixture f(with_physics());
  f.begin();
  auto& zone_obj = zone_box(f.world, "StationStop", 10, 4);
  auto& stop = zone_obj.add_component<SpeedTesterCollider>();
  stop.TE = f.engine;
  int wins = 0;
  stop.OnSpeedTestWin.add_listener([&] { ++wins; });
  Visitor visitor(f, "Player");

  f.set_display_speed(1.5f);
  visitor.at(10);
  EXPECT_EQ(wins, 0) << "only the train is tested";
  f.set_display_speed(2);  // the engine copies it at its next frame
  visitor.at(30);
  visitor.object().set_tag("Train");
  visitor.at(10);
  EXPECT_EQ(wins, 0) << "2 is not standing";

  f.set_display_speed(1.5f);
  f.seconds(1);
  EXPECT_EQ(wins, 1);
  EXPECT_TRUE(stop._b_gamewin);
  visitor.at(30);
  visitor.at(10);
  f.seconds(1);
  EXPECT_EQ(wins, 1) << "leaving and coming back does not win twice";
}

// ---- Track switch --------------------------------------------------------------------------

TEST(TrackSwitch, TheTurnSliderAtAnEndChoosesThePairTheTrainSwitches) {
  enum class Then { Nothing, Right, Left };
  struct Case {
    const char* name;
    float slider;
    bool turn_after;  // GameManager.TrainTurn() before the train arrives
    std::string tag;
    Then result;
  } cases[] = {
      {"slider 1, the train", 1, false, "Train", Then::Right},
      {"slider 1, another tag", 1, false, "Untagged", Then::Nothing},
      {"slider 0, any tag", 0, false, "Untagged", Then::Left},
      {"slider 0.5 from the start", 0.5f, false, "Train", Then::Nothing},
      {"slider 1, then the turn is taken", 1, true, "Train", Then::Nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TrainFixture f;
    f.begin();
    // A piece is a mesh collider with a first child shown with it; "on", "off", or "mixed".
    auto piece = [&](const std::string& name, bool on) {
      auto& o = f.world.create_object(name);
      o.add_component<bt::MeshCollider>().set_enabled(on);
      f.world.create_object("Visual", &o).set_active(on);
      return &o;
    };
    auto state = [](bt::SceneObject* p) -> std::string {
      bool collider = p->get_component<bt::MeshCollider>()->enabled(), shown = p->child(0)->active_self();
      return collider != shown ? "mixed" : collider ? "on" : "off";
    };
    auto& sw_obj = f.world.create_object("Switch");
    auto& sw = sw_obj.add_component<TrainTurning>();
    sw.activatorTags = {"Train"};
    sw.Railway_tracks = piece("Branch", false);
    sw.straightPath = piece("Straight", true);
    sw.Track_enable = piece("LeftBranch", false);
    sw.tracks_Off = piece("LeftStraight", true);
    int events = 0;
    sw.TriggerEnter_Events.add_listener([&] { ++events; });
    auto& car = f.world.create_object("Car");
    car.set_tag(c.tag);
    auto& collider = car.add_component<bt::BoxCollider>();

    f.turn->set_value(c.slider);
    f.frame();
    if (c.turn_after) {
      f.gm->TrainTurn();
      EXPECT_EQ(f.turn->value(), 0.5f);
      f.frame();
    }
    sw.on_trigger_enter(collider);
    const bool right = c.result == Then::Right, left = c.result == Then::Left;
    EXPECT_EQ(state(sw.Railway_tracks.get()), right ? "on" : "off");
    EXPECT_EQ(state(sw.straightPath.get()), right ? "off" : "on");
    EXPECT_EQ(state(sw.Track_enable.get()), left ? "on" : "off");
    EXPECT_EQ(state(sw.tracks_Off.get()), left ? "off" : "on");
    EXPECT_EQ(events, c.result == Then::Nothing ? 0 : 1);
  }
}

// ---- A long train --------------------------------------------------------------------------

// Every car of a four-car train rolls through each zone, but the zones judge the train: a
// switch is thrown once, whichever end of the slider, a slow-down zone sees one train enter,
// and a zone's events (a level's reward, its level-failed call) are invoked once.
TEST(ZonesAndALongTrain, EachZoneActsOnceForTheWholeTrain) {
  for (float slider : {1.0f, 0.0f}) {
    SCOPED_TRACE(slider == 1 ? "slider right" : "slider left");
    testing::TrainFixture::Options o;
    o.real_train = true;
    o.cars = 4;
    o.front_at = 70;
    testing::TrainFixture f(o);
    f.begin();
    const float nose = f.front_position().z + bt::track::TrainOptions{}.car_size.z / 2;
    bt::World::LoadBatch batch(f.world);
    auto& turning = zone_box(f.world, "SwitchZone", nose + 3, 2).add_component<TrainTurning>();
    turning.activatorTags = {"Train"};
    int switched = 0;
    turning.TriggerEnter_Events.add_listener([&] { ++switched; });
    auto& slow = zone_box(f.world, "SlowZone", nose + 8, 4).add_component<trainSpeedLow>();
    slow.activatorTags = {"Train"};
    auto& reward = zone_box(f.world, "RewardZone", nose + 13, 2).add_component<TriggerActionScript_Old>();
    reward.activatorTags = {"Train"};
    int paid = 0;
    reward.TriggerEnter_Events.add_listener([&] { ++paid; });
    batch.commit();

    f.turn->set_value(slider);
    f.release();
    f.lever->set_value(1);
    // Until the last car has left the last zone behind.
    bt::Rigidbody& last = *f.train.cars.back();
    for (int i = 0; i < 40 * 60 && last.transform().position().z < nose + 30; ++i) f.frame();
    ASSERT_GE(last.transform().position().z, nose + 30) << "the train came through";
    EXPECT_EQ(switched, 1);
    EXPECT_EQ(f.world.trace().count("zone", slider == 1 ? "SwitchZone set to the right branch"
                                                         : "SwitchZone set to the left branch"),
              1);
    EXPECT_EQ(f.world.trace().count("zone", "SlowZone entered"), 1);
    EXPECT_EQ(f.world.trace().count("zone", "SlowZone left"), 1);
    EXPECT_EQ(paid, 1);
  }
}

// ---- Area detector -------------------------------------------------------------------------

TEST(AreaDetector, LeavingAnyAreaClearsTheCurrentOneEvenInsideAnother) {
  testing::TrainFixture f(with_physics());
  f.begin();
  auto& a = zone_box(f.world, "AreaA", 10, 10).add_component<TriggerActionScript_Old>();  // z 5..15
  auto& b = zone_box(f.world, "AreaB", 17, 10).add_component<TriggerActionScript_Old>();  // z 12..22
  Visitor train(f, "Train");
  train.object().add_component<TrainAreaOfBreak>();
  f.frame();

  train.at(8);
  EXPECT_EQ(f.gm->currentAreaOfBreak.get(), &a);
  train.at(13.5f);
  EXPECT_EQ(f.gm->currentAreaOfBreak.get(), &b);
  train.at(18);
  EXPECT_EQ(f.gm->currentAreaOfBreak.get(), nullptr) << "left A while still inside B";
  train.at(40);
  EXPECT_EQ(f.gm->currentAreaOfBreak.get(), nullptr);
}

// ---- Recycled track piece ------------------------------------------------------------------

TEST(PooledTrackPiece, MovesAlongItsOwnZAndRecyclesPast100WithTheOvershoot) {
  struct Case {
    float z;
    float moved_to;
    bool active;
    float move_delta;
  } cases[] = {{99.5f, 100.5f, false, 0.5f}, {98, 99, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    bt::World world;
    // The pool is turned and placed elsewhere: only the piece's local z counts.
    auto& pool = world.create_object("Pool");
    pool.transform().set_position({5, 0, -40});
    pool.transform().set_rotation(bt::Quat::euler(0, 90, 0));
    auto& piece = world.create_object("Piece", &pool);
    piece.transform().set_local_position({2, 0, c.z});
    auto& track = piece.add_component<PooledTrack>();
    track.trackSpeed = 20;
    world.run_frame(0.05f);
    EXPECT_NEAR(piece.transform().local_position().z, c.moved_to, 1e-4f);
    EXPECT_NEAR(piece.transform().local_position().x, 2, 1e-4f);
    EXPECT_EQ(piece.active_self(), c.active);
    EXPECT_NEAR(track.moveDelta, c.move_delta, 1e-4f);
  }
}

}  // namespace
}  // namespace game
