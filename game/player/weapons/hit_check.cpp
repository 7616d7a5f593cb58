/*
 * Turns a trigger contact into damage on a character. The holder's hitting flag is the shared
 * state: a contact counts only while it is set, and the contact that lands clears it, so later
 * contacts do nothing until it is set again.
 */
#include "game/player/weapons/hit_check.h"

#include "engine/character/third_person_controller.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/npc/enemy_ai_alternate.h"
#include "game/player/character_requests.h"
#include "game/player/weapons/damage_targets.h"

BT_ENUM_NAMES(game::AttackType, {"Hand2Hand", 0}, {"MeleeWeapon", 1})

namespace game {

BT_REGISTER_COMPONENT(HitCheck)
void HitCheck::reflect(bt::ClassBuilder<HitCheck>& c) {
  c.field("Attack_Type", &HitCheck::Attack_Type)
      .field("Weapon_ReHit_Time", &HitCheck::Weapon_ReHit_Time)
      .field("Weapon_Attack_Range", &HitCheck::Weapon_Attack_Range)
      .field("MeleeWeapon_Animation", &HitCheck::MeleeWeapon_Animation)
      .field("hasWeapon", &HitCheck::hasWeapon)
      .field("eai", &HitCheck::eai)
      .field("HitObjectTags", &HitCheck::HitObjectTags)
      .field("damage", &HitCheck::damage)
      .field("dmg", &HitCheck::dmg);
}

// Dereferences eai without a check, so call it only after eai is known to be set, as
// on_trigger_enter does. The two enums are separate types and are matched pair by pair; a ranged
// fighter matches no hit box.
bool HitCheck::fits_attack_type() const {
  using Enemy = EnemyAI_Alternate::ATTACK_TYPE;
  switch (eai->Current_Attack_Type) {
    case Enemy::HandToHand: return Attack_Type == AttackType::Hand2Hand;
    case Enemy::MeleeWeapon: return Attack_Type == AttackType::MeleeWeapon;
    case Enemy::RangedWeapon: return false;
  }
  return false;
}

void HitCheck::on_trigger_enter(bt::Collider& other) {
  bt::SceneObject& target = other.object();
  if (!tag_listed(HitObjectTags, target.tag()) || !eai || !eai->hitting) return;
  auto* character = target.get_component<bt::vThirdPersonController>();
  if (!character || character->currentHealth <= 0 || !fits_attack_type()) return;
  world().trace().record("weapon", eai->name() + "'s " + name() + " hits " + target.name() + " for " +
                                       std::to_string(damage));
  CustomDamage(*character, damage);
  // Cleared only after a hit lands. Touching an unlisted, dead or mismatched target returns
  // earlier and leaves the swing able to hit someone else.
  eai->hitting = false;
}

}  // namespace game
