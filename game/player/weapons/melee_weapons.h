#pragma once
// An enemy's melee weapons: the enemy equips the ones it holds before a fight.

#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class EnemyAI_Alternate;
class HitCheck;

class MeleeWeapons : public bt::Component {
  BT_COMPONENT(MeleeWeapons, bt::Component)
 public:
  bt::Ref<EnemyAI_Alternate> eai;
  std::vector<bt::Ref<HitCheck>> AvailableMeleeWeapon;
  bt::Ref<HitCheck> Current_Equipped_Weapon;

  void awake() override;
  // Every held weapon in list order is shown and made current; the last sets the stopping
  // distance.
  void EquipMeleeWeapon();
};

}  // namespace game
