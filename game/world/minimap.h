#pragma once
// The minimap: a top-down camera that keeps its height over a target, and the overlay that
// shows its picture in the screen's top-right corner.

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/render/render_assets.h"

namespace game {

class miniCameraScript : public bt::Component {
  BT_COMPONENT(miniCameraScript, bt::Component)
 public:
  bt::Ref<bt::SceneObject> MiniMapTarget;  // the train, the on-foot player or the car
  void late_update() override;
};

class GUIManager : public bt::Component {
  BT_COMPONENT(GUIManager, bt::Component)
 public:
  bt::Asset<bt::RenderTextureTag> MiniMapTexture;
  bt::Asset<bt::MaterialTag> MiniMapMaterial;
  float offset = 10;

  // The overlay's place as fractions of the screen (origin top left).
  static bt::ScreenRect minimap_rect(float screen_width, float screen_height);
  void on_gui() override;
};

}  // namespace game
