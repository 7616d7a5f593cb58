#pragma once
// A crate drop zone: counts the crates ("D_" in their names) lying in it and fires its events
// whenever the count reaches the required number (with the required cars present).

#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace game {

class DynamicObjectsZone : public bt::Component {
  BT_COMPONENT(DynamicObjectsZone, bt::Component)
 public:
  std::vector<bt::Ref<bt::SceneObject>> crates;
  std::vector<bt::Ref<bt::SceneObject>> cars;  // filled in the editor only
  int Requiredcrates = 0;
  int currentCrates = 0;
  int requiredCars = 0;
  int currentCars = 0;
  bt::EventList TriggerEnterEvents;
  bt::EventList TriggerExitEvents;

  void AddCrates(bt::Collider* col);
  void RemoveCrates(bt::Collider* col);
  void CheckZoneRequirements();

  void on_trigger_enter(bt::Collider& other) override;
  void on_trigger_exit(bt::Collider& other) override;

 private:
  void forget_carried();
};

}  // namespace game
