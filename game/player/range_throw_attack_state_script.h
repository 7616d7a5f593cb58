#pragma once
// Timing of a throw, on the throw's animator state: the throwable is released inside the
// window between startFire and endFire (normalized state time), and the throw ends after it
// or past allowMovementAt. Enemies do not throw, so on an enemy it does nothing.

#include "engine/anim/state_machine_behaviour.h"
#include "game/player/character_type.h"

namespace game {

class RangeThrowAttack_StateScript : public bt::StateMachineBehaviour {
  BT_STATE_BEHAVIOUR(RangeThrowAttack_StateScript)
 public:
  float startFire = 0;
  float endFire = 0;
  float allowMovementAt = 0;
  CharacterType characterType = CharacterType::Player;

  void on_state_enter(bt::Animator& animator, const bt::AnimatorStateInfo& state, int layer) override;
  void on_state_update(bt::Animator& animator, const bt::AnimatorStateInfo& state, int layer) override;
};

}  // namespace game
