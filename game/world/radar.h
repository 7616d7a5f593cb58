#pragma once
// The radar: a marker follows each tracked object; one farther than the radar's range is
// swapped for an edge marker at the range limit in its direction.

#include <vector>

#include "engine/core/assets.h"
#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class Radar : public bt::Component {
  BT_COMPONENT(Radar, bt::Component)
 public:
  static constexpr const char* kShownLayer = "Radar";
  static constexpr const char* kHiddenLayer = "Invisible";

  std::vector<bt::Ref<bt::SceneObject>> trackedObjects;
  std::vector<bt::Ref<bt::SceneObject>> radarObjects;
  bt::TemplateRef radarTemplate;
  std::vector<bt::Ref<bt::SceneObject>> borderObjects;
  float switchDistance = 0;
  bt::Ref<bt::SceneObject> helpTransform;

  void start() override;
  void fixed_update() override;

 private:
  void set_marker_layer(bt::SceneObject& marker, int layer);
};

}  // namespace game
