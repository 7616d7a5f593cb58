/*
 * Places a camera over its target by copying the target's x and z, and separately draws the
 * minimap texture over the screen.
 */
#include "game/world/minimap.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace game {

BT_REGISTER_COMPONENT(miniCameraScript)
void miniCameraScript::reflect(bt::ClassBuilder<miniCameraScript>& c) {
  c.field("MiniMapTarget", &miniCameraScript::MiniMapTarget);
}

void miniCameraScript::late_update() {
  // With no target the camera stays where it last was.
  if (!MiniMapTarget) return;
  const bt::Vec3 target = MiniMapTarget->transform().position();
  bt::Transform& t = transform();
  t.set_position({target.x, t.position().y, target.z});
}

BT_REGISTER_COMPONENT(GUIManager)
void GUIManager::reflect(bt::ClassBuilder<GUIManager>& c) {
  c.field("MiniMapTexture", &GUIManager::MiniMapTexture).field("MiniMapMaterial", &GUIManager::MiniMapMaterial);
}

// On a 1000 by 500 screen this gives left 800, top 25, width 180 and height 140, leaving 2% of the
// width free on the right.
bt::ScreenRect GUIManager::minimap_rect(float w, float h) { return {0.8f * w, 0.05f * h, 0.18f * w, 0.28f * h}; }

void GUIManager::on_gui() {
  auto* render = world().system<bt::RenderSystem>();
  if (!render) return;
  // The size is read on each draw, so the overlay follows a change of resolution.
  const bt::Screen& screen = render->screen();
  render->draw_texture(minimap_rect(static_cast<float>(screen.width()), static_cast<float>(screen.height())),
                       MiniMapTexture, MiniMapMaterial);
}

}  // namespace game
