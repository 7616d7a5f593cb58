#pragma once
// An enemy's guns. The enemy equips the guns it holds and, in range, presses "fire": the
// animator's fire state calls Fire, which runs a burst. A burst ends after attack_Per_Busts
// hits (misses do not count), then rests 3 s before the enemy may start the next.
//
// Trace ("weapon"): each shot, hit or miss.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/physics/physics_world.h"

namespace bt {
class LineRenderer;
}

namespace game {

class EnemyAI_Alternate;
class WeaponScript;

class RangedWeapons : public bt::Component {
  BT_COMPONENT(RangedWeapons, bt::Component)
 public:
  static constexpr float kShotRadius = 0.2f;
  static constexpr float kShotReach = 100;
  static constexpr double kBurstRest = 3;
  static constexpr float kProjectileSpeed = 20;

  bt::Ref<EnemyAI_Alternate> eai;
  std::vector<bt::Ref<WeaponScript>> AvailableRangedWeapons;
  bt::Ref<WeaponScript> Current_Equipped_Weapon;
  bt::Ref<bt::SceneObject> RayCast_Pos;  // the shot's origin; forward is the aim
  bt::Ref<bt::LineRenderer> weaponAimLineRenderer;
  std::vector<std::string> captiveTags;
  std::vector<std::string> enemyTags;  // what a shot may hit
  bool lookingAtCaptive = false;
  bool lookingAtEnemy = true;
  bool isFiring = false;  // a burst is running
  bt::Ref<bt::SceneObject> lastTarget;
  std::optional<bt::RaycastHit> hit;

  void awake() override;

  void EquipRangedWeapon();
  void FireButton();
  void Fire();
  bt::Routine FireWeapon();
  void Instantiate_Projectile();

 private:
  bool shoot(WeaponScript& weapon);  // whether the shot hit and counts for the burst
};

}  // namespace game
