// The enemy's brain: detection, chase, stance and attacks, hits, death and its counts.
#include "game/npc/enemy_ai_alternate.h"

#include <gtest/gtest.h>

#include "game/testing/npc_fixture.h"

namespace game {
namespace {

using ATTACK = EnemyAI_Alternate::ATTACK_TYPE;
using ALERT = EnemyAI_Alternate::AlertPartnersAfter;

// Each test gets a fresh world. The two frames in SetUp() let start() run, so the cached
// references are filled before a test reads them.
struct EnemyTest : ::testing::Test, testing::NpcFixture {
  // One enemy at the origin, the player far off to the side (out of every volume).
  void SetUp() override {
    begin();
    make_player({20, 0, 20});
    enemy = &make_enemy("Guard", {0, 0, 0});
    frame(2);
  }
  bt::Animator& anim() { return *enemy->animator; }
  int trace_count(std::string_view kind, std::string_view text) { return world.trace().count(kind, text); }
  EnemyAI_Alternate* enemy = nullptr;
};

TEST_F(EnemyTest, FullCycleFromWatchingThroughChaseStancePunchesHitAndDeath) {
  // start() writes "asleep" for an optimized enemy, so "watching" also shows that the fixture's
  // enemy is not one.
  EXPECT_TRUE(world.trace().contains("enemy", "Guard watching"));
  EXPECT_FALSE(enemy->aicc->enabled());

  move_player({0, 0, 8});  // inside the front volume, in clear sight
  frame(3);
  ASSERT_TRUE(enemy->playerDetected);
  EXPECT_EQ(enemy->NPCState, EnemyAI_Alternate::NPC_STATE::Player_Detected);
  EXPECT_TRUE(enemy->aicc->enabled());
  EXPECT_EQ(enemy->aicc->target.get(), player);
  EXPECT_FLOAT_EQ(enemy->nma->speed, EnemyAI_Alternate::kChaseSpeed);
  EXPECT_FLOAT_EQ(enemy->nma->stopping_distance, EnemyAI_Alternate::kHandToHandStoppingDistance);
  EXPECT_FALSE(enemy->EnemyVision->active_self()) << "a front volume looks no more after its alert";
  EXPECT_TRUE(world.trace().contains("detect", "Guard detected the player"));
  EXPECT_TRUE(world.trace().contains("enemy", "Guard chasing"));

  // The enemy walks up to the player at 0.8 u/s and takes its stance 1.5 short of it.
  for (int i = 0; i < 60 * 15 && !enemy->inFightingStance; ++i) frame();
  // The walk is 8 - 1.5 = 6.5 units, about 8.1 s at 0.8 u/s, well inside the 15 s that the loop
  // allows at 60 frames a second. The loop ends silently at its limit, so a missed stance shows up
  // here.
  ASSERT_TRUE(enemy->inFightingStance);
  double stance_at = world.time().time;
  EXPECT_TRUE(anim().get_bool("FightStance"));
  EXPECT_NEAR(bt::distance(enemy->transform().position(), player->transform().position()), 1.5f, 0.3f);
  EXPECT_EQ(trace_count("enemy", "Guard fighting stance"), 1) << "one line per change, not per step";

  // The first punch one Hand2Hand_Attack_Speed (3 s) after the stance, then B, then A again.
  auto wait_for_state = [&](const std::string& state) {
    for (int i = 0; i < 60 * 8; ++i) {
      frame();
      if (anim().current_state_name() == state) return world.time().time;
    }
    // A state that is never reached gives a negative time, which fails the interval checks below.
    return -1.0;
  };
  double a = wait_for_state("PunchA");
  double b = wait_for_state("PunchB");
  EXPECT_NEAR(a - stance_at, 3.0, 0.15) << "the trigger, then a 0.1 s cross-fade";
  // Both times include the same cross-fade, so it cancels out and the tolerance can be tighter
  // than for the first punch.
  EXPECT_NEAR(b - a, 3.0, 0.05);

  // A hit stands the enemy still for 1 s, then it chases again.
  enemy->GetHit(40, true);
  EXPECT_EQ(enemy->hm->health, 60);
  EXPECT_FLOAT_EQ(enemy->nma->speed, 0);
  EXPECT_TRUE(world.trace().contains("hit", "Guard hit for 40, health 60"));
  // Just past the 1 s recovery after which ChaseAgain() restores the speed.
  seconds(1.1);
  EXPECT_FLOAT_EQ(enemy->nma->speed, EnemyAI_Alternate::kChaseSpeed);

  // Death: counted, untagged, shut down, and switched off 5 s later.
  gm->levelEnemies = 3;
  // 60 - 100 is -40, yet both the stored health and the timeline must show 0.
  enemy->GetHit(100, true);
  EXPECT_TRUE(enemy->isDead);
  EXPECT_EQ(enemy->hm->health, 0);
  EXPECT_EQ(gm->enemiesDefeated, 1);
  EXPECT_EQ(enemy->object().tag(), "Untagged");
  EXPECT_TRUE(anim().get_bool("Dead"));
  EXPECT_FALSE(enemy->enabled());
  EXPECT_FALSE(enemy->nma->enabled());
  EXPECT_FALSE(enemy->aicc->enabled());
  EXPECT_FALSE(enemy->get_component<bt::CapsuleCollider>()->enabled());
  EXPECT_TRUE(enemy->cacheRigibody->is_kinematic);
  EXPECT_TRUE(world.trace().contains("hit", "Guard hit for 100, health 0"));
  EXPECT_TRUE(world.trace().contains("enemy", "Guard dead"));
  // 4.9 s and then 0.2 s more straddle the 5 s delay, so the object must go off neither too early
  // nor too late.
  seconds(4.9);
  EXPECT_TRUE(enemy->object().active_self());
  seconds(0.2);
  EXPECT_FALSE(enemy->object().active_self());
}

TEST_F(EnemyTest, RepeatedFatalHitsCountTheKillAndFireTheEventsOnce) {
  gm->levelEnemies = 1;
  auto& marker = world.create_object("Loot");
  // The tag only makes the copies easy to count. The original is inactive and stays out of the
  // count, so the expected 1 is the spawned copy.
  marker.set_tag("Pedestrian");
  marker.set_active(false);
  enemy->instantiateObject = {&marker};
  enemy->instantiateAfter = {EnemyAI_Alternate::EnableAfter::ThisEnemyKilled};
  enemy->GetHit(1000, false);
  // The second hit reaches die() again and must change neither the count nor the number of copies.
  enemy->GetHit(1000, false);
  frame();
  EXPECT_EQ(gm->enemiesDefeated, 1);
  EXPECT_EQ(world.find_all_with_tag("Pedestrian").size(), 1u) << "one active copy of the inactive original";
}

TEST_F(EnemyTest, AnySurvivedHitFailsTheLevelWhenTheCharacterMustNotBeHurt) {
  enemy->levelFailIfKilled = true;
  enemy->GetHit(10, false);
  EXPECT_FALSE(enemy->isDead);
  // The level fails 1 s after the hit, so the panel is checked shortly after that.
  seconds(1.1);
  EXPECT_TRUE(ui->LevelFailedPanel->active_self());
}

TEST_F(EnemyTest, AHitWakesAnUnawareEnemy) {
  // The player is far away and unseen, so only the hit can have caused the detection.
  enemy->GetHit(10, true);
  EXPECT_TRUE(enemy->playerDetected);
  EXPECT_EQ(enemy->aicc->target.get(), player);
}

TEST_F(EnemyTest, RobotsBleedNotAndStopFourUnitsAway) {
  enemy->ThisEnemyIsARobot = true;
  // Names a blood template, so the robot check alone keeps it from being spawned; an attempt would
  // show up as a clone or as a fault on the timeline.
  enemy->bloodParticle.name = "Blood";
  enemy->GetHit(10, true);
  EXPECT_FLOAT_EQ(enemy->nma->stopping_distance, EnemyAI_Alternate::kRobotStoppingDistance);
  EXPECT_EQ(world.find("Blood(Clone)"), nullptr);
  EXPECT_EQ(world.trace().count("fault"), 0) << "no template was even looked up";
}

TEST_F(EnemyTest, PartnersAreAlertedOnlyWhenTheSettingSaysDetection) {
  struct Case {
    ALERT setting;
    bool alerted;
  };
  for (Case c : {Case{ALERT::Killed, false}, Case{ALERT::None, false}, Case{ALERT::PlayerDetected, true},
                 Case{ALERT::Both, true}}) {
    // Enemies from earlier rounds stay in the world, so the setting's number keeps the names
    // distinct.
    auto& leader = make_enemy("Leader" + std::to_string(int(c.setting)), {-10, 0, -10});
    auto& partner = make_enemy("Partner" + std::to_string(int(c.setting)), {10, 0, -10});
    auto& dead = make_enemy("Fallen" + std::to_string(int(c.setting)), {10, 0, -15});
    frame();
    dead.GetHit(1000, false);
    // Covers three kinds of entry: a living partner, a dead one and an object without the enemy
    // component, which must simply be skipped.
    leader.partners = {&partner.object(), &dead.object(), &world.create_object("NotAnEnemy")};
    leader.alertPartnersAfter = c.setting;
    leader.PlayerDetected();
    EXPECT_EQ(partner.playerDetected, c.alerted) << int(c.setting);
    EXPECT_FALSE(dead.playerDetected);
    // Killing the leader alerts nobody more, whatever the setting.
    leader.GetHit(1000, false);
    EXPECT_EQ(partner.playerDetected, c.alerted) << int(c.setting);
  }
}

TEST_F(EnemyTest, AllKilledFiresOnTheLastEnemyAndUncountedDeathsUseTheCountAsItWas) {
  gm->levelEnemies = 2;
  auto& second = make_enemy("Second", {-5, 0, 0});
  auto& bystander = make_enemy("Bystander", {5, 0, 0});
  frame();
  auto& flag = world.create_object("AllDown");
  flag.set_active(false);
  // The event switches the flag object on, so its active state tells whether AllKilled has fired.
  bt::EventEntry show{};
  show.target = &flag;
  show.component = "SceneObject";
  show.method = "SetActive";
  show.argument = true;
  for (EnemyAI_Alternate* e : {enemy, &second, &bystander}) e->AllKilled.entries.push_back(show);

  bystander.incrementEnemiesKilled = false;
  enemy->GetHit(1000, false);
  EXPECT_FALSE(flag.active_self());
  second.GetHit(1000, false);
  EXPECT_EQ(gm->enemiesDefeated, 2);
  EXPECT_TRUE(flag.active_self()) << "the last counted death fires AllKilled";
  // Switched off again so that the bystander's death has to fire the event anew to pass the last
  // check.
  flag.set_active(false);
  bystander.GetHit(1000, false);
  EXPECT_EQ(gm->enemiesDefeated, 2);
  EXPECT_TRUE(flag.active_self()) << "the count as it was already equals levelEnemies";
}

TEST_F(EnemyTest, ResetDetectionLosesThePlayerForSevenSeconds) {
  move_player({0, 0, 8});
  frame(3);
  ASSERT_TRUE(enemy->playerDetected);
  // The alert has already switched the vision off, so it is turned on again here; otherwise the
  // checks below would pass without ResetDetection() doing anything.
  enemy->EnemyVision->set_active(true);
  volume(*enemy, "Front")->castLine = true;
  // The routine runs up to its wait inside this call, so the checks that follow need no frame in
  // between.
  enemy->start_routine("ResetDetection");
  EXPECT_FALSE(enemy->playerDetected);
  EXPECT_EQ(enemy->aicc->target.get(), nullptr);
  EXPECT_FALSE(enemy->EnemyVision->active_self());
  EXPECT_FALSE(volume(*enemy, "Front")->castLine);
  EXPECT_EQ(enemy->object().tag(), "Enemy");
  EXPECT_TRUE(world.trace().contains("enemy", "Guard lost the player"));
  move_player({20, 0, 20});  // away, so that the volumes do not see the player again at once
  seconds(6.9);
  EXPECT_FALSE(enemy->EnemyVision->active_self());
  seconds(0.2);
  EXPECT_TRUE(enemy->EnemyVision->active_self());
}

TEST_F(EnemyTest, ACarRunningIntoTheEnemyKillsIt) {
  auto& car = world.create_object("Car");
  car.set_tag("PlayerCar");
  car.transform().set_position({0, 0.9f, -3});
  car.add_component<bt::BoxCollider>().size = {1, 1, 1};
  auto& body = car.add_component<bt::Rigidbody>();
  // Without gravity the car keeps its height of 0.9 and drives straight into the enemy's body.
  body.use_gravity = false;
  body.set_velocity({0, 0, 6});
  // The car's front face starts at z = -2.5 and moves at 6 u/s, so it reaches the enemy in under
  // half a second.
  seconds(1);
  EXPECT_TRUE(enemy->isDead);
}

}  // namespace
}  // namespace game
