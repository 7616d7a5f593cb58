// The enemy with its weapons: what it collects at start, the range it keeps, and its attacks.
#include <gtest/gtest.h>

#include "game/npc/enemy_ai_alternate.h"
#include "game/player/weapons/hit_check.h"
#include "game/player/weapons/melee_weapons.h"
#include "game/player/weapons/ranged_weapons.h"
#include "game/player/weapons/weapon_script.h"
#include "game/testing/npc_fixture.h"

namespace game {
namespace {

using ATTACK = EnemyAI_Alternate::ATTACK_TYPE;

// The player starts at (20, 0, 20), about 28 units from the enemy at the origin, and each test
// moves it closer when the enemy should notice it.
struct EnemyWeaponsTest : ::testing::Test, testing::NpcFixture {
  void SetUp() override {
    begin();
    make_player({20, 0, 20});
  }
  // An enemy holding, under its right forearm, a bat it owns, a knife it does not, and a gun.
  EnemyAI_Alternate& armed_enemy(ATTACK type) {
    // Builds the whole enemy before the first frame, because its weapons are collected when it
    // starts. The attack type also has to be set by then, as it decides which weapon gets
    // equipped.
    EnemyAI_Alternate& e = make_enemy("Armed", {0, 0, 0});
    e.Current_Attack_Type = type;
    auto& arm = world.create_object("RightForearm", &e.object());
    e.rightforearm = &arm;
    auto melee_weapon = [&](const std::string& name, bool owned) -> HitCheck& {
      auto& o = world.create_object(name, &arm);
      // Inactive, so the tests show both that the search finds switched-off weapons and that
      // equipping one switches it on.
      o.set_active(false);
      auto& h = o.add_component<HitCheck>();
      h.Attack_Type = AttackType::MeleeWeapon;
      h.hasWeapon = owned;
      h.Weapon_ReHit_Time = 2;
      h.Weapon_Attack_Range = 2;
      h.MeleeWeapon_Animation = {"SwingA", "SwingB"};
      return h;
    };
    bat = &melee_weapon("Bat", true);
    melee_weapon("Knife", false);
    auto& gun_obj = world.create_object("Gun", &arm);
    gun_obj.set_active(false);
    gun = &gun_obj.add_component<WeaponScript>();
    gun->hasWeapon = true;
    gun->Weapon_Attack_Range = 8;
    e.object().add_component<MeleeWeapons>();
    e.object().add_component<RangedWeapons>();
    // Lets the enemy start, so callers receive it with its weapons collected and one equipped.
    frame(2);
    return e;
  }
  // Gives up after 480 frames with -1, which makes the time comparisons in the caller fail. The
  // state is checked after each frame, so the time returned is that of the first frame showing it.
  double wait_for_state(bt::Animator& a, const std::string& state) {
    for (int i = 0; i < 60 * 8; ++i) {
      frame();
      if (a.current_state_name() == state) return world.time().time;
    }
    return -1;
  }
  HitCheck* bat = nullptr;
  WeaponScript* gun = nullptr;
};

// The lists hold one weapon each: the knife is left out because hasWeapon is false. The stopping
// distance of 2 is the bat's attack range.
TEST_F(EnemyWeaponsTest, StartCollectsTheOwnedWeaponsUnderTheForearmInactiveOnesIncluded) {
  EnemyAI_Alternate& e = armed_enemy(ATTACK::MeleeWeapon);
  ASSERT_TRUE(e.meleeWeapons);
  ASSERT_EQ(e.meleeWeapons->AvailableMeleeWeapon.size(), 1u);
  EXPECT_EQ(e.meleeWeapons->AvailableMeleeWeapon[0].get(), bat);
  ASSERT_EQ(e.rangedWeapons->AvailableRangedWeapons.size(), 1u);
  EXPECT_EQ(e.meleeWeapons->Current_Equipped_Weapon.get(), bat);
  EXPECT_TRUE(bat->object().active_self());
  EXPECT_FLOAT_EQ(e.nma->stopping_distance, 2);
}

TEST_F(EnemyWeaponsTest, AMeleeEnemySwingsFirstOneReHitTimeAfterItsStanceThenAlternates) {
  EnemyAI_Alternate& e = armed_enemy(ATTACK::MeleeWeapon);
  // Three units away is beyond the bat's range of 2, so the enemy has to walk up before it takes
  // its stance.
  move_player({0, 0, 3});
  frame(3);
  ASSERT_TRUE(e.playerDetected);
  for (int i = 0; i < 60 * 5 && !e.inFightingStance; ++i) frame();
  ASSERT_TRUE(e.inFightingStance);
  double stance_at = world.time().time;
  double a = wait_for_state(*e.animator, "SwingA");
  double b = wait_for_state(*e.animator, "SwingB");
  // Both gaps of 2 seconds are the bat's Weapon_ReHit_Time, the first counted from the stance and
  // the second from the first swing.
  EXPECT_NEAR(a - stance_at, 2.0, 0.2);
  EXPECT_NEAR(b - a, 2.0, 0.05);
}

// The gun's range of 8 sets the stopping distance. At 6 units the player is inside it and the
// burst starts; at 28 units both the aim and the firing flag must drop.
TEST_F(EnemyWeaponsTest, AGunEnemyAimsAndStartsABurstInRangeAndLowersItOutOfRange) {
  EnemyAI_Alternate& e = armed_enemy(ATTACK::RangedWeapon);
  EXPECT_FLOAT_EQ(e.nma->stopping_distance, 8);
  EXPECT_TRUE(gun->object().active_self());
  move_player({0, 0, 6});
  frame(5);
  ASSERT_TRUE(e.playerDetected);
  EXPECT_TRUE(e.animator->get_bool("Aim"));
  EXPECT_TRUE(e.rangedWeapons->isFiring);
  EXPECT_TRUE(world.trace().contains("enemy", "Armed aiming"));
  move_player({0, 0, 28});
  frame(3);
  EXPECT_FALSE(e.animator->get_bool("Aim"));
  EXPECT_FALSE(e.rangedWeapons->isFiring);
}

}  // namespace
}  // namespace game
