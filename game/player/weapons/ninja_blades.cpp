/*
 * Settles what a flying blade does on contact, looking at the target's tag first and its layer
 * second. Enemies, players and objects on the wall layer use the blade up; it passes through
 * anything else.
 */
#include "game/player/weapons/ninja_blades.h"

#include "engine/character/third_person_controller.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/npc/enemy_ai_alternate.h"
#include "game/player/character_requests.h"

namespace game {

BT_REGISTER_COMPONENT(NinjaBlades)
void NinjaBlades::reflect(bt::ClassBuilder<NinjaBlades>& c) { c.field("damageAmnt", &NinjaBlades::damageAmnt); }

void NinjaBlades::on_trigger_enter(bt::Collider& other) {
  // A destroyed object can still receive contacts while its removal is pending, and without this
  // check a second target would be hurt too.
  if (object().destroy_pending()) return;  // one blade, one target
  bt::SceneObject& target = other.object();
  if (target.compare_tag("Enemy")) {
    auto* enemy = target.get_component<EnemyAI_Alternate>();
    // With damageAmnt 30, a detected fight costs 30 and an unaware enemy 200. A dead enemy takes
    // nothing but still stops the blade.
    if (enemy && !enemy->isDead) enemy->GetHit(enemy->playerDetected ? damageAmnt : kUnawareDamage, true);
    world().destroy(object());
  } else if (target.compare_tag("Player")) {
    if (auto* character = target.get_component<bt::vThirdPersonController>()) CustomDamage(*character, kPlayerDamage);
    world().destroy(object());
  } else if (target.layer() == world().tags_and_layers().name_to_layer("IgnoreWallClipping")) {
    world().destroy(object());
  }
}

}  // namespace game
