// The weapon inventory: cycling each family through its owned members, the HUD slots and
// counters, and a gun and a melee weapon putting each other away.
#include <gtest/gtest.h>

#include "game/testing/combat_fixture.h"

namespace game {
namespace {

class InventoryTest : public ::testing::Test, public testing::CombatFixture {};

TEST_F(InventoryTest, GunPressesCycleThroughOwnedGunsAndBackToNone) {
  start();
  gun("Pistol", true, 7);
  gun("Shotgun", false);
  auto& rifle = gun("Rifle", true, 30);
  struct Press {
    const char* in_hand;  // "" for none
    // The counter reads "0", not blank, when no gun is in hand.
    const char* counter;
    const char* slot_icon;
    bool fire_interactable;
  };
  // The shotgun is not owned, so the presses step from the pistol straight to the rifle. The press
  // after the last owned gun empties the hand, and the fourth starts again at the pistol, which
  // shows that the empty hand is a stop in the cycle and not its end.
  const Press presses[] = {{"Pistol", "7", "PistolIcon", true},
                           {"Rifle", "30", "RifleIcon", true},
                           {"", "0", "none", false},
                           {"Pistol", "7", "PistolIcon", true}};
  for (const Press& p : presses) {
    player->NextRangedWeapon();
    // An empty hand becomes "", which equals in_hand of the third press and no gun's name, so the
    // loop below then expects every gun object to be inactive.
    std::string held = player->currentRangedWeapon ? player->currentRangedWeapon->name() : "";
    EXPECT_EQ(held, p.in_hand);
    EXPECT_EQ(text_of(&ui->gunAmmo_Count_UI->object()), p.counter) << p.in_hand;
    EXPECT_EQ(slot(1), p.slot_icon);
    EXPECT_EQ(interactable(player->FireGun_Butt), p.fire_interactable);
    for (const auto& g : player->RangedWeaponMeshes)
      EXPECT_EQ(g->object().active_self(), g->name() == held) << g->name() << " with " << p.in_hand << " in hand";
  }
  EXPECT_FALSE(rifle.object().active_self());
}

TEST_F(InventoryTest, WithoutAnOwnedMemberEveryPressEndsEmptyHanded) {
  start();
  gun("Pistol", false);
  melee("Bat", false);
  throwable("Blades", false, "Blade");
  // One press would show only that the search fails from the starting state. Three show that a
  // failed search leaves a state from which the next press fails in the same way.
  for (int i = 0; i < 3; ++i) {
    player->NextRangedWeapon();
    player->NextMeleeWeapon();
    player->NextThrowableWeapon();
    EXPECT_FALSE(player->currentRangedWeapon);
    EXPECT_FALSE(player->currentMeleeWeapon);
    EXPECT_FALSE(player->currentThrowWeapon);
    EXPECT_EQ(text_of(&ui->gunAmmo_Count_UI->object()), "0");
    EXPECT_EQ(text_of(&ui->throw_Count_UI->object()), "0");
    EXPECT_EQ(slot(0) + slot(1) + slot(2), "nonenonenone");
    EXPECT_FALSE(interactable(player->ThrowAttack_Butt));
    EXPECT_TRUE(player->Attack_Button->active_self());
  }
}

TEST_F(InventoryTest, AGunAndAMeleeWeaponPutEachOtherAwayAndLeaveTheThrowable) {
  start();
  auto& pistol = gun("Pistol", true, 7);
  auto& bat = melee("Bat", true);
  auto& blades = throwable("Blades", true, "Blade", 4);
  player->NextThrowableWeapon();
  // The test stops here if the blades were not taken, because its closing checks are about them
  // staying in hand.
  ASSERT_EQ(player->currentThrowWeapon.get(), &blades);
  EXPECT_EQ(text_of(&ui->throw_Count_UI->object()), "4");

  player->NextMeleeWeapon();
  EXPECT_EQ(player->currentMeleeWeapon.get(), &bat);
  EXPECT_TRUE(bat.object().active_self());
  EXPECT_FALSE(player->Attack_Button->active_self());
  EXPECT_TRUE(player->MeleeAttack_Butt->active_self());
  EXPECT_EQ(slot(0), "BatIcon");

  player->NextRangedWeapon();  // the bat goes away
  EXPECT_EQ(player->currentRangedWeapon.get(), &pistol);
  EXPECT_FALSE(player->currentMeleeWeapon);
  EXPECT_FALSE(bat.object().active_self());
  // The index is back at 0 once the weapon is gone, and the next melee press takes the bat in one
  // step, not the empty hand that follows it in the cycle.
  EXPECT_EQ(player->currentMeleeIndex, 0);
  EXPECT_FALSE(player->MeleeAttack_Butt->active_self());
  EXPECT_TRUE(player->Attack_Button->active_self());
  EXPECT_EQ(slot(0), "none");
  EXPECT_EQ(slot(1), "PistolIcon");

  player->NextMeleeWeapon();  // and the pistol
  EXPECT_EQ(player->currentMeleeWeapon.get(), &bat);
  EXPECT_FALSE(player->currentRangedWeapon);
  EXPECT_FALSE(pistol.object().active_self());
  EXPECT_EQ(player->currentRangedWeaponsIndex, 0);
  EXPECT_FALSE(interactable(player->FireGun_Butt));
  EXPECT_EQ(text_of(&ui->gunAmmo_Count_UI->object()), "0");
  EXPECT_EQ(slot(1), "none");

  // The bat and the pistol have changed places twice since the blades were taken, and neither swap
  // may touch the third slot or its button.
  EXPECT_EQ(player->currentThrowWeapon.get(), &blades);
  EXPECT_EQ(slot(2), "BladesIcon");
  EXPECT_TRUE(interactable(player->ThrowAttack_Butt));
}

TEST_F(InventoryTest, DrawingTheGunHidesTheHandControlsAndPuttingItAwayBringsThemBack) {
  start();
  auto& pistol = gun("Pistol", true);
  auto& bat = melee("Bat", true);
  player->NextMeleeWeapon();
  // Set by hand so that the draw has a crouch to end; had it been false all along, the check after
  // the draw would prove nothing.
  character->isCrouching = true;
  player->Equip_Unequip_Gun();
  EXPECT_TRUE(player->isGunEquipped);
  for (auto* b : {&player->SpecialAttack_Button, &player->Attack_Button, &player->switchMelee,
                  &player->MeleeAttack_Butt, &player->CrouchButton})
    EXPECT_FALSE((*b)->active_self()) << (*b)->name();
  EXPECT_FALSE(bat.object().active_self());
  EXPECT_TRUE(player->FireGun_Butt->active_self());
  EXPECT_TRUE(pistol.object().active_self());
  EXPECT_FALSE(character->isCrouching);

  // Moved off 0 by hand, so that the 0 expected below can come only from putting the gun away.
  player->currentMeleeIndex = 1;
  // The same method draws and puts away: with the gun equipped, this second call has to undo the
  // first.
  player->Equip_Unequip_Gun();
  EXPECT_FALSE(player->isGunEquipped);
  for (auto* b : {&player->SpecialAttack_Button, &player->Attack_Button, &player->switchMelee, &player->CrouchButton})
    EXPECT_TRUE((*b)->active_self()) << (*b)->name();
  EXPECT_EQ(player->currentMeleeIndex, 0);
  EXPECT_FALSE(player->FireGun_Butt->active_self());
  EXPECT_FALSE(pistol.object().active_self());
}

}  // namespace
}  // namespace game
