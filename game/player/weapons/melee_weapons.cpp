/*
 * Switches an enemy to melee fighting and brings out the weapons marked as held. awake finds the
 * enemy on the same object, and equipping then writes to that enemy and its navigation agent.
 */
#include "game/player/weapons/melee_weapons.h"

#include "engine/core/reflection.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/npc/enemy_ai_alternate.h"
#include "game/player/weapons/hit_check.h"

namespace game {

BT_REGISTER_COMPONENT(MeleeWeapons)
void MeleeWeapons::reflect(bt::ClassBuilder<MeleeWeapons>& c) {
  c.field("AvailableMeleeWeapon", &MeleeWeapons::AvailableMeleeWeapon)
      .field("Current_Equipped_Weapon", &MeleeWeapons::Current_Equipped_Weapon)
      .method("EquipMeleeWeapon", &MeleeWeapons::EquipMeleeWeapon);
}

void MeleeWeapons::awake() { eai = get_component<EnemyAI_Alternate>(); }

void MeleeWeapons::EquipMeleeWeapon() {
  // Set even when no listed weapon is held; the current weapon and stopping distance then stay as
  // they were.
  if (eai) eai->Current_Attack_Type = EnemyAI_Alternate::ATTACK_TYPE::MeleeWeapon;
  for (const auto& weapon : AvailableMeleeWeapon) {
    if (!weapon || !weapon->hasWeapon) continue;
    weapon->object().set_active(true);
    Current_Equipped_Weapon = weapon;
    if (eai && eai->nma) eai->nma->stopping_distance = weapon->Weapon_Attack_Range;
  }
}

}  // namespace game
