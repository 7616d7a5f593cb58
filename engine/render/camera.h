#pragma once
// A camera: draws the scene to the screen, or into a render target (the minimap's picture).
// Each frame (step 8) the RenderSystem draws the enabled cameras in order of depth, lowest
// first; around each it calls on_pre_render and on_post_render of the enabled components on
// the camera's object. Among the cameras that draw to the screen, the last one drawn is what
// the player sees.

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/render/render_assets.h"

namespace bt {

class Camera : public Component {
  BT_COMPONENT(Camera, Component)
 public:
  float depth = 0;            // draw order; higher draws later, on top
  float field_of_view = 60;   // degrees, vertical
  bool orthographic = false;
  float orthographic_size = 5;  // half the view's height in world units
  float near_clip_plane = 0.3f;
  float far_clip_plane = 1000;
  int culling_mask = -1;  // bit n set: layer n is drawn
  Asset<RenderTextureTag> target_texture;  // empty: the screen

  bool draws_layer(int layer) const { return layer >= 0 && layer < 32 && (culling_mask >> layer & 1); }
  bool draws_to_screen() const { return target_texture.empty(); }

  // The first enabled camera tagged "MainCamera" among active objects; null when none.
  static Camera* main(const World& world);

  void awake() override;
};

}  // namespace bt
