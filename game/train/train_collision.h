#pragma once
// A crash of the player's train into an obstacle or an oncoming train. The class-wide flag
// (kept by the World) makes a crash count once per level; leaving a level clears it.

#include "engine/core/assets.h"
#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace game {

class CameraShaker;

class TrainCollision : public bt::Component {
  BT_COMPONENT(TrainCollision, bt::Component)
 public:
  // One per World.
  struct Shared {
    bool oneTime = false;  // a crash has been handled
  };
  static Shared& shared(bt::World& world);

  static constexpr float kObstacleFireYaw = 116.7272f;
  static constexpr float kWreckFireYaw = 20.5f;
  static constexpr int kRollSteps = 25;
  static constexpr double kRollStepSeconds = 0.05;

  float hoverForce = 0;
  bt::TemplateRef firepart;
  bt::Ref<bt::SceneObject> traincol;  // the wreck of an oncoming train, inactive until used
  bt::EventList TriggerEnter_Events;

  void on_collision_enter(const bt::Collision& collision) override;
  bt::Routine trainRotaion();

 private:
  void hit_obstacle(bt::SceneObject& obstacle);
  void hit_oncoming(bt::SceneObject& vehicle);
  bt::SceneObject* spawn_fire();
  CameraShaker* train_camera_shaker();
};

}  // namespace game
