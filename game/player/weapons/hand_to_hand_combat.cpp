/*
 * Exposes the punch range and the pause between punches to reflection by name, and adds no
 * behaviour of its own.
 */
#include "game/player/weapons/hand_to_hand_combat.h"

#include "engine/core/reflection.h"

namespace game {

BT_REGISTER_COMPONENT(HandToHandCombat)
void HandToHandCombat::reflect(bt::ClassBuilder<HandToHandCombat>& c) {
  c.field("Hand2Hand_AttackRange", &HandToHandCombat::Hand2Hand_AttackRange)
      .field("Hand2Hand_Attack_Speed", &HandToHandCombat::Hand2Hand_Attack_Speed);
}

}  // namespace game
