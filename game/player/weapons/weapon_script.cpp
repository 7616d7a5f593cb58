/*
 * Plays the sound and shows the flash of a single shot, and exposes the gun's tuning to
 * reflection. The tuning values are only stored here; Fire reads none of the numbers.
 */
#include "game/player/weapons/weapon_script.h"

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "game/common/null_safe.h"

namespace game {

BT_REGISTER_COMPONENT(WeaponScript)
void WeaponScript::reflect(bt::ClassBuilder<WeaponScript>& c) {
  c.field("damage", &WeaponScript::damage)
      .field("Weapon_Attack_Range", &WeaponScript::Weapon_Attack_Range)
      .field("attack_Per_Busts", &WeaponScript::attack_Per_Busts)
      .field("remainingBurst", &WeaponScript::remainingBurst)
      .field("fireRate", &WeaponScript::fireRate)
      .field("hasWeapon", &WeaponScript::hasWeapon)
      .field("projectile_prefab", &WeaponScript::projectile_prefab)
      .field("fireSound", &WeaponScript::fireSound)
      .field("muzzleFlash", &WeaponScript::muzzleFlash)
      .method("Fire", &WeaponScript::Fire);
}

// Neither damage nor remainingBurst is touched, so counting the burst and hurting the target are
// up to the caller.
void WeaponScript::Fire() {
  if (auto* source = get_component<bt::AudioSource>()) source->play_one_shot(fireSound);
  set_active(muzzleFlash.get(), true);
}

}  // namespace game
