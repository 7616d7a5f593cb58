#pragma once
// Timing of a melee swing, on the swing's animator state: it opens the damage window between
// startDamage and endDamage (normalized state time, 1 is one pass), closes it after, and
// frees the player's movement past allowMovementAt. On an enemy it only opens and closes
// the enemy's damage window.

#include "engine/anim/state_machine_behaviour.h"
#include "game/player/character_type.h"

namespace game {

class MeleeAttack_StateScript : public bt::StateMachineBehaviour {
  BT_STATE_BEHAVIOUR(MeleeAttack_StateScript)
 public:
  float startDamage = 0;
  float endDamage = 0;
  float allowMovementAt = 0;
  CharacterType characterType = CharacterType::Player;

  void on_state_enter(bt::Animator& animator, const bt::AnimatorStateInfo& state, int layer) override;
  void on_state_update(bt::Animator& animator, const bt::AnimatorStateInfo& state, int layer) override;
};

}  // namespace game
