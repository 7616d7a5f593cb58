#pragma once
// A camera's own fog: before the camera on this object draws, the scene's fog is saved and,
// with `fog` set, replaced by this one; after it draws the saved fog comes back, so the
// override never reaches another camera.

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/render_settings.h"

namespace game {

enum class FogModes { Exponential = 0, ExponentialSquared = 1, Linear = 2 };

bt::FogMode engine_fog_mode(FogModes mode);
FogModes fog_modes_of(bt::FogMode mode);

class FogDensity : public bt::Component {
  BT_COMPONENT(FogDensity, bt::Component)
 public:
  bool fog = false;
  bt::Color fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogDensity = 0;
  FogModes fogMode = FogModes::Exponential;
  bool previousFog = false;
  bt::Color previousFogColor{};
  float previousFogDensity = 0;
  FogModes previousFogMode = FogModes::Exponential;

  void on_pre_render() override;
  void on_post_render() override;

 private:
  bool saved_ = false;  // this draw's pre-render hook saved the scene's fog
};

}  // namespace game
