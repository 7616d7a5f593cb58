// PlayerScript's attacks: firing with auto-aim, melee swings, throws and the take-downs.
#include "engine/core/reflection.h"
#include "game/player/player_script.h"

namespace game {

void PlayerScript::reflect_attacks(bt::ClassBuilder<PlayerScript>& c) {
  c.method("Firing", &PlayerScript::Firing)
      .method("StopFiring", &PlayerScript::StopFiring)
      .method("WeaponFire", &PlayerScript::WeaponFire)
      .method("CheckDistance", &PlayerScript::CheckDistance)
      .method("SpecialMeleeAttack", &PlayerScript::SpecialMeleeAttack)
      .method("MeleeAttack_Start", &PlayerScript::MeleeAttack_Start)
      .method("MeleeAttack_End", &PlayerScript::MeleeAttack_End)
      .method("SetMeleeHittingTrue", &PlayerScript::SetMeleeHittingTrue)
      .method("SetMeleeHittingFalse", &PlayerScript::SetMeleeHittingFalse)
      .method("ThrowWeaponAttack_Start", &PlayerScript::ThrowWeaponAttack_Start)
      .method("ThrowBladesFire", &PlayerScript::ThrowBladesFire)
      .method("ThrowWeaponAttack_End", &PlayerScript::ThrowWeaponAttack_End)
      .method("SpecialAttack", &PlayerScript::SpecialAttack)
      .method("KnockOutAttackStart", &PlayerScript::KnockOutAttackStart)
      .method("KnockOutAttackEnd", &PlayerScript::KnockOutAttackEnd)
      .method("CounterKnockOutAttack", &PlayerScript::CounterKnockOutAttack)
      .method("CounterKnockOutAttack1Start", &PlayerScript::CounterKnockOutAttack1Start)
      .method("CounterKnockOutAttack1End", &PlayerScript::CounterKnockOutAttack1End)
      .method("CounterKnockOutAttack2Start", &PlayerScript::CounterKnockOutAttack2Start)
      .method("CounterKnockOutAttack2End", &PlayerScript::CounterKnockOutAttack2End);
}

void PlayerScript::Firing() {}
void PlayerScript::StopFiring() {}
void PlayerScript::WeaponFire() {}
void PlayerScript::CheckDistance() {}
void PlayerScript::SpecialMeleeAttack() {}
void PlayerScript::MeleeAttack_Start() {}
void PlayerScript::MeleeAttack_End() {}
void PlayerScript::SetMeleeHittingTrue() {}
void PlayerScript::SetMeleeHittingFalse() {}
void PlayerScript::ThrowWeaponAttack_Start() {}
void PlayerScript::ThrowBladesFire() {}
void PlayerScript::ThrowWeaponAttack_End() {}
void PlayerScript::SpecialAttack() {}
void PlayerScript::KnockOutAttackStart() {}
void PlayerScript::KnockOutAttackEnd() {}
void PlayerScript::CounterKnockOutAttack() { CounterKnockOutAttack1Start(); }
void PlayerScript::CounterKnockOutAttack1Start() {}
void PlayerScript::CounterKnockOutAttack1End() {}
void PlayerScript::CounterKnockOutAttack2Start() {}
void PlayerScript::CounterKnockOutAttack2End() {}

}  // namespace game
