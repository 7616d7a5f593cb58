#pragma once
// The pool of moving segments: copies of its templates made once on the first frame, parked
// inactive under the pool, and re-launched at the start of the lane whenever a moving segment
// reaches the end of its run. The pool of the loaded scene is class-wide (kept by the World).

#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class TrafficPool : public bt::Component {
  BT_COMPONENT(TrafficPool, bt::Component)
 public:
  // One per World.
  struct Shared {
    bt::Ref<TrafficPool> SharedInstance;
  };
  static Shared& shared(bt::World& world);

  // Offsets along world x at which InitialTracks places copies.
  static constexpr float kInitialOffsets[] = {50, 100, 150, 200, 250, 300};

  std::vector<bt::Ref<bt::SceneObject>> pooledObjects;
  std::vector<bt::TemplateRef> objectsToPool;
  int amountToPool = 0;
  bt::Ref<bt::SceneObject> poolStartPos;
  int temp = 0;

  void awake() override;
  void start() override;

  // The first copy that is not active in the hierarchy; null when every copy is in use.
  bt::SceneObject* GetPooledObject();
  // Re-launches a free copy at local (lanePosition, height of poolStartPos, moveDelta).
  void Shoot(float moveDelta, float lanePosition);
  void InitialTracks();

  // Content: copies asked for with no template to copy.
  void check_content(bt::LoadContext& ctx) const;

 private:
  // "TrackSegment 2 of 3": copies of one template share its name, so the timeline numbers them.
  std::string copy_name(const bt::SceneObject& copy) const;
};

}  // namespace game
