// The game manager's level start, counters, objectives and level-end routines.
#include <gtest/gtest.h>

#include "engine/core/reflection.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/render/smooth_follow.h"
#include "game/front_end/progress_keys.h"
#include "game/testing/level_fixture.h"
#include "game/train/track_zones.h"

namespace game {
namespace {

// Adds three trains with rigs and engines, a camera and a light to the shared level. Tests write
// to the store before calling start(), because the manager reads it only then.
class TrainsFixture : public testing::LevelFixture {
 public:
  using LevelFixture::LevelFixture;
  void build_level() override {
    for (int n = 1; n <= 3; ++n) {
      for (auto* list : {&gm->PlayerTrains, &gm->transformation, &gm->TrainEngin}) {
        const char* kind = list == &gm->PlayerTrains ? "Train" : list == &gm->transformation ? "Rig" : "Engine";
        auto& o = world.create_object(std::string(kind) + std::to_string(n));
        // All objects begin inactive, so one found active later was switched on by the manager.
        o.set_active(false);
        list->emplace_back(&o);
        // The train stands still; its car is the body that rolls.
        if (list == &gm->PlayerTrains) world.create_object("Car" + std::to_string(n), &o).add_component<bt::Rigidbody>();
      }
    }
    auto& cam = world.create_object("Main Camera");
    cam.add_component<bt::SmoothFollow>();
    gm->player_Cam = &cam;
    auto& light = world.create_object("Directional Light");
    // Hard is a setting the manager never assigns, so finding it afterwards proves that the light
    // was left alone.
    light.add_component<bt::Light>().shadows = bt::LightShadows::Hard;
    gm->directional_Light = &light;
    gm->levelEnemies = 5;
  }
  bt::LightShadows shadows() { return gm->directional_Light->get_component<bt::Light>()->shadows; }
};

// Covers both sides of the valid range, 1 to 3: zero, one past the end and a negative number.
TEST(GameManagerStart, AStoredTrainThatNamesNoneDrivesTrainOne) {
  for (int stored : {0, 4, -1}) {
    TrainsFixture f;
    f.store.set_int(progress::kSelectedTrain, stored);
    f.start();
    EXPECT_EQ(f.gm->selectedTrain, 1) << "stored " << stored;
    ASSERT_TRUE(f.gm->currentTrain) << "stored " << stored;
    EXPECT_EQ(f.gm->currentTrain->name(), "Train1");
    EXPECT_EQ(f.store.get_int(progress::kSelectedTrain), stored) << "the stored value is left as it is";
  }
}

TEST(GameManagerStart, FreshInstallActivatesTrainOneAndSetsTheCounters) {
  TrainsFixture f;
  f.start();
  EXPECT_EQ(f.gm->selectedTrain, 1);
  EXPECT_EQ(f.gm->currentTrain->name(), "Train1");
  EXPECT_TRUE(f.gm->currentTrain->active_self());
  EXPECT_TRUE(f.world.find("Rig1") && f.world.find("Engine1"));
  // The lookup by name passes over inactive objects, so a null result here shows that the second
  // train stayed off.
  EXPECT_EQ(f.world.find("Train2"), nullptr);
  EXPECT_EQ(f.text_of(f.ui->cash_text_UI), "500$");
  EXPECT_EQ(f.text_of(f.ui->people_text_UI), "0 / 5");
  auto* follow = f.gm->player_Cam->get_component<bt::SmoothFollow>();
  EXPECT_EQ(follow->target.get(), f.world.find("Car1")) << "the moving car, not the still train object";
  EXPECT_FLOAT_EQ(follow->distance, 14);
  EXPECT_FLOAT_EQ(follow->height, 6);
  EXPECT_EQ(f.shadows(), bt::LightShadows::Soft) << "high quality by default";
}

// Scene 4 must ignore the quality, and an unknown quality such as 7 must change nothing; both show
// as Hard. Each case gets a fresh fixture so that no stored value carries over.
TEST(GameManagerStart, StoredTrainAndGraphicsQuality) {
  struct Case {
    int scene, quality;
    bt::LightShadows expected;
  } cases[] = {{3, 0, bt::LightShadows::None}, {3, 1, bt::LightShadows::Soft}, {4, 0, bt::LightShadows::Hard},
               {3, 7, bt::LightShadows::Hard}};
  for (const auto& c : cases) {
    TrainsFixture f(c.scene);
    f.store.set_int(progress::kGraphics, c.quality);
    f.store.set_int(progress::kSelectedTrain, 3);
    f.start();
    EXPECT_EQ(f.shadows(), c.expected) << "scene " << c.scene << " quality " << c.quality;
    EXPECT_EQ(f.gm->CurrentTrainEngine->name(), "Engine3");
    EXPECT_EQ(f.world.trace().count("train", "train 3 on the track: Train3"), 1);
  }
}

TEST(GameManagerCounters, CashCapIsTestedBeforeAddingAndSpendingStopsAtZero) {
  TrainsFixture f;
  f.start();
  // Exactly at the cap, the edge of the test: 999 is not above 999, so one more gain goes through.
  f.gm->cashEarned = 999;
  f.gm->AddCash(50);
  EXPECT_FLOAT_EQ(f.gm->cashEarned, 1049);
  EXPECT_EQ(f.text_of(f.ui->cash_text_UI), "1049$");
  EXPECT_EQ(f.world.trace().count("sound", "CashSound"), 1);
  f.gm->AddCash(50);
  EXPECT_FLOAT_EQ(f.gm->cashEarned, 1049) << "above the cap nothing happens";
  EXPECT_EQ(f.world.trace().count("sound", "CashSound"), 1) << "not even the sound";
  EXPECT_FLOAT_EQ(f.store.get_float(progress::kCashEarned), 1049);

  // One payment may overdraw, 30 less 40 being -10, and the next is refused because the balance is
  // no longer positive.
  f.gm->cashEarned = 30;
  f.gm->RemoveCash(40);
  EXPECT_FLOAT_EQ(f.gm->cashEarned, -10);
  f.gm->RemoveCash(5);
  EXPECT_FLOAT_EQ(f.gm->cashEarned, -10);
  // The field is set directly, which does not touch the label; paying 0 forces the redraw that
  // shows the half.
  f.gm->cashEarned = 512.5f;
  f.gm->RemoveCash(0);
  EXPECT_EQ(f.text_of(f.ui->cash_text_UI), "512.5$");
}

// The count may overshoot, 99 plus 5 being 104, but no pick is added from there, and none is taken
// away at zero.
TEST(GameManagerCounters, LockPickBounds) {
  TrainsFixture f;
  f.start();
  f.gm->lockpickCount = 99;
  f.gm->AddLockPick(5);
  EXPECT_EQ(f.gm->lockpickCount, 104);
  f.gm->AddLockPick(1);
  EXPECT_EQ(f.gm->lockpickCount, 104);
  EXPECT_EQ(f.text_of(f.ui->lockPick_Count_UI), "104");
  f.gm->lockpickCount = 0;
  f.gm->RemoveLockPick(1);
  EXPECT_EQ(f.gm->lockpickCount, 0);
}

TEST(GameManagerObjectives, KillingTheLastEnemyCompletesTheLevelASecondLater) {
  TrainsFixture f;
  f.start();
  f.gm->allKilledComplete = true;
  f.gm->levelEnemies = 3;
  f.world.time().time_scale = 1;
  f.gm->EnemyKilled();
  f.gm->EnemyKilled();
  EXPECT_EQ(f.text_of(f.ui->people_text_UI), "2 / 3");
  f.gm->EnemyKilled();
  // Checks at 0.9 and then 1.1 seconds bracket the one-second delay, so a panel that opens early
  // fails as surely as one that opens late.
  f.seconds(0.9);
  EXPECT_FALSE(f.ui->LevelCompletePanel->active_self());
  f.seconds(0.2);
  EXPECT_TRUE(f.ui->LevelCompletePanel->active_self());
}

TEST(GameManagerTurnSlider, OnlyTheEndsSetTheSwitchFlags) {
  TrainsFixture f;
  f.start();
  // Held by reference, so the later checks read the live flags; a copy would keep the values from
  // the start.
  const TrainTurning::Shared& flags = TrainTurning::shared(f.world);
  EXPECT_FALSE(flags.isRighttrigger || flags.Islefttrigger) << "a new World starts with both clear";
  f.turn->set_value(0.5f);
  // A frame has to pass after each slider move, because the flags are written in update. TrainTurn
  // below works at once and needs none.
  f.frame();
  EXPECT_FALSE(flags.isRighttrigger || flags.Islefttrigger);
  f.turn->set_value(1);
  f.frame();
  EXPECT_TRUE(flags.isRighttrigger);
  EXPECT_FALSE(flags.Islefttrigger);
  f.turn->set_value(0);
  f.frame();
  EXPECT_TRUE(flags.Islefttrigger);
  EXPECT_FALSE(flags.isRighttrigger);
  f.gm->TrainTurn();
  EXPECT_FLOAT_EQ(f.turn->value(), 0.5f);
  EXPECT_FALSE(flags.isRighttrigger || flags.Islefttrigger);
}

// The flags live in the World and not in the manager, so a scene load keeps them while a second
// World starts with its own.
TEST(GameManagerTurnSlider, TheSwitchFlagsBelongToOneRunAndOutliveARestart) {
  TrainsFixture f;
  f.start();
  f.turn->set_value(1);
  f.frame();
  TrainsFixture other;
  other.start();
  EXPECT_FALSE(TrainTurning::shared(other.world).isRighttrigger) << "another run starts clear";
  // The restarted level has a new manager, but its centred slider writes neither flag, so the
  // right-hand one set before the load must still stand.
  f.world.load_scene(f.level_index);  // the new level's slider stands in the middle
  f.frame(2);
  EXPECT_TRUE(TrainTurning::shared(f.world).isRighttrigger);
}

}  // namespace
}  // namespace game
