#pragma once
// The bar above an enemy, two levels below it: scaled along x to the share of health left and
// turned to the main camera every physics step; gone one step after the health reaches 0.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class HealthManager;

class EnemyHealthBarScript : public bt::Component {
  BT_COMPONENT(EnemyHealthBarScript, bt::Component)
 public:
  bt::Ref<bt::SceneObject> mainCam;
  int maxHealth = 0;
  int health = 0;
  bt::Transform* myTransform = nullptr;
  bt::Ref<HealthManager> hm;
  float guu_x = 1;
  float guu_y = 1;
  float guu_z = 1;

  void start() override;
  void fixed_update() override;
};

}  // namespace game
