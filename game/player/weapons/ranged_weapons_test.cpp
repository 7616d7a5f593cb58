// An enemy's guns: equipping, and bursts that count only hits.
#include <gtest/gtest.h>

#include "engine/nav/nav_mesh_agent.h"
#include "game/player/weapons/ranged_weapons.h"
#include "game/player/weapons/weapon_script.h"
#include "game/testing/combat_fixture.h"

namespace game {
namespace {

// Fixture for a gunner 10 units down the z axis, turned towards the origin. Its two guns share
// damage, burst size and fire rate; they differ in hasWeapon and range, so the checks can tell
// which one was equipped.
class GunnerTest : public ::testing::Test, public testing::CombatFixture {
 public:
  void build_combat() override {
    auto& e = enemy("Gunner", {0, 0, 10});
    e.transform().set_euler_angles({0, 180, 0});  // facing the player
    guns = &e.object().add_component<RangedWeapons>();
    guns->enemyTags = {"Player"};
    auto& aim = world.create_object("Aim", &e.object());
    aim.transform().set_local_position({0, 1.2f, 0.6f});
    guns->RayCast_Pos = &aim;
    for (bool held : {false, true}) {
      auto& o = world.create_object(held ? "Rifle" : "Pistol", &e.object());
      auto& w = o.add_component<WeaponScript>();
      w.hasWeapon = held;
      w.damage = 10;
      // The burst starts full at 2. The tests watch remainingBurst drop by one for each hit and
      // return to 2 after the rest.
      w.attack_Per_Busts = w.remainingBurst = 2;
      w.fireRate = 0.5f;
      w.Weapon_Attack_Range = held ? 12 : 3;
      guns->AvailableRangedWeapons.emplace_back(&w);
      // Both guns start inactive, so an active gun after equipping can only be the one that was
      // picked.
      o.set_active(false);
    }
    gunner = &e;
  }
  WeaponScript& rifle() const { return *guns->AvailableRangedWeapons[1]; }
  void step_aside() { player->transform().set_position({5, 0, 0}); }

  EnemyAI_Alternate* gunner = nullptr;
  RangedWeapons* guns = nullptr;
};

TEST_F(GunnerTest, EquippingMakesTheHeldGunCurrent) {
  start();
  // Set to the other attack type first, so the check below proves that equipping changed it.
  gunner->Current_Attack_Type = EnemyAI_Alternate::ATTACK_TYPE::HandToHand;
  guns->EquipRangedWeapon();
  EXPECT_EQ(gunner->Current_Attack_Type, EnemyAI_Alternate::ATTACK_TYPE::RangedWeapon);
  EXPECT_EQ(guns->Current_Equipped_Weapon.get(), &rifle());
  EXPECT_TRUE(rifle().object().active_self());
  EXPECT_FALSE(guns->AvailableRangedWeapons[0]->object().active_self());
}

TEST_F(GunnerTest, ABurstEndsAfterItsHitsAndRestsBeforeTheNext) {
  start();
  guns->EquipRangedWeapon();
  guns->isFiring = true;
  guns->Fire();
  // Shots fall at 0 s and 0.5 s, so at 0.25 s one hit of 10 has taken the health from 100 to 90.
  seconds(0.25);
  EXPECT_FLOAT_EQ(character->currentHealth, 90);
  EXPECT_EQ(rifle().remainingBurst, 1);
  seconds(0.5);
  EXPECT_FLOAT_EQ(character->currentHealth, 80);
  EXPECT_EQ(rifle().remainingBurst, 0);
  // The clock now reads 3.25 s, well past the last hit at 0.5 s, and the gun must still be resting
  // with no third shot.
  seconds(2.5);
  EXPECT_TRUE(guns->isFiring) << "resting";
  EXPECT_EQ(world.trace().count("weapon", "Gunner shoots"), 2);
  // At 3.85 s the rest is over: the burst is refilled and isFiring is cleared, yet no new shot
  // follows by itself.
  seconds(0.6);
  EXPECT_FALSE(guns->isFiring);
  EXPECT_EQ(rifle().remainingBurst, 2);
  EXPECT_EQ(world.trace().count("weapon", "Gunner shoots"), 2);
}

TEST_F(GunnerTest, MissesDoNotCountSoAMissingGunnerKeepsFiring) {
  start();
  guns->EquipRangedWeapon();
  step_aside();
  guns->isFiring = true;
  guns->Fire();
  seconds(2.75);  // shots at 0, 0.5, ... 2.5
  EXPECT_EQ(world.trace().count("weapon", "Gunner shoots, misses"), 6);
  EXPECT_EQ(rifle().remainingBurst, 2);
  EXPECT_TRUE(guns->isFiring);
  player->transform().set_position({0, 0, 0});
  // The window runs from 2.75 s to 3.75 s, so the shots at 3.0 s and 3.5 s hit: 100 - 2 * 10 = 80.
  seconds(1);  // two hits end the burst
  EXPECT_FLOAT_EQ(character->currentHealth, 80);
  EXPECT_EQ(rifle().remainingBurst, 0);
}

}  // namespace
}  // namespace game
