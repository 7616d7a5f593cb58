#pragma once
// A column of vans at a level crossing: released one by one at a fixed rate, at most five,
// and removed where the road ends.

#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class CarReleaseManager : public bt::Component {
  BT_COMPONENT(CarReleaseManager, bt::Component)
 public:
  static constexpr int kLastReleased = 4;  // vans 0 to 4
  float CarReleaseRate = 0;
  std::vector<bt::Ref<bt::SceneObject>> Van;
  int instantiadedNo = 0;
  void start() override;
  void CArLaojaldi();
};

// At the road's end: removes the first van that drives in, then stops acting.
class DestroyObjectCollision : public bt::Component {
  BT_COMPONENT(DestroyObjectCollision, bt::Component)
 public:
  static constexpr const char* kVanName = "Van";
  void on_trigger_enter(bt::Collider& other) override;
};

}  // namespace game
