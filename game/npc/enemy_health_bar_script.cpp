/*
 * start links the bar to the HealthManager two parents up, and fixed_update redraws from it at
 * each physics step. The health field keeps the value read in the step before, and the removal
 * test looks at that copy before it is refreshed, so the order inside the step matters. A bar that
 * finds no HealthManager stays as it was placed.
 */
#include "game/npc/enemy_health_bar_script.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/npc/health_manager.h"

namespace game {

BT_REGISTER_COMPONENT(EnemyHealthBarScript)
void EnemyHealthBarScript::reflect(bt::ClassBuilder<EnemyHealthBarScript>& c) {
  c.field("mainCam", &EnemyHealthBarScript::mainCam)
      .field("maxHealth", &EnemyHealthBarScript::maxHealth)
      .field("health", &EnemyHealthBarScript::health)
      .field("hm", &EnemyHealthBarScript::hm)
      .field("guu_x", &EnemyHealthBarScript::guu_x)
      .field("guu_y", &EnemyHealthBarScript::guu_y)
      .field("guu_z", &EnemyHealthBarScript::guu_z);
}

void EnemyHealthBarScript::start() {
  myTransform = &transform();
  bt::SceneObject* holder = object().parent();
  bt::SceneObject* enemy = holder ? holder->parent() : nullptr;
  hm = enemy ? enemy->get_component<HealthManager>() : nullptr;
  // Takes the health held now as the full bar, not hm->maxHealth, which HealthManager fills in its
  // own start; so the two starts need no fixed order.
  if (hm) maxHealth = health = hm->health;
  mainCam = world().find_with_tag("MainCamera");
}

void EnemyHealthBarScript::fixed_update() {
  if (!hm) return;
  // The health read in the step before: the bar shows an empty health for one step.
  if (health <= 0) {
    // Destroys the bar's object alone; its holder and the enemy stay.
    world().destroy(object());
    return;
  }
  health = hm->health;
  // The casts keep the division from being a whole-number one: 30 of 120 gives 0.25, not 0. A
  // maximum of 0 gives an empty bar instead of a division by zero.
  guu_x = maxHealth != 0 ? static_cast<float>(health) / static_cast<float>(maxHealth) : 0;
  guu_y = 1;
  guu_z = 1;
  myTransform->set_local_scale({guu_x, guu_y, guu_z});
  if (mainCam) myTransform->look_at(mainCam->transform().position());
}

}  // namespace game
