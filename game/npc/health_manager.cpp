/*
 * Registers both numbers as fields; a maxHealth loaded from content is overwritten by health at
 * start.
 */
#include "game/npc/health_manager.h"

#include "engine/core/reflection.h"

namespace game {

BT_REGISTER_COMPONENT(HealthManager)
void HealthManager::reflect(bt::ClassBuilder<HealthManager>& c) {
  c.field("maxHealth", &HealthManager::maxHealth).field("health", &HealthManager::health);
}

void HealthManager::start() { maxHealth = health; }

}  // namespace game
