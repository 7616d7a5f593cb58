/*
 * Turns the progress of the throw animation into calls on the player script. Entering the state
 * plays the audio source of the throwable in hand; each update then compares the normalized time
 * with the thresholds and fires or ends the throw. Nothing is remembered between updates, so the
 * same call can be made on many frames in a row.
 */
#include "game/player/range_throw_attack_state_script.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "game/player/player_script.h"
#include "game/player/weapons/player_weapon_script.h"

namespace game {

BT_REGISTER_STATE_BEHAVIOUR(RangeThrowAttack_StateScript)
void RangeThrowAttack_StateScript::reflect(bt::RecordBuilder<RangeThrowAttack_StateScript>& r) {
  r.field("startFire", &RangeThrowAttack_StateScript::startFire)
      .field("endFire", &RangeThrowAttack_StateScript::endFire)
      .field("allowMovementAt", &RangeThrowAttack_StateScript::allowMovementAt)
      .field("characterType", &RangeThrowAttack_StateScript::characterType);
}

void RangeThrowAttack_StateScript::on_state_enter(bt::Animator& animator, const bt::AnimatorStateInfo&, int) {
  if (characterType != CharacterType::Player) return;
  auto* player = animator.get_component<PlayerScript>();
  if (!player || !player->currentThrowWeapon) return;
  if (auto* source = player->currentThrowWeapon->get_component<bt::AudioSource>()) source->play();
}

void RangeThrowAttack_StateScript::on_state_update(bt::Animator& animator, const bt::AnimatorStateInfo& state, int) {
  if (characterType != CharacterType::Player) return;
  auto* player = animator.get_component<PlayerScript>();
  if (!player) return;
  const float t = state.normalized_time;
  // Both ends of the window count, and each update inside it calls ThrowBladesFire again.
  if (startFire <= t && t <= endFire) player->ThrowBladesFire();
  else if (t > endFire) player->ThrowWeaponAttack_End();
  // Tested apart from the window, so the end can come before the window closes: with startFire
  // 0.3, endFire 0.6 and allowMovementAt 0.5, an update at 0.55 both fires and ends the throw.
  if (t > allowMovementAt) player->ThrowWeaponAttack_End();
}

}  // namespace game
