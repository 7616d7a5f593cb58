/*
 * Both trigger handlers sort what they meet by tag and look its components up on the spot. The
 * switching itself is shared in set_awake; the tests for patrolling, death and detection stay in
 * the handlers, so a direct call of wake_enemy or put_enemy_to_sleep skips them. The list of
 * enemies in sight belongs to the player script, and this code only adds and removes entries.
 */
#include "game/npc/enemy_in_sight.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/nav/ai_character_control.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/third_person_character.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/npc/enemy_ai_alternate.h"
#include "game/npc/pedestrian_behaviour.h"
#include "game/npc/pedestrian_manager.h"
#include "game/player/player_script.h"

namespace game {

BT_REGISTER_COMPONENT(enemyInSight)
void enemyInSight::reflect(bt::ClassBuilder<enemyInSight>& c) {
  c.field("playerscript", &enemyInSight::playerscript).field("pm", &enemyInSight::pm);
}

namespace {
// Each component is optional: an enemy that lacks one is switched with those it has.
void set_awake(bt::SceneObject& enemy, bool awake) {
  if (auto* c = enemy.get_component<bt::Animator>()) c->set_enabled(awake);
  if (auto* c = enemy.get_component<bt::NavMeshAgent>()) c->set_enabled(awake);
  if (auto* c = enemy.get_component<bt::ThirdPersonCharacter>()) c->set_enabled(awake);
  if (auto* c = enemy.get_component<bt::AICharacterControl>()) c->set_enabled(awake);
  if (auto* c = enemy.get_component<EnemyAI_Alternate>()) c->set_enabled(awake);
  // A kinematic body is not moved by forces or collisions, so a sleeping enemy stays where it is.
  if (auto* body = enemy.get_component<bt::Rigidbody>()) body->set_kinematic(!awake);
  // An enemy woken while it chases the player goes on chasing.
  if (auto* brain = enemy.get_component<EnemyAI_Alternate>(); brain && !brain->playerDetected)
    brain->show_state(awake ? "watching" : "asleep");
}
// Looks the component up by its class name as text, so a renamed class must be renamed here too.
bool patrols(const bt::SceneObject& enemy) { return enemy.get_component("RunCirclesNavMesh") != nullptr; }
}  // namespace

void wake_enemy(bt::SceneObject& enemy) { set_awake(enemy, true); }
void put_enemy_to_sleep(bt::SceneObject& enemy) { set_awake(enemy, false); }

void enemyInSight::on_trigger_enter(bt::Collider& other) {
  bt::SceneObject& o = other.object();
  if (!o.compare_tag("Enemy")) return;
  if (!patrols(o)) wake_enemy(o);
  auto* enemy = o.get_component<EnemyAI_Alternate>();
  if (!playerscript || (enemy && enemy->isDead)) return;
  auto& list = playerscript->enemiesInSight;
  // Keeps one entry for each enemy, even when it enters again while still listed.
  if (std::find(list.begin(), list.end(), &o) == list.end()) list.emplace_back(&o);
}

void enemyInSight::on_trigger_exit(bt::Collider& other) {
  bt::SceneObject& o = other.object();
  if (o.compare_tag("Enemy")) {
    auto* enemy = o.get_component<EnemyAI_Alternate>();
    bool detected = enemy && enemy->playerDetected;
    // An enemy that noticed the player stays awake out of sight, or its chase would stop at the
    // edge of the volume.
    if (!detected && !patrols(o)) put_enemy_to_sleep(o);
    // Done for a chasing enemy too: the list follows sight, not wakefulness. Erasing an enemy that
    // was not listed changes nothing.
    if (playerscript) std::erase(playerscript->enemiesInSight, bt::Ref<bt::SceneObject>(&o));
  } else if (o.compare_tag("Pedestrian")) {
    // Out of the player's sight a pedestrian goes back to the pool, free of its way.
    o.set_active(false);
    if (auto* walker = o.get_component<PedestrianBehaviour>()) {
      walker->ParentNode = nullptr;
      walker->currentTargetNode = nullptr;
    }
  }
}

}  // namespace game
