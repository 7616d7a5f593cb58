/*
 * Equips an enemy's guns and runs their bursts. FireButton only sets an animator trigger; Fire
 * starts the FireWeapon routine, which shoots, waits and starts itself again until the gun's
 * remainingBurst is used up. It then rests, clears isFiring and refills the count. The state
 * shared between these steps is the current gun, its remainingBurst and isFiring.
 */
#include "game/player/weapons/ranged_weapons.h"

#include "engine/anim/animator.h"
#include "engine/character/third_person_controller.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "game/npc/enemy_ai_alternate.h"
#include "game/player/character_requests.h"
#include "game/player/player_script.h"
#include "game/player/weapons/damage_targets.h"
#include "game/player/weapons/weapon_script.h"

namespace game {

BT_REGISTER_COMPONENT(RangedWeapons)
void RangedWeapons::reflect(bt::ClassBuilder<RangedWeapons>& c) {
  c.field("AvailableRangedWeapons", &RangedWeapons::AvailableRangedWeapons)
      .field("Current_Equipped_Weapon", &RangedWeapons::Current_Equipped_Weapon)
      .field("RayCast_Pos", &RangedWeapons::RayCast_Pos)
      .field("weaponAimLineRenderer", &RangedWeapons::weaponAimLineRenderer)
      .field("captiveTags", &RangedWeapons::captiveTags)
      .field("enemyTags", &RangedWeapons::enemyTags)
      .field("lookingAtCaptive", &RangedWeapons::lookingAtCaptive)
      .field("lookingAtEnemy", &RangedWeapons::lookingAtEnemy)
      .field("isFiring", &RangedWeapons::isFiring)
      .field("lastTarget", &RangedWeapons::lastTarget)
      .method("EquipRangedWeapon", &RangedWeapons::EquipRangedWeapon)
      .method("FireButton", &RangedWeapons::FireButton)
      .method("Fire", &RangedWeapons::Fire)
      .method("FireWeapon", &RangedWeapons::FireWeapon)
      .method("Instantiate_Projectile", &RangedWeapons::Instantiate_Projectile);
}

void RangedWeapons::awake() { eai = get_component<EnemyAI_Alternate>(); }

void RangedWeapons::EquipRangedWeapon() {
  // Set even if no listed gun is held; the current gun and stopping distance are then left alone.
  if (eai) eai->Current_Attack_Type = EnemyAI_Alternate::ATTACK_TYPE::RangedWeapon;
  for (const auto& weapon : AvailableRangedWeapons) {
    if (!weapon || !weapon->hasWeapon) continue;
    weapon->object().set_active(true);
    // With several held guns all are shown, and the last in the list stays current and sets the
    // stopping distance.
    Current_Equipped_Weapon = weapon;
    if (eai && eai->nma) eai->nma->stopping_distance = weapon->Weapon_Attack_Range;
  }
}

void RangedWeapons::FireButton() {
  // Prefers the enemy's own animator and falls back to one on this object.
  bt::Animator* animator = eai && eai->animator ? eai->animator.get() : get_component<bt::Animator>();
  if (animator) animator->set_trigger("Fire");
}

void RangedWeapons::Fire() { start_routine(&RangedWeapons::FireWeapon); }

bool RangedWeapons::shoot(WeaponScript& weapon) {
  weapon.Fire();
  // Cleared so that a shot without an origin or physics world counts as a miss and not as a hit on
  // the previous target.
  hit.reset();
  auto* physics = world().system<bt::PhysicsWorld>();
  // The shot is a ball of radius 0.2 swept 100 units ahead, so it can catch a target slightly off
  // the aim line.
  if (RayCast_Pos && physics) {
    const bt::Transform& origin = RayCast_Pos->transform();
    // Trigger volumes (sight cones, zones) are not bodies a bullet could stop at.
    hit = physics->sphere_cast(origin.position(), kShotRadius, origin.forward(), kShotReach, bt::kAllLayers, false);
  }
  bool counts = false;
  // Two conditions on the tag: it must be listed in enemyTags and be Player. Anything else that
  // stops the shot makes it a miss.
  if (hit && tag_listed(enemyTags, hit->object->tag()) && hit->object->compare_tag("Player")) {
    bt::SceneObject& target = *hit->object;
    auto* character = target.get_component<bt::vThirdPersonController>();
    if (target.get_component<PlayerScript>() && character) {
      CustomDamage(*character, weapon.damage);
      // A Player-tagged object without both character components is tried as a car instead, and
      // counts only if hit_car_body accepts it.
      counts = true;
    } else if (hit_car_body(target, weapon.damage)) {
      counts = true;
    }
  }
  world().trace().record("weapon", name() + " shoots" + (counts ? ", hits " + hit->object->name() : ", misses"));
  return counts;
}

bt::Routine RangedWeapons::FireWeapon() {
  WeaponScript* weapon = Current_Equipped_Weapon.get();
  if (!weapon) co_return;
  // Starting from 3, the sequence hit, miss, hit, hit counts 2, 2, 1, 0, so the burst takes four
  // shots. The shot comes before the test below, so a gun starting at 0 still fires once before it
  // rests.
  if (shoot(*weapon)) --weapon->remainingBurst;
  if (weapon->remainingBurst <= 0) {
    // isFiring stays set during the rest and is cleared only after it.
    co_await bt::wait_seconds(kBurstRest);
    isFiring = false;
    // Looked up again because the equipped gun may have changed or gone during the rest; the
    // refill goes to the gun held now.
    if (Current_Equipped_Weapon) Current_Equipped_Weapon->remainingBurst = Current_Equipped_Weapon->attack_Per_Busts;
    co_return;
  }
  co_await bt::wait_seconds(weapon->fireRate);
  // A new routine reads the current gun afresh, so one swapped in during the wait fires the next
  // shot.
  start_routine(&RangedWeapons::FireWeapon);
}

// Independent of the burst: it neither calls shoot nor changes remainingBurst.
void RangedWeapons::Instantiate_Projectile() {
  if (!Current_Equipped_Weapon || !RayCast_Pos) return;
  const bt::Transform& origin = RayCast_Pos->transform();
  bt::SceneObject* copy =
      world().instantiate(Current_Equipped_Weapon->projectile_prefab, origin.position(), origin.rotation());
  if (!copy) return;
  // The copy has the origin's rotation, so it flies along the aim; one without a body is spawned
  // but given no velocity.
  if (auto* body = copy->get_component<bt::Rigidbody>()) body->set_velocity(copy->transform().forward() * kProjectileSpeed);
}

}  // namespace game
