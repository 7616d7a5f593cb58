// Crashes: an obstacle and an oncoming train, each handled once per level until the player
// leaves the level; the wreck's slide and roll; the explosion cut-scene.
#include "game/train/train_collision.h"

#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/panel_animation.h"
#include "game/front_end/progress_keys.h"
#include "game/testing/level_fixture.h"
#include "game/train/ho_move.h"
#include "game/train/move_me.h"
#include "game/train/train_explosion.h"
#include "game/world/camera_shaker.h"

namespace game {
namespace {

// Sets up a level with the train, two rocks, an oncoming train and a hidden wreck, and hands
// made-up collisions straight to the crash handler, so no physics contact is needed. The handler
// stays null until build_level has run, so a test starts the level before its first hit. Results
// are read from the objects' states, from a counter on the crash's event list and from the world's
// trace. The later tests leave the crash handler aside: one drives the wreck's mover in a bare
// world, the other extends this level with the explosion cut-scene and switches that on by hand.
class CrashLevel : public testing::LevelFixture {
 public:
  void build_level() override {
    // Spawning makes an empty object that carries the template's name, which is how fire() can
    // look it up afterwards. The position and rotation are passed on, so a test can check the yaw
    // that the crash asked for.
    world.set_spawner([](bt::World& w, const bt::TemplateRef& t, bt::Vec3 at, bt::Quat q, bt::SceneObject* parent) {
      auto& o = w.create_object(t.name, parent);
      o.transform().set_position_and_rotation(at, q);
      return &o;
    });
    auto& train = world.create_object("Car1");
    train.transform().set_position({0, 1, 0});
    train.add_component<bt::Rigidbody>();
    crash = &train.add_component<TrainCollision>();
    crash->hoverForce = 40;
    crash->firepart.name = "Fire";
    // Counts how often the crash raises its events; a crash that is ignored must leave this number
    // as it was.
    crash->TriggerEnter_Events.add_listener([this] { ++events; });
    auto& camera = world.create_object("TrainCamera", &train);
    shaker = &camera.add_component<CameraShaker>();
    shaker->ShakeTime = 1;

    for (const char* name : {"Rock1", "Rock2"}) {
      auto& rock = world.create_object(name);
      rock.set_tag("Obsticals");
      auto& body = rock.add_component<bt::Rigidbody>();
      // The rocks start kinematic, so a cleared flag shows that the crash flung this rock, and a
      // flag still set shows that it was left alone.
      body.is_kinematic = true;
      rocks.push_back(&rock);
    }
    auto& enemy = world.create_object("Enemy1");
    enemy.set_tag("Enemy");
    // A position away from the origin: the wreck is created without one, so finding it at (3, 1,
    // 40) later shows that the crash moved it to the oncoming train's place.
    enemy.transform().set_position({3, 1, 40});
    enemy.add_component<hoMove>();
    enemy.add_component<bt::Rigidbody>();
    oncoming = &enemy;

    auto& wreck = world.create_object("Wreck");
    wreck.add_component<bt::Rigidbody>().is_kinematic = true;
    auto& move = wreck.add_component<MoveMe>();
    move.rotate = true;
    // Both the mover and the wreck itself start switched off, so the test can tell that the crash
    // turned on each of them.
    move.set_enabled(false);
    wreck.set_active(false);
    crash->traincol = &wreck;
  }

  // Fills in just the object that was hit; the collision's other data keeps its defaults.
  void hit(bt::SceneObject& other) {
    bt::Collision c;
    c.object = &other;
    crash->on_collision_enter(c);
  }
  // Matches on the entry's kind alone, so entries with different messages add up.
  int trace_count(const std::string& kind) {
    int n = 0;
    for (const auto& e : world.trace().entries())
      if (e.kind == kind) ++n;
    return n;
  }
  bt::SceneObject* fire() { return world.find("Fire"); }

  TrainCollision* crash = nullptr;
  CameraShaker* shaker = nullptr;
  std::vector<bt::SceneObject*> rocks;
  bt::SceneObject* oncoming = nullptr;
  int events = 0;
};

TEST(TrainCollisionObstacle, StopsDeadFlingsTheObstacleAsideLightsAFireAndShakesOnce) {
  CrashLevel f;
  f.start();
  f.world.time().time_scale = 1;  // the engine control has released the train
  f.hit(*f.rocks[0]);
  EXPECT_TRUE(TrainCollision::shared(f.world).oneTime);
  auto* rock = f.rocks[0]->get_component<bt::Rigidbody>();
  EXPECT_FALSE(rock->use_gravity);
  EXPECT_FALSE(rock->is_kinematic);
  EXPECT_EQ(f.crash->get_component<bt::Rigidbody>()->constraints, bt::RigidbodyConstraints::FreezeAll);
  ASSERT_NE(f.fire(), nullptr);
  EXPECT_NEAR(f.fire()->transform().euler_angles().y, TrainCollision::kObstacleFireYaw, 1e-3f);
  EXPECT_EQ(f.events, 1);
  // The shake and the vibration are checked after a frame has run; the checks above must already
  // hold when the hit returns.
  f.frame();
  EXPECT_TRUE(f.shaker->ToShake);
  EXPECT_EQ(f.trace_count("vibrate"), 1);

  // A second obstacle, then an oncoming train: nothing more.
  f.hit(*f.rocks[1]);
  f.hit(*f.oncoming);
  EXPECT_EQ(f.events, 1);
  // Still kinematic, so the second rock was not flung; the oncoming train likewise stays active
  // below. The flag set by the first crash blocks both kinds.
  EXPECT_TRUE(f.rocks[1]->get_component<bt::Rigidbody>()->is_kinematic);
  EXPECT_TRUE(f.oncoming->active_self());
  EXPECT_EQ(f.trace_count("crash"), 1);
  EXPECT_EQ(f.trace_count("vibrate"), 1);
}

TEST(TrainCollisionOncoming, SwapsTheTrainForARollingWreckAndIgnoresASecondCrash) {
  CrashLevel f;
  f.start();
  f.world.time().time_scale = 1;  // the engine control has released the train
  f.hit(*f.oncoming);
  EXPECT_FALSE(f.oncoming->active_self());
  EXPECT_FALSE(f.oncoming->get_component<hoMove>()->enabled());
  EXPECT_EQ(f.oncoming->get_component<bt::Rigidbody>()->constraints, bt::RigidbodyConstraints::FreezeAll);
  bt::SceneObject& wreck = *f.crash->traincol;
  EXPECT_TRUE(wreck.active_self());
  // The same coordinates that build_level gave the oncoming train.
  EXPECT_EQ(wreck.transform().position(), (bt::Vec3{3, 1, 40}));
  EXPECT_TRUE(wreck.get_component<MoveMe>()->enabled());
  EXPECT_FALSE(wreck.get_component<bt::Rigidbody>()->use_gravity);
  EXPECT_FALSE(wreck.get_component<bt::Rigidbody>()->is_kinematic);
  ASSERT_NE(f.fire(), nullptr);
  EXPECT_NEAR(f.fire()->transform().euler_angles().y, TrainCollision::kWreckFireYaw, 1e-3f);
  EXPECT_EQ(f.events, 1);
  EXPECT_EQ(f.trace_count("vibrate"), 0) << "no shake for an oncoming train";

  // 25 steps of 0.05 s make a ramp of about 1.25 s. After 0.6 s the roll must be under way but not
  // finished, hence the wide bounds; after 1.6 s in all it must have reached its end and stay
  // there.
  f.seconds(0.6);
  const float rolling = wreck.get_component<MoveMe>()->rotation.z;
  EXPECT_LT(rolling, -5);
  EXPECT_GT(rolling, -24);
  f.seconds(1.0);
  EXPECT_EQ(wreck.get_component<MoveMe>()->rotation.z, -24) << "the ramp ends at -24";

  // The other order of crashes: an oncoming train first must also block an obstacle afterwards,
  // since both share one flag.
  f.hit(*f.rocks[0]);
  EXPECT_EQ(f.events, 1);
  EXPECT_TRUE(f.rocks[0]->get_component<bt::Rigidbody>()->is_kinematic);
}

// Runs the same check through three member-function pointers, one per button, each on a fresh
// level so that no flag carries over from the case before.
TEST(TrainCollisionOnce, LeavingTheLevelByEachButtonLetsTheNextCrashCount) {
  struct Case {
    const char* name;
    void (UIController::*leave)();
  } cases[] = {{"next level", &UIController::LoadNextLevel},
               {"restart", &UIController::Restart},
               {"main menu", &UIController::GoToMainMenu}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CrashLevel f;
    f.start();
    f.hit(*f.rocks[0]);
    ASSERT_TRUE(TrainCollision::shared(f.world).oneTime);
    (f.ui->*c.leave)();
    // No frame has run since the button was pressed, so the flag must be cleared within the
    // button's own call.
    EXPECT_FALSE(TrainCollision::shared(f.world).oneTime);
    // The hit goes to the same world and the same train as before; it counts because the flag was
    // cleared, not because a new level was built. The untouched second rock is used, and the
    // events rise from 1 to 2.
    f.hit(*f.rocks[1]);
    EXPECT_EQ(f.events, 2);
  }
}

// Covers normal, stopped and half-speed time. Half speed must not give half the movement: the
// object has to stay exactly where it was.
TEST(MoveMe, SlidesAndRollsOnlyAtTheNormalPaceOfTime) {
  for (float scale : {1.0f, 0.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    bt::World world;
    auto& o = world.create_object("Wreck");
    auto& move = o.add_component<MoveMe>();
    move.translate = true;
    move.translation = {0, 0, 6};
    move.direction = -1;
    move.rotate = true;
    move.rotation = {0, 0, -24};
    world.time().time_scale = scale;
    // 30 frames of 1/60 s make half a second.
    for (int i = 0; i < 30; ++i) world.run_frame(1.0f / 60);
    // Half a second at 6 units per second with direction -1 gives -3, and -24 degrees per second
    // gives -12, which reads as 348. One frame is worth 0.1 units and 0.4 degrees, so the
    // tolerances allow for a single frame more or less.
    if (scale == 1) {
      EXPECT_NEAR(o.transform().position().z, -3, 0.11f);
      EXPECT_NEAR(o.transform().euler_angles().z, 360 - 12, 0.5f);
    } else {
      EXPECT_EQ(o.transform().position(), bt::Vec3{});
    }
  }
}

TEST(TrainExplosion, ShowsTheSelectedTrainsSetUpAndHidesTheDrivingTrainAfterTheFade) {
  struct ExplosionLevel : CrashLevel {
    void build_level() override {
      CrashLevel::build_level();
      auto& driving = world.create_object("Train3");
      // The driving train sits in the third slot because the test selects train 3; the first two
      // slots stay empty.
      gm->PlayerTrains = {nullptr, nullptr, &driving};
      auto& o = world.create_object("Explosion");
      explosion = &o.add_component<Train_Explosion>();
      for (int i = 0; i < 3; ++i) {
        auto& model = world.create_object("Burnt" + std::to_string(i + 1));
        model.set_active(false);
        burnt.push_back(&model);
        explosion->PlayerTrain.emplace_back(&model);
      }
      // Created as the explosion object's child, because the cut-scene finds its set-up as child 0
      // and not by name.
      setup = &world.create_object("ExplosionSetUp", &o);
      setup->set_active(false);
      o.set_active(false);  // the crash's events switch it on
      explosion->OnEnableEvents.add_listener([this] { ++explosion_events; });
    }
    Train_Explosion* explosion = nullptr;
    std::vector<bt::SceneObject*> burnt;
    bt::SceneObject* setup = nullptr;
    int explosion_events = 0;
  };
  ExplosionLevel f;
  // Must be stored before the level starts, so that the game manager can pick the train from it.
  // Train numbers count from 1, so 3 stands for index 2 in both lists.
  f.store.set_int(progress::kSelectedTrain, 3);
  f.start();
  f.world.time().time_scale = 1;
  bt::SceneObject* driving = f.gm->currentTrain.get();
  ASSERT_NE(driving, nullptr);
  f.explosion->object().set_active(true);
  f.frame();
  EXPECT_TRUE(f.burnt[2]->active_self());
  EXPECT_FALSE(f.burnt[0]->active_self());
  // The two waits lie on either side of the 2 s fade: about 1.9 s in, the driving train must still
  // be visible and no event raised; about 2.1 s in, the swap must be done.
  f.seconds(1.9);
  EXPECT_TRUE(driving->active_self());
  EXPECT_EQ(f.explosion_events, 0);
  f.seconds(0.2);
  EXPECT_FALSE(driving->active_self());
  EXPECT_TRUE(f.setup->active_self());
  EXPECT_EQ(f.explosion_events, 1);
}

}  // namespace
}  // namespace game
