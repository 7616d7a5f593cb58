#pragma once
// A vehicle's damage model over its whole-number health: the health bar, light smoke while
// above half health, dark smoke beside it at or below half, and fire with a one-time event
// once the health is gone.
//
// Trace ("vehicle"): each hit with its damage and the health left, and the wreck.

#include "engine/core/assets.h"
#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace bt {
class Image;
}

namespace game {

class HealthManager;

class CarCustomHealth : public bt::Component {
  BT_COMPONENT(CarCustomHealth, bt::Component)
 public:
  static constexpr float kFireRise = 1.7f;  // world units above the damage point

  bt::EventList OnHealthFinish;
  bt::Ref<HealthManager> hm;
  bt::Ref<bt::SceneObject> ThisCar;
  bool showdamageParticles = false;
  bt::Ref<bt::SceneObject> DamangeParticlePosition;
  bt::TemplateRef LiteSmoke;
  bt::TemplateRef DarkSmoke;
  bt::TemplateRef FireWithSmoke;
  bt::Ref<bt::Image> _TrainHealth;
  bt::Ref<bt::SceneObject> pr_LiteSmoke;
  bt::Ref<bt::SceneObject> pr_DarkSmoke;
  bt::Ref<bt::SceneObject> pr_FireWithSmoke;
  bool HealthFinished = false;

  void start() override;
  void GetHitOnCarBody(int damage);

 private:
  void show_health();
  // A smoke at the damage point, riding with it.
  bt::SceneObject* spawn_smoke(const bt::TemplateRef& smoke);
};

}  // namespace game
