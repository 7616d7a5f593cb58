/*
 * Fires the player's guns and releases throwables. A shot casts a ray from fireRaycastOrigin and
 * passes what it meets to damage_hit, which picks the kind of damage by tag; a throw spawns a
 * projectile at the same point and sets it moving according to the components it carries. Both
 * spend from roundLeft and then write the count to their own HUD counter, reached through the game
 * manager.
 */
#include "game/player/weapons/player_weapon_script.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "game/common/null_safe.h"
#include "game/level/game_manager.h"
#include "game/level/ui_controller.h"
#include "game/npc/enemy_ai_alternate.h"
#include "game/player/weapons/damage_targets.h"
#include "game/player/weapons/generic_explosion.h"
#include "game/player/weapons/ninja_blades.h"

namespace game {

BT_REGISTER_COMPONENT(PlayerWeaponScript)
void PlayerWeaponScript::reflect(bt::ClassBuilder<PlayerWeaponScript>& c) {
  c.field("enemyTags", &PlayerWeaponScript::enemyTags)
      .field("damage", &PlayerWeaponScript::damage)
      .field("fireSound", &PlayerWeaponScript::fireSound)
      .field("maxRounds", &PlayerWeaponScript::maxRounds)
      .field("roundLeft", &PlayerWeaponScript::roundLeft)
      .field("muzzleFlash", &PlayerWeaponScript::muzzleFlash)
      .field("hitMark", &PlayerWeaponScript::hitMark)
      .field("projectileWeapon_prefab", &PlayerWeaponScript::projectileWeapon_prefab)
      .field("fireRaycastOrigin", &PlayerWeaponScript::fireRaycastOrigin)
      .field("ThrowAnim_ID", &PlayerWeaponScript::ThrowAnim_ID)
      .field("WeaponShootAnim_ID", &PlayerWeaponScript::WeaponShootAnim_ID)
      .field("weaponSprite", &PlayerWeaponScript::weaponSprite)
      .field("isAvailable", &PlayerWeaponScript::isAvailable)
      .method("Fire", &PlayerWeaponScript::Fire)
      .method("ThrowBladeAttack", &PlayerWeaponScript::ThrowBladeAttack);
}

void PlayerWeaponScript::start() {
  gm = GameManager::find(world());
  audiosource = get_component<bt::AudioSource>();
}

// The HUD counter; the hub is looked up here too, for a weapon used before its first frame.
bt::Text* PlayerWeaponScript::hud_text(bt::Ref<bt::Text> UIController::*counter) {
  if (!gm) gm = GameManager::find(world());
  if (!gm || !gm->uicontroller) return nullptr;
  return ((*gm->uicontroller).*counter).get();
}

void PlayerWeaponScript::Fire() {
  if (roundLeft > 0) {
    if (audiosource) audiosource->play_one_shot(fireSound);
    set_active(muzzleFlash.get(), true);
    // Forgets the last shot first, so a gun without an origin or physics world does not strike the
    // old target again. An empty gun never gets here and keeps its last hit.
    hit.reset();
    auto* physics = world().system<bt::PhysicsWorld>();
    if (fireRaycastOrigin && physics) {
      const bt::Transform& origin = fireRaycastOrigin->transform();
      // Trigger volumes (sight cones, zones) are not bodies a bullet could stop at.
      hit = physics->raycast(origin.position(), origin.forward(), bt::kInfinity, bt::kAllLayers, false);
    }
    // The round is spent whether or not the ray met anything.
    --roundLeft;
    trace(name() + " fires, " + std::to_string(roundLeft) + " rounds left" +
          (hit ? ", hits " + hit->object->name() : ""));
    if (hit) damage_hit(*hit->object);
  } else {
    // Brings a negative count back to zero before it is shown: -3 becomes 0.
    roundLeft = 0;
  }
  set_text(hud_text(&UIController::gunAmmo_Count_UI), std::to_string(roundLeft));
}

void PlayerWeaponScript::damage_hit(bt::SceneObject& target) {
  // The list decides first: a target whose tag is not on it takes nothing, whatever components it
  // has.
  if (!tag_listed(enemyTags, target.tag())) return;
  if (target.compare_tag("Enemy") || target.compare_tag("Pedestrian")) {
    if (auto* enemy = target.get_component<EnemyAI_Alternate>()) enemy->GetHit(damage, true);
  } else if (!target.compare_tag("NPC") && target.compare_tag("PlayerCar")) {
    // Cars lose a fixed amount, so the gun's own damage has no effect on them.
    hit_car_body(target, kCarHitDamage);
  }
}

float PlayerWeaponScript::throw_speed(float distance) {
  // On level ground a 45 degree launch carries speed squared divided by gravity, which is solved
  // here for speed. For 11.5 units the reach is 10, giving the root of 98, about 9.9. Aims of 1.5
  // or less give 0, which also keeps the root from a negative number.
  return distance > kThrowReachLoss ? std::sqrt(kGravity * (distance - kThrowReachLoss)) : 0.0f;
}

void PlayerWeaponScript::ThrowBladeAttack(float distance) {
  if (fireRaycastOrigin) {
    bt::Transform& origin = fireRaycastOrigin->transform();
    if (bt::SceneObject* copy = world().instantiate(projectileWeapon_prefab, origin.position(), origin.rotation())) {
      auto* body = copy->get_component<bt::Rigidbody>();
      // The copy was spawned with the release point's rotation, so its forward axis is the aim.
      if (copy->get_component<NinjaBlades>() && body) body->set_velocity(copy->transform().forward() * kBladeSpeed);
      auto* explosive = copy->get_component<GenericExplosion>();
      // Smoke bombs get no push and simply fall from the release point.
      if (explosive && explosive->itemType != ItemType::SmokeBomb) {
        float speed = throw_speed(distance);
        // Tilts the release point only to read a raised forward axis from it. The projectile has
        // already been spawned, so its own rotation stays level.
        origin.set_local_euler_angles({kThrowPitch, 0, 0});
        // An impulse is divided by the body's mass, so the speed comes out as computed for a mass
        // of 1; a heavier body leaves more slowly.
        if (body) body->add_force(origin.forward() * speed, bt::ForceMode::Impulse);
        // Levels the release point again, or the next throw would spawn its projectile tilted. It
        // returns to no local rotation, not to a remembered one.
        origin.set_local_rotation(bt::Quat::identity());
      }
    }
  }
  --roundLeft;
  trace(name() + " thrown " + std::to_string(static_cast<int>(std::lround(distance))) + " units ahead, " +
        std::to_string(roundLeft) + " left");
  set_text(hud_text(&UIController::throw_Count_UI), std::to_string(roundLeft));
}

void PlayerWeaponScript::trace(const std::string& text) { world().trace().record("weapon", text); }

}  // namespace game
