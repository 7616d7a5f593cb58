#pragma once
// A scene's starting look: the fog and ambient light it loads with. Placed once in a scene
// file; when it wakes it hands its values to the RenderSystem without a trace line, since they
// are how the scene begins rather than a change. Later changes by game code are recorded.

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/render/render_settings.h"

namespace bt {

class SceneRenderSettings : public Component {
  BT_COMPONENT(SceneRenderSettings, Component)
 public:
  bool fog = false;
  Color fog_color{0.5f, 0.5f, 0.5f, 1};
  float fog_density = 0.01f;
  FogMode fog_mode = FogMode::ExponentialSquared;
  Color ambient_light{0.212f, 0.227f, 0.259f, 1};

  void awake() override;
};

}  // namespace bt
