#pragma once
// The level's pool of pedestrians: copies of its templates made on the first frame and parked
// inactive under the manager, placed at a node and sent walking by Shoot (from an event list).

#include <vector>

#include "engine/core/assets.h"
#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {
class LoadContext;
}

namespace game {

class PedestrianManager : public bt::Component {
  BT_COMPONENT(PedestrianManager, bt::Component)
 public:
  static constexpr float kPlacedSpeed = 0.5f;
  static constexpr float kPlacedStoppingDistance = 0.3f;

  std::vector<bt::TemplateRef> pedsToPool;
  int noOfPeds = 0;
  std::vector<bt::Ref<bt::SceneObject>> pooledObjects;

  // A free pedestrian (inactive and alive), chosen at random; null when there is none.
  bt::SceneObject* GetPooledObject();
  // Places a free pedestrian at `node` and starts it walking; nothing when none is free.
  void Shoot(bt::SceneObject* node);
  void AddExtraPed() {}

  void start() override;

  // Content: more pedestrians asked for than a pool may hold.
  void check_content(bt::LoadContext& ctx) const;
};

// Whether the character's enemy brain has died (a character without one is never dead).
bool pedestrian_is_dead(const bt::SceneObject& character);

}  // namespace game
