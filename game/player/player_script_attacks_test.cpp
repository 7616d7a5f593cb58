// The player's four attacks: auto-aim, the melee swing and the throw timed by their animator
// states, and the take-downs.
#include <gtest/gtest.h>

#include "engine/anim/animator_controller.h"
#include "engine/core/testing/near.h"
#include "game/player/player_special_attack_zone_script.h"
#include "game/player/weapons/ninja_blades.h"
#include "game/testing/combat_fixture.h"

namespace game {
namespace {

// Sets up a combat world for the player's attacks and checks each one through the player's state,
// the enemy's health and the world's trace. A test starts the level, adds weapons and enemies,
// puts the enemies straight into the sight list or the zone's target, calls an attack and then
// steps frames so that animator states and timers can act. Spawned projectiles are bare objects
// that are only counted. The take-down level builds on the attack level by adding the zone, whose
// current target the take-downs act on.
class AttackLevel : public testing::CombatFixture {
 public:
  void build_combat() override {
    world.set_spawner([this](bt::World& w, const bt::TemplateRef& t, bt::Vec3 at, bt::Quat rot, bt::SceneObject*) {
      auto& copy = w.create_object(t.name);
      copy.transform().set_position_and_rotation(at, rot);
      ++spawned;
      return &copy;
    });
  }
  // Fills the sight list directly, in argument order, with no detection step. The order matters
  // because CheckDistance breaks ties by it.
  void see(std::initializer_list<EnemyAI_Alternate*> enemies) {
    for (EnemyAI_Alternate* e : enemies) player->enemiesInSight.emplace_back(&e->object());
  }
  // Gives the empty target a name, so a test can compare one string without first checking for
  // null.
  std::string target() const { return player->currentFireTarget ? player->currentFireTarget->name() : "none"; }
  int spawned = 0;
};

class AttackTest : public ::testing::Test, public AttackLevel {};

// Far is 9 away; the other two are both 5 away, since 4 and 3 give a hypotenuse of 5. Facing
// NearLeft therefore means the direction (-4, 0, 3) / 5 = (-0.8, 0, 0.6).
TEST_F(AttackTest, AimPicksTheNearestLivingEnemyInSightAndFacesIt) {
  start();
  auto& far_one = enemy("Far", {0, 0, 9});
  auto& near_left = enemy("NearLeft", {-4, 0, 3});
  auto& near_right = enemy("NearRight", {4, 0, 3});  // as near: the earlier entry wins
  see({&far_one, &near_left, &near_right});
  player->CheckDistance();
  EXPECT_EQ(target(), "NearLeft");
  EXPECT_TRUE(bt::testing::near(player->transform().forward(), bt::Vec3(-0.8f, 0, 0.6f)));
  // The search limit reads 100 again although the hit was at 5. If it kept 5, the next search
  // would miss anything farther off.
  EXPECT_FLOAT_EQ(player->closestDistance, 100);

  near_left.isDead = true;  // dropped from the list; the later living entry takes over
  player->CheckDistance();
  EXPECT_EQ(target(), "NearRight");
  ASSERT_EQ(player->enemiesInSight.size(), 2u);

  // At 150 and 120 both enemies lie beyond the limit of 100, so Far is not chosen although it is
  // now the nearer one.
  near_right.transform().set_position({0, 0, 150});
  far_one.transform().set_position({0, 0, 120});
  player->CheckDistance();
  EXPECT_EQ(target(), "NearRight") << "none within 100: the previous target stays";
}

TEST_F(AttackTest, FiringAimsEveryStepAndStoppingClearsTheTarget) {
  start();
  gun("Pistol", true);
  auto& e = enemy("Gunman", {3, 0, 4});
  see({&e});
  player->Firing();
  EXPECT_FALSE(player->isFiring) << "no gun in hand";
  player->NextRangedWeapon();
  player->Firing();
  EXPECT_TRUE(player->isFiring);
  // The test never calls CheckDistance itself, so a target found here comes from the frame steps
  // while firing is on.
  frame(2);
  EXPECT_EQ(target(), "Gunman");
  player->StopFiring();
  EXPECT_FALSE(player->isFiring);
  EXPECT_EQ(target(), "none");
}

TEST_F(AttackTest, ASwingOpensItsDamageWindowOnceAndGivesTheMovementBack) {
  // The message is evaluated only when the assertion fails, so front() is not reached on an empty
  // list.
  ASSERT_TRUE(controller_errors.empty()) << controller_errors.front();
  start();
  auto& bat = melee("Bat", true);
  player->NextMeleeWeapon();
  // With 200 health the guard survives the swing, and the 150 left at the end shows a single hit
  // of 50.
  auto& e = enemy("Guard", {0, 0, 1}, 200);
  auto* guard_capsule = e.get_component<bt::CapsuleCollider>();
  player->SpecialMeleeAttack();
  EXPECT_FALSE(character->receiveLeftStickInput);
  int open_frames = 0;
  // The loop runs well past the damage window, so the same run also shows the swing ending and the
  // movement input coming back.
  for (int i = 0; i < 90; ++i) {
    frame();
    if (player->meleeHitting) {
      ++open_frames;
      bat.on_trigger_enter(*guard_capsule);  // touching all through the window
    }
  }
  // The window must last 11 to 24 frames. The lower bound also gives the single-hit check its
  // force: the bat reported at least 11 contacts and only one may hurt.
  EXPECT_GT(open_frames, 10);
  EXPECT_LT(open_frames, 25);
  EXPECT_EQ(health_of(e), 150) << "one swing hurts once";
  EXPECT_TRUE(character->receiveLeftStickInput);
  EXPECT_EQ(base_state(), "Free Movement");
}

TEST_F(AttackTest, AThrowReleasesOneProjectileAndRefusesOtherAttacksMeanwhile) {
  start();
  auto& blades = throwable("Blades", true, "Blade", 3);
  // The bat is in hand so that the melee attack below is refused because of the running throw, not
  // for want of a weapon.
  melee("Bat", true);
  player->NextMeleeWeapon();
  player->NextThrowableWeapon();
  player->ThrowWeaponAttack_Start();
  EXPECT_FALSE(character->receiveLeftStickInput);
  // The animator needs frames to enter the throw state, and the refusals below are to be tested
  // inside it.
  frame(2);
  ASSERT_EQ(base_state(), "Throw");
  player->SpecialMeleeAttack();
  player->ThrowWeaponAttack_Start();
  seconds(1.2);
  EXPECT_EQ(spawned, 1);
  EXPECT_EQ(blades.roundLeft, 2);
  EXPECT_TRUE(world.trace().contains("weapon", "thrown 10 units ahead")) << "no target: 10 ahead";
  EXPECT_EQ(world.trace().count("attack", "swings"), 0);
  EXPECT_EQ(world.trace().count("attack", "throws"), 1);
  EXPECT_FALSE(player->isAttacking);
  EXPECT_TRUE(character->receiveLeftStickInput);
}

TEST_F(AttackTest, AnEmptyThrowableIsNotThrown) {
  start();
  auto& blades = throwable("Blades", true, "Blade", 1);
  player->NextThrowableWeapon();
  // The throwable is emptied after it was selected, so the refusal depends on the round count
  // alone.
  blades.roundLeft = 0;
  player->ThrowWeaponAttack_Start();
  seconds(1.2);
  EXPECT_EQ(spawned, 0);
  EXPECT_TRUE(character->receiveLeftStickInput);
}

class TakeDownLevel : public AttackLevel {
 public:
  void build_combat() override {
    // The base call installs the spawner; an override without it would lose the projectile
    // counting.
    AttackLevel::build_combat();
    auto& zone = world.create_object("SpecialAttackZone", &player->object());
    saz = &zone.add_component<SpecialAttackZoneScript>();
    player->saz = saz;
  }
  // Makes the victim the zone's target directly, so no trigger contact is needed. The EnemyVision
  // child is there for a take-down to switch off.
  EnemyAI_Alternate& victim(bt::Vec3 at, float yaw) {
    auto& e = enemy("Victim", at);
    e.transform().set_euler_angles({0, yaw, 0});
    world.create_object("EnemyVision", &e.object());
    saz->currentTarget = &e.object();
    return e;
  }
  SpecialAttackZoneScript* saz = nullptr;
};

class TakeDownTest : public ::testing::Test, public TakeDownLevel {};

TEST_F(TakeDownTest, FromBehindItIsAKnockOutThatClosesToStandOffAndEndsAfterFiveSeconds) {
  start();
  auto& e = victim({0, 0, 2}, 0);  // facing away from the player
  frame();
  player->SpecialAttack();
  EXPECT_TRUE(world.trace().contains("attack", "knock-out on Victim"));
  // The counter's trace text also contains "knock-out on Victim", so the check above cannot tell
  // the two apart without this one.
  EXPECT_FALSE(world.trace().contains("attack", "counter"));
  EXPECT_FALSE(character->receiveLeftStickInput);
  EXPECT_NEAR(bt::distance(player->transform().position(), e.transform().position()), 0.6f, 1e-3f);
  EXPECT_FALSE(e.object().find_child("EnemyVision")->active_self());
  frame();
  EXPECT_FALSE(e.get_component<bt::Rigidbody>());
  EXPECT_FALSE(e.get_component<bt::CapsuleCollider>());
  // Together with the later 0.2 seconds this brackets the end: the target is still held just
  // before five seconds and released just after.
  seconds(4.9);
  EXPECT_TRUE(saz->currentTarget);
  seconds(0.2);
  EXPECT_FALSE(saz->currentTarget);
  EXPECT_TRUE(character->receiveLeftStickInput);
}

TEST_F(TakeDownTest, TheFacingTestComparesYawsWithoutWrappingAround) {
  struct Case {
    float player_yaw, target_yaw;
    bool knock_out;
  };
  // The plain difference of the yaws decides. 10 and 350 are 20 degrees apart on the circle but
  // differ by 340, so they count as facing each other; 100 and 185 differ by 85 and still count as
  // from behind.
  const Case cases[] = {{0, 0, true}, {0, 180, false}, {10, 350, false}, {350, 10, false}, {100, 185, true}};
  for (const Case& c : cases) {
    // Each case gets its own level, because a counter left in a shared trace would be found again
    // by the later cases.
    TakeDownLevel level;
    level.start();
    level.player->transform().set_euler_angles({0, c.player_yaw, 0});
    bt::Vec3 ahead = level.player->transform().forward() * 2;
    level.victim(ahead, c.target_yaw);
    level.player->transform().set_euler_angles({0, c.player_yaw, 0});
    level.player->SpecialAttack();
    bool counter = level.world.trace().contains("attack", "counter knock-out on Victim");
    EXPECT_EQ(!counter, c.knock_out) << c.player_yaw << " / " << c.target_yaw;
  }
}

TEST_F(TakeDownTest, NothingHappensWithoutALivingTargetOrOutsideAFreeState) {
  start();
  auto& e = victim({0, 0, 2}, 0);
  e.get_component<HealthManager>()->health = 0;
  player->KnockOutAttackStart();
  // Health is restored so that only the animator state can cause the second refusal.
  e.get_component<HealthManager>()->health = 100;
  player->get_component<bt::Animator>()->play("Throw");
  frame();
  player->KnockOutAttackStart();
  EXPECT_EQ(world.trace().count("attack", "knock-out"), 0);
  EXPECT_TRUE(character->receiveLeftStickInput);
  EXPECT_TRUE(e.get_component<bt::Rigidbody>());
}

// The shipped enemies' victim states are where a take-down ends: the enemy falls as its victim
// animation ends and counts as killed, each sequence after its own animation's length.
TEST(TakeDowns, WithTheShippedEnemyControllerEachEndsInACountedDeath) {
  struct Case {
    // A member pointer starts each sequence directly, without the yaw comparison that
    // SpecialAttack makes.
    void (PlayerScript::*start)();
    float falls_after;  // seconds
  };
  const Case cases[] = {{&PlayerScript::KnockOutAttackStart, 2.9f},
                        {&PlayerScript::CounterKnockOutAttack1Start, 2.4f},
                        {&PlayerScript::CounterKnockOutAttack2Start, 1.9f}};
  const char* file = BT_CONTENT_DIR "/controllers/Enemy.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.falls_after);
    TakeDownLevel level;
    bt::ControllerLoad shipped = bt::load_controller_file(file, bt::clips_beside(file));
    ASSERT_TRUE(shipped.controller);
    level.start();
    auto& e = level.victim({0, 0, 2}, 0);
    // The shipped controller replaces the fixture's after the start, and a frame runs on it before
    // the take-down begins.
    e.get_component<bt::Animator>()->set_controller(shipped.controller);
    level.frame();
    (level.player->*c.start)();
    ASSERT_TRUE(level.world.trace().contains("attack", "on Victim"));
    // For 2.9 the victim must be alive at 2.8 seconds and dead by 3.0, which leaves a tenth either
    // way for frame steps.
    level.seconds(c.falls_after - 0.1);
    EXPECT_FALSE(e.isDead);
    level.seconds(0.2);
    EXPECT_TRUE(e.isDead);
    EXPECT_EQ(level.gm->enemiesDefeated, 1);
    // The death must be recorded once; the kill count above guards against counting it twice.
    EXPECT_EQ(level.world.trace().count("enemy", "Victim dead"), 1);
  }
}

}  // namespace
}  // namespace game
