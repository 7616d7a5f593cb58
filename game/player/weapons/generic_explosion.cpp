/*
 * Runs an explosive from fuse to removal. start launches Detonate, which waits, spawns the effect,
 * enables the sphere collider for 0.1 s and destroys the object; enemies touched meanwhile arrive
 * through on_trigger_enter, where itemType decides the effect.
 */
#include "game/player/weapons/generic_explosion.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/sphere_collider.h"
#include "game/npc/enemy_ai_alternate.h"
#include "game/player/weapons/damage_targets.h"

// The numbers must match the ItemType values in the header, or a name would select another kind.
BT_ENUM_NAMES(game::ItemType, {"Grenade", 0}, {"SmokeBomb", 1}, {"Moltov", 2}, {"C4", 3})

namespace game {

BT_REGISTER_COMPONENT(GenericExplosion)
void GenericExplosion::reflect(bt::ClassBuilder<GenericExplosion>& c) {
  c.field("itemType", &GenericExplosion::itemType)
      .field("ExplosionParticle", &GenericExplosion::ExplosionParticle)
      .field("damage", &GenericExplosion::damage)
      .field("detonateDelay", &GenericExplosion::detonateDelay)
      .field("HitObjectTags", &GenericExplosion::HitObjectTags)
      .method("Detonate", &GenericExplosion::Detonate);
}

void GenericExplosion::start() {
  transform_ = &transform();
  start_routine(&GenericExplosion::Detonate, detonateDelay);
}

bt::Routine GenericExplosion::Detonate(float delay) {
  co_await bt::wait_seconds(delay);
  world().instantiate(ExplosionParticle, transform().position(), bt::Quat::identity());
  // The collider has to be off until now, since on_trigger_enter does not check whether the fuse
  // has burned down.
  if (auto* blast = get_component<bt::SphereCollider>()) blast->set_enabled(true);
  world().trace().record("weapon", name() + " goes off");
  co_await bt::wait_seconds(kBlastTime);
  world().destroy(object());
}

void GenericExplosion::on_trigger_enter(bt::Collider& other) {
  bt::SceneObject& target = other.object();
  // Both filters must pass: a listed tag, then a living EnemyAI_Alternate; anything else is
  // ignored.
  if (!tag_listed(HitObjectTags, target.tag())) return;
  auto* enemy = target.get_component<EnemyAI_Alternate>();
  if (!enemy || enemy->isDead) return;
  switch (itemType) {
    case ItemType::Grenade:
    case ItemType::C4:
      world().trace().record("weapon", name() + "'s blast hits " + target.name() + " for " + std::to_string(damage));
      enemy->GetHit(damage, true);
      break;
    case ItemType::SmokeBomb:
      world().trace().record("weapon", name() + "'s smoke hides the player from " + target.name());
      // Started on the enemy, not on the explosive, which is destroyed within 0.1 s.
      enemy->start_routine(&EnemyAI_Alternate::ResetDetection);
      break;
    case ItemType::Moltov:
      break;
  }
}

}  // namespace game
