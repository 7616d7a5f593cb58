#pragma once
// A vision volume of an enemy (or a camera): a trigger under the enemy's EnemyVision object.
// While the player is inside, a line cast from the enemy's eyes to the player decides whether
// the player is seen; what a sighting does depends on the volume's vision type. A rear volume
// needs no line: a player standing upright inside it is noticed at once.

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/physics/physics_world.h"

namespace game {

class GameManager;

class PlayerDetected : public bt::Component {
  BT_COMPONENT(PlayerDetected, bt::Component)
 public:
  enum class VisionType { FrontVision = 0, RearVision = 1, Camera = 2, RunOnSight = 3 };

  static constexpr float kEyeHeight = 2.0f;        // the line starts this far above the enemy
  static constexpr float kRobotEyeHeight = 2.3f;   // a robot's second, higher look
  static constexpr float kPlayerAimHeight = 0.6f;  // where on the player the line ends
  static constexpr int kCameraFailDelay = 1;
  static constexpr int kRunOnSightFailDelay = 2;

  bt::Ref<bt::SceneObject> parentEnemyObject;
  VisionType visionType = VisionType::FrontVision;
  bt::Ref<bt::SceneObject> caughtText;
  bt::Ref<bt::SceneObject> runOnSightTarget;
  bool castLine = false;
  bt::RaycastHit hit;
  bt::Ref<bt::SceneObject> rayCastGO;

  void AlertEnemy();

  void start() override;
  void fixed_update() override;
  void on_trigger_enter(bt::Collider& other) override;
  void on_trigger_stay(bt::Collider& other) override;
  void on_trigger_exit(bt::Collider& other) override;

 private:
  bt::SceneObject* player() const;
  bool sees_player_from(float eye_height);
  void deactivate_parent();
};

}  // namespace game
