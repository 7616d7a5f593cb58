#pragma once
// The on-foot player's own rules on top of the third-person character: which input the
// character accepts, swimming, blocked-area notices, break areas, crate carrying through the
// context action button, the special-attack zone's target, the weapon inventory and the four
// attacks.
//
// One class, three files by family:
//   player_script.cpp          fields, hooks, swimming, blocked and break areas, crates
//   player_script_weapons.cpp  weapon inventory switching (NextRangedWeapon, NextMeleeWeapon,
//                              NextThrowableWeapon, Equip_Unequip_Gun) and the weapon fields'
//                              part of the table
//   player_script_attacks.cpp  firing with auto-aim, melee, throws and the take-downs

#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {
class Animator;
class vThirdPersonController;
}  // namespace bt

namespace game {

class GameManager;
class PlayerAttackCheck;
class PlayerWeaponScript;
class SpecialAttackZoneScript;
class UIController;

class PlayerScript : public bt::Component {
  BT_COMPONENT(PlayerScript, bt::Component)
 public:
  static constexpr float kSwimStep = 0.1f;
  static constexpr double kSwimStepTime = 0.01;
  static constexpr float kAimSearchReset = 100;

  bt::Ref<bt::vThirdPersonController> vtdc;
  bt::Ref<PlayerAttackCheck> currentMeleeWeapon;
  bt::Ref<PlayerWeaponScript> currentRangedWeapon;
  bt::Ref<PlayerWeaponScript> currentThrowWeapon;
  bt::Ref<SpecialAttackZoneScript> saz;
  bool isGunEquipped = false;
  bool isFiring = false;
  bool meleeHitting = false;
  bool isAttacking = false;
  bt::Ref<bt::SceneObject> Attack_Button;
  bt::Ref<bt::SceneObject> SpecialAttack_Button;
  bt::Ref<bt::SceneObject> CrouchButton;
  bt::Ref<bt::SceneObject> switchMelee;
  bt::Ref<bt::SceneObject> FireGun_Butt;
  bt::Ref<bt::SceneObject> MeleeAttack_Butt;
  bt::Ref<bt::SceneObject> ThrowAttack_Butt;
  std::vector<bt::Ref<PlayerAttackCheck>> MeleeWeaponMeshes;
  std::vector<bt::Ref<PlayerWeaponScript>> RangedWeaponMeshes;
  std::vector<bt::Ref<PlayerWeaponScript>> ThrowWeaponPrefabs;
  int currentMeleeIndex = 0;
  int currentRangedWeaponsIndex = 0;
  int currentThrowWeaponIndex = 0;
  std::vector<bt::Ref<bt::SceneObject>> enemiesInSight;
  float closestDistance = kAimSearchReset;
  bt::Ref<bt::SceneObject> currentFireTarget;
  bt::Ref<bt::Animator> animator;
  bool inDynamicAction = false;
  bt::Ref<UIController> uicontroller;
  bt::Ref<GameManager> gm;
  bt::Transform* _transform = nullptr;
  float swimAnimatorValue = 0;

  // ---- Crates (player_script.cpp) ----
  void DynamicActionButton();
  void CratePickDrop(bool isPicked);
  bt::Routine SetSwimTo1();
  bt::Routine SetSwimTo0();

  // ---- Weapon inventory (player_script_weapons.cpp) ----
  void NextRangedWeapon();
  void NextMeleeWeapon();
  void NextThrowableWeapon();
  void Equip_Unequip_Gun();

  // ---- Attacks (player_script_attacks.cpp) ----
  void Firing();
  void StopFiring();
  void WeaponFire();
  void CheckDistance();
  void SpecialMeleeAttack();
  void MeleeAttack_Start();
  void MeleeAttack_End();
  void SetMeleeHittingTrue();
  void SetMeleeHittingFalse();
  void ThrowWeaponAttack_Start();
  void ThrowBladesFire();
  void ThrowWeaponAttack_End();
  void SpecialAttack();
  void KnockOutAttackStart();
  void KnockOutAttackEnd();
  void CounterKnockOutAttack();
  void CounterKnockOutAttack1Start();
  void CounterKnockOutAttack1End();
  void CounterKnockOutAttack2Start();
  void CounterKnockOutAttack2End();

  // ---- Hooks (player_script.cpp) ----
  void awake() override;
  void start() override;
  void fixed_update() override;
  void on_collision_enter(const bt::Collision& c) override;
  void on_collision_exit(const bt::Collision& c) override;
  void on_trigger_enter(bt::Collider& other) override;
  void on_trigger_exit(bt::Collider& other) override;

  // The player's health as the character carries it; 0 without a character.
  float health() const;

 private:
  // Each family adds its own part of the class's table.
  static void reflect_weapons(bt::ClassBuilder<PlayerScript>& c);
  static void reflect_attacks(bt::ClassBuilder<PlayerScript>& c);
  void take_references();
};

}  // namespace game
