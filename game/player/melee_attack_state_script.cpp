/*
 * Times a melee swing by the progress of its animation state. On entry the player's attack ID is
 * cleared and the weapon's sound played; on each update the normalized time switches hitting on
 * and off and later ends the attack. The characterType field decides whether the player script or
 * the enemy brain on the animator's object is driven.
 */
#include "game/player/melee_attack_state_script.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "game/npc/enemy_ai_alternate.h"
#include "game/player/player_attack_check.h"
#include "game/player/player_script.h"


namespace game {

BT_REGISTER_STATE_BEHAVIOUR(MeleeAttack_StateScript)
void MeleeAttack_StateScript::reflect(bt::RecordBuilder<MeleeAttack_StateScript>& r) {
  r.field("startDamage", &MeleeAttack_StateScript::startDamage)
      .field("endDamage", &MeleeAttack_StateScript::endDamage)
      .field("allowMovementAt", &MeleeAttack_StateScript::allowMovementAt)
      .field("characterType", &MeleeAttack_StateScript::characterType);
}

void MeleeAttack_StateScript::on_state_enter(bt::Animator& animator, const bt::AnimatorStateInfo&, int) {
  if (characterType != CharacterType::Player) return;
  // Cleared before the weapon checks, so it is reset even when the player holds no weapon.
  animator.set_integer("MeleeAttackID", 0);
  auto* player = animator.get_component<PlayerScript>();
  if (!player || !player->currentMeleeWeapon) return;
  if (auto* source = player->currentMeleeWeapon->get_component<bt::AudioSource>()) source->play();
}

void MeleeAttack_StateScript::on_state_update(bt::Animator& animator, const bt::AnimatorStateInfo& state, int) {
  const float t = state.normalized_time;
  if (characterType == CharacterType::Player) {
    auto* player = animator.get_component<PlayerScript>();
    if (!player) return;
    // Both ends are inclusive. With a window of 0.2 to 0.5, a time of 0.1 calls neither method,
    // 0.3 turns hitting on and 0.6 turns it off.
    if (startDamage <= t && t <= endDamage) player->SetMeleeHittingTrue();
    else if (t > endDamage) player->SetMeleeHittingFalse();
    // Called on every update past this point, not just once.
    if (t > allowMovementAt) player->MeleeAttack_End();
    return;
  }
  auto* enemy = animator.get_component<EnemyAI_Alternate>();
  if (!enemy) return;
  if (startDamage <= t && t <= endDamage) enemy->SetMeleeHittingTrue();
  else if (t > endDamage) enemy->SetMeleeHittingFalse();
  // Runs after the window test, so it wins if allowMovementAt falls inside the damage window.
  if (t > allowMovementAt) enemy->SetMeleeHittingFalse();
}

}  // namespace game
