#pragma once
// A light. Its direction is its object's rotation. The RenderSystem records what a player
// would see change in it: switched on or off, shadows, intensity, colour, and the turn of a
// directional light.

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace bt {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };
const char* light_shadows_name(LightShadows s);

class Light : public Component {
  BT_COMPONENT(Light, Component)
 public:
  LightType type = LightType::Directional;
  LightShadows shadows = LightShadows::None;
  float intensity = 1;
  Color color{1, 1, 1, 1};
  float range = 10;  // world units; point and spot lights

  void awake() override;
};

}  // namespace bt
