// PlayerScript's weapon inventory: switching within each family and the gun mode.
#include "engine/core/reflection.h"
#include "game/player/player_script.h"

namespace game {

void PlayerScript::reflect_weapons(bt::ClassBuilder<PlayerScript>& c) {
  // The weapon fields (currentMeleeWeapon, currentRangedWeapon, currentThrowWeapon and the three
  // arrays) join the table here, beside the weapon classes they name.
  c.method("NextRangedWeapon", &PlayerScript::NextRangedWeapon)
      .method("NextMeleeWeapon", &PlayerScript::NextMeleeWeapon)
      .method("NextThrowableWeapon", &PlayerScript::NextThrowableWeapon)
      .method("Equip_Unequip_Gun", &PlayerScript::Equip_Unequip_Gun);
}

void PlayerScript::NextRangedWeapon() {}
void PlayerScript::NextMeleeWeapon() {}
void PlayerScript::NextThrowableWeapon() {}
void PlayerScript::Equip_Unequip_Gun() {}

}  // namespace game
