/*
 * Turns the player's touch into cash through the level's GameManager, which start looks up once;
 * the pickup is hidden at once and destroyed later.
 */
#include "game/player/money_script.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "game/level/game_manager.h"

namespace game {

BT_REGISTER_COMPONENT(MoneyScript)
void MoneyScript::reflect(bt::ClassBuilder<MoneyScript>& c) {
  c.field("amount", &MoneyScript::amount).field("gm", &MoneyScript::gm);
}

void MoneyScript::start() { gm = GameManager::find(world()); }

void MoneyScript::on_trigger_enter(bt::Collider& other) {
  if (!other.object().compare_tag("Player")) return;
  if (gm) gm->AddCash(amount);
  world().trace().record("pickup", "cash " + GameManager::cash_text(amount) + " picked up at " + object().name());
  if (auto* r = get_component<bt::Renderer>()) r->set_enabled(false);
  // The object stays in the world for kGoneAfter seconds, so with its collider still on, a second
  // touch would pay again.
  if (auto* c = object().get_component_in_parent<bt::Collider>()) c->set_enabled(false);
  world().destroy(object(), kGoneAfter);
}

}  // namespace game
