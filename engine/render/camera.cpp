/*
 * Registers the camera's settings by name for reflection, adds each camera to the render system as
 * it awakes, and finds the main camera by tag.
 */
#include "engine/render/camera.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace bt {

BT_REGISTER_COMPONENT(Camera)

void Camera::reflect(ClassBuilder<Camera>& c) {
  c.field("depth", &Camera::depth)
      .field("field_of_view", &Camera::field_of_view)
      .field("orthographic", &Camera::orthographic)
      .field("orthographic_size", &Camera::orthographic_size)
      .field("near_clip_plane", &Camera::near_clip_plane)
      .field("far_clip_plane", &Camera::far_clip_plane)
      .field("culling_mask", &Camera::culling_mask)
      .field("target_texture", &Camera::target_texture);
}

void Camera::awake() {
  // In a world without a RenderSystem the camera still awakes, but is added nowhere.
  if (auto* r = world().system<RenderSystem>()) r->add(*this);
}

Camera* Camera::main(const World& world) {
  // A tagged object whose cameras are all disabled doesn't end the search.
  for (SceneObject* o : world.find_all_with_tag("MainCamera"))
    for (Camera* c : o->get_components<Camera>())
      if (c->enabled()) return c;
  return nullptr;
}

}  // namespace bt
