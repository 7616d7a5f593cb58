// How the enemy holds and uses its weapons: the fist, melee and gun components it carries.
#include <functional>

#include "engine/core/scene_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/npc/enemy_ai_alternate.h"
#include "game/player/weapons/hand_to_hand_combat.h"
#include "game/player/weapons/hit_check.h"
#include "game/player/weapons/melee_weapons.h"
#include "game/player/weapons/ranged_weapons.h"
#include "game/player/weapons/weapon_script.h"

namespace game {

namespace {
constexpr float kDefaultPunchInterval = 3;  // a hand-to-hand enemy without its punch timing

// Every object under `root`, inactive ones included, the root first.
void each_below(bt::SceneObject& root, const std::function<void(bt::SceneObject&)>& fn) {
  // Calls fn on the parent before its children, so weapons are collected in the order of the tree.
  fn(root);
  for (bt::SceneObject* child : root.children()) each_below(*child, fn);
}
}  // namespace

// Must run before InitializeWeapons, which drops the weapons of a kind whose component pointer is
// still null. An enemy may lack some of the three; the methods below check for that.
void EnemyAI_Alternate::find_weapon_components() {
  hand2handCombat = get_component<HandToHandCombat>();
  rangedWeapons = get_component<RangedWeapons>();
  meleeWeapons = get_component<MeleeWeapons>();
}

// Appends to the lists without clearing them, so a second call would enter each weapon twice.
void EnemyAI_Alternate::InitializeWeapons() {
  if (!rightforearm) return;
  each_below(*rightforearm, [this](bt::SceneObject& o) {
    // A HitCheck with another attack type, or one for a weapon the enemy does not own, is passed
    // over.
    if (auto* box = o.get_component<HitCheck>(); box && meleeWeapons && box->Attack_Type == AttackType::MeleeWeapon &&
                                                 box->hasWeapon)
      meleeWeapons->AvailableMeleeWeapon.emplace_back(box);
    if (auto* gun = o.get_component<WeaponScript>(); gun && rangedWeapons && gun->hasWeapon)
      rangedWeapons->AvailableRangedWeapons.emplace_back(gun);
  });
}

void EnemyAI_Alternate::equip_ranged() {
  if (rangedWeapons) rangedWeapons->EquipRangedWeapon();
}

void EnemyAI_Alternate::equip_melee() {
  if (meleeWeapons) meleeWeapons->EquipMeleeWeapon();
}

// isFiring is raised before FireButton, so further calls do nothing until stop_burst_flag, or
// other code, lowers it.
void EnemyAI_Alternate::start_burst_if_idle() {
  if (!rangedWeapons || rangedWeapons->isFiring) return;
  rangedWeapons->isFiring = true;
  rangedWeapons->FireButton();
}

void EnemyAI_Alternate::stop_burst_flag() {
  if (rangedWeapons) rangedWeapons->isFiring = false;
}

float EnemyAI_Alternate::punch_interval() const {
  return hand2handCombat ? hand2handCombat->Hand2Hand_Attack_Speed : kDefaultPunchInterval;
}

// Without an equipped melee weapon the interval is 0, unlike the punch, which has a default.
float EnemyAI_Alternate::swing_interval() const {
  HitCheck* weapon = meleeWeapons ? meleeWeapons->Current_Equipped_Weapon.get() : nullptr;
  return weapon ? weapon->Weapon_ReHit_Time : 0;
}

// Expects swing to count from 0. With two animations, 0 and 1 give their names, while 2 gives an
// empty string, as does having no weapon equipped.
std::string EnemyAI_Alternate::swing_trigger(int swing) const {
  HitCheck* weapon = meleeWeapons ? meleeWeapons->Current_Equipped_Weapon.get() : nullptr;
  if (!weapon || swing >= static_cast<int>(weapon->MeleeWeapon_Animation.size())) return {};
  return weapon->MeleeWeapon_Animation[static_cast<std::size_t>(swing)];
}

// Reaches only the HitCheck on the forearm object itself; those of the weapons below it keep their
// state.
void EnemyAI_Alternate::disable_fist_hit_box() {
  if (!rightforearm) return;
  if (auto* box = rightforearm->get_component<HitCheck>()) box->set_enabled(false);
}

}  // namespace game
