#pragma once
// An enemy's fist or melee weapon hit box. While its holder's damage window is open it hurts
// the first living character of a listed tag it touches, once per swing, and only when the
// holder fights with this kind of weapon.

#include <string>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class EnemyAI_Alternate;

enum class AttackType { Hand2Hand = 0, MeleeWeapon = 1 };

class HitCheck : public bt::Component {
  BT_COMPONENT(HitCheck, bt::Component)
 public:
  AttackType Attack_Type = AttackType::Hand2Hand;
  float Weapon_ReHit_Time = 0;    // seconds between swings
  float Weapon_Attack_Range = 0;  // the holder's stopping distance
  std::vector<std::string> MeleeWeapon_Animation;  // the two swings' animator triggers
  bool hasWeapon = false;
  bt::Ref<EnemyAI_Alternate> eai;
  std::vector<std::string> HitObjectTags;
  int damage = 0;
  int dmg = 0;

  void on_trigger_enter(bt::Collider& other) override;

 private:
  bool fits_attack_type() const;
};

}  // namespace game
