#pragma once
// The player's sight volume. Enemies entering it wake (the sleeping ones) and join the
// player's list of enemies in sight, used for auto-aim; enemies leaving it that never noticed
// the player go back to sleep. Pedestrians leaving it are switched off.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class PedestrianManager;
class PlayerScript;

class enemyInSight : public bt::Component {
  BT_COMPONENT(enemyInSight, bt::Component)
 public:
  bt::Ref<PlayerScript> playerscript;
  bt::Ref<PedestrianManager> pm;

  void on_trigger_enter(bt::Collider& other) override;
  void on_trigger_exit(bt::Collider& other) override;
};

// An enemy asleep has its animator, agent, locomotion, target-following controller and brain
// off and its body kinematic; patrolling enemies are never put to sleep or woken this way.
void wake_enemy(bt::SceneObject& enemy);
void put_enemy_to_sleep(bt::SceneObject& enemy);

}  // namespace game
