/*
 * Turns the touches of a melee hit box into damage. on_trigger_enter filters them by tag, by
 * weapon kind and by the swing window that PlayerScript keeps in meleeHitting; ApplyDamage then
 * looks at the target's components, enemy before prop, and leaves the rest to the car check. The
 * limit on repeated hits is kept in the enemy's canBeHit, not in the weapon.
 */
#include "game/player/player_attack_check.h"

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/npc/enemy_ai_alternate.h"
#include "game/player/player_script.h"
#include "game/player/prop_health.h"
#include "game/player/weapons/damage_targets.h"

BT_ENUM_NAMES(game::HittingObject, {"rightHand", 0}, {"leftHand", 1}, {"rightFoot", 2}, {"leftFoot", 3},
              {"specialMelee", 4})

namespace game {

BT_REGISTER_COMPONENT(PlayerAttackCheck)
void PlayerAttackCheck::reflect(bt::ClassBuilder<PlayerAttackCheck>& c) {
  c.field("hittingObject", &PlayerAttackCheck::hittingObject)
      .field("ps", &PlayerAttackCheck::ps)
      .field("targetTags", &PlayerAttackCheck::targetTags)
      .field("damage", &PlayerAttackCheck::damage)
      .field("MeleeAttack_ID", &PlayerAttackCheck::MeleeAttack_ID)
      .field("isAvailable", &PlayerAttackCheck::isAvailable)
      .field("showBlood", &PlayerAttackCheck::showBlood)
      .field("activateRagdoll", &PlayerAttackCheck::activateRagdoll)
      .field("weaponSprite", &PlayerAttackCheck::weaponSprite)
      .field("attackClips", &PlayerAttackCheck::attackClips)
      .method("AttackSound", &PlayerAttackCheck::AttackSound);
}

void PlayerAttackCheck::on_trigger_enter(bt::Collider& other) {
  if (tag_listed(targetTags, other.object().tag()) && hittingObject == HittingObject::specialMelee && ps &&
      ps->meleeHitting)
    ApplyDamage(other);
}

void PlayerAttackCheck::ApplyDamage(bt::Collider& col) {
  bt::SceneObject& target = col.object();
  if (auto* enemy = target.get_component<EnemyAI_Alternate>()) {
    // Checked before the trace and the damage, so a refused touch leaves neither behind.
    if (!enemy->canBeHit) return;
    world().trace().record("attack", name() + " hits " + target.name() + " for " + std::to_string(damage));
    enemy->SetCanBeHit();
    enemy->GetHit(damage, showBlood);
  } else if (auto* prop = target.get_component<PropHealth>()) {
    prop->GetDamage();
  } else {
    // Cars get the fixed kCarHitDamage and props their own loss per hit; the weapon's damage field
    // counts for enemies only.
    hit_car_body(target, kCarHitDamage);
  }
}

void PlayerAttackCheck::AttackSound() {
  // A source that is already playing is left alone, so repeated calls do not restart the sound.
  auto* source = get_component<bt::AudioSource>();
  if (source && !source->is_playing()) source->play();
}

}  // namespace game
