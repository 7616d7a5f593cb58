#pragma once
// A melee weapon of the player. While the player's swing has its damage window open, the
// weapon's hit box hurts what it touches: an enemy at most once per 0.4 s, a prop, a car.

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/ui/image.h"

namespace game {

class PlayerScript;

enum class HittingObject { rightHand = 0, leftHand = 1, rightFoot = 2, leftFoot = 3, specialMelee = 4 };

class PlayerAttackCheck : public bt::Component {
  BT_COMPONENT(PlayerAttackCheck, bt::Component)
 public:
  static constexpr int kCarHitDamage = 20;

  HittingObject hittingObject = HittingObject::rightHand;  // only specialMelee deals damage
  bt::Ref<PlayerScript> ps;
  std::vector<std::string> targetTags;
  int damage = 50;
  int MeleeAttack_ID = 0;  // the animator's "MeleeAttackID" for this weapon's swing
  bool isAvailable = false;
  bool showBlood = true;
  bool activateRagdoll = false;
  bt::Sprite weaponSprite;
  std::vector<bt::AudioClip> attackClips;

  void on_trigger_enter(bt::Collider& other) override;
  void ApplyDamage(bt::Collider& col);
  void AttackSound();
};

}  // namespace game
