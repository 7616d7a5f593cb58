// An enemy's fist and melee hit boxes: the kind must fit the enemy's way of fighting, and a
// swing hurts once.
#include <gtest/gtest.h>

#include "game/player/weapons/hit_check.h"
#include "game/player/weapons/melee_weapons.h"
#include "game/testing/combat_fixture.h"

namespace game {
namespace {

using Fighting = EnemyAI_Alternate::ATTACK_TYPE;

// Builds hit boxes under an enemy and calls their trigger handler directly, so the results depend
// on the handler's own checks and not on where the colliders are.
class HitBoxTest : public ::testing::Test, public testing::CombatFixture {
 public:
  HitCheck& hit_box(EnemyAI_Alternate& e, AttackType type) {
    auto& o = world.create_object(type == AttackType::Hand2Hand ? "Fist" : "Machete", &e.object());
    auto& box = o.add_component<bt::BoxCollider>();
    box.is_trigger = true;
    auto& h = o.add_component<HitCheck>();
    h.Attack_Type = type;
    // The handler ignores every contact while eai is null, so the link is made by hand here.
    h.eai = &e;
    h.HitObjectTags = {"Player"};
    h.damage = 15;
    return h;
  }
  bt::Collider& player_capsule() const { return *player->get_component<bt::CapsuleCollider>(); }
};

// Runs all six pairings of fighting style and box kind against one enemy and one player.
TEST_F(HitBoxTest, OnlyTheKindTheEnemyFightsWithHurts) {
  struct Case {
    Fighting fighting;
    AttackType box;
    bool hurts;
  };
  const Case cases[] = {{Fighting::HandToHand, AttackType::Hand2Hand, true},
                        {Fighting::HandToHand, AttackType::MeleeWeapon, false},
                        {Fighting::MeleeWeapon, AttackType::MeleeWeapon, true},
                        {Fighting::MeleeWeapon, AttackType::Hand2Hand, false},
                        {Fighting::RangedWeapon, AttackType::Hand2Hand, false},
                        {Fighting::RangedWeapon, AttackType::MeleeWeapon, false}};
  start();
  auto& e = enemy("Brawler", {0, 0, 1});
  for (const Case& c : cases) {
    // Each case adds a fresh box under the same enemy. Only this box's handler is called, so those
    // left from earlier cases take no part.
    HitCheck& box = hit_box(e, c.box);
    e.Current_Attack_Type = c.fighting;
    e.hitting = true;
    // Read anew for each case because damage adds up: the two hurting cases take the player from
    // 100 to 85 and then to 70.
    float before = character->currentHealth;
    box.on_trigger_enter(player_capsule());
    EXPECT_FLOAT_EQ(before - character->currentHealth, c.hurts ? 15 : 0)
        << static_cast<int>(c.fighting) << " with " << static_cast<int>(c.box);
    // A hit uses up the window, while a mismatched box must leave it open.
    EXPECT_EQ(e.hitting, !c.hurts);
  }
}

// Follows the player's health through one closed window and two open ones: 100, then 85, then 70.
TEST_F(HitBoxTest, OneSwingHurtsOnceAndOnlyWhileItsWindowIsOpen) {
  start();
  auto& e = enemy("Brawler", {0, 0, 1});
  HitCheck& fist = hit_box(e, AttackType::Hand2Hand);
  fist.on_trigger_enter(player_capsule());
  EXPECT_FLOAT_EQ(character->currentHealth, 100) << "window closed";
  e.hitting = true;
  fist.on_trigger_enter(player_capsule());
  // The second contact of the same swing finds hitting already cleared, so 15 is lost and not 30.
  fist.on_trigger_enter(player_capsule());
  EXPECT_FLOAT_EQ(character->currentHealth, 85);
  e.hitting = true;  // the next swing
  fist.on_trigger_enter(player_capsule());
  EXPECT_FLOAT_EQ(character->currentHealth, 70);
}

// Checks the two refusals one after the other with the window open throughout, so neither result
// can come from a closed window.
TEST_F(HitBoxTest, ADeadCharacterOrAnUnlistedTagIsNotHit) {
  start();
  auto& e = enemy("Brawler", {0, 0, 1});
  HitCheck& fist = hit_box(e, AttackType::Hand2Hand);
  e.hitting = true;
  player->object().set_tag("Untagged");
  fist.on_trigger_enter(player_capsule());
  EXPECT_FLOAT_EQ(character->currentHealth, 100);
  // The listed tag is put back so that zero health is the only reason left to refuse the hit.
  player->object().set_tag("Player");
  character->currentHealth = 0;
  fist.on_trigger_enter(player_capsule());
  EXPECT_FLOAT_EQ(character->currentHealth, 0);
  // Still open, because neither refused contact may use up the swing.
  EXPECT_TRUE(e.hitting);
}

// Two weapons are listed and only the second is marked as held, so the loop has to skip the first
// and go on.
TEST_F(HitBoxTest, EquippingAMeleeWeaponShowsTheHeldOne) {
  start();
  auto& e = enemy("Brawler", {0, 0, 1});
  auto& weapons = e.object().add_component<MeleeWeapons>();
  HitCheck& spare = hit_box(e, AttackType::MeleeWeapon);
  HitCheck& held = hit_box(e, AttackType::MeleeWeapon);
  held.hasWeapon = true;
  for (HitCheck* h : {&spare, &held}) {
    // Both start hidden; otherwise the checks on active_self could not show which one equipping
    // brought out.
    h->object().set_active(false);
    weapons.AvailableMeleeWeapon.emplace_back(h);
  }
  weapons.EquipMeleeWeapon();
  EXPECT_EQ(e.Current_Attack_Type, Fighting::MeleeWeapon);
  EXPECT_EQ(weapons.Current_Equipped_Weapon.get(), &held);
  EXPECT_TRUE(held.object().active_self());
  EXPECT_FALSE(spare.object().active_self());
}

}  // namespace
}  // namespace game
