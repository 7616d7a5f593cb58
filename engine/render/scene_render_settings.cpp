/*
 * Lets a scene file set fog and ambient light by field name, and passes them on once the component
 * wakes.
 */
#include "engine/render/scene_render_settings.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

BT_ENUM_NAMES(bt::FogMode, {"Linear", 1}, {"Exponential", 2}, {"ExponentialSquared", 3})

namespace bt {

BT_REGISTER_COMPONENT(SceneRenderSettings)

void SceneRenderSettings::reflect(ClassBuilder<SceneRenderSettings>& c) {
  c.field("fog", &SceneRenderSettings::fog)
      .field("fog_color", &SceneRenderSettings::fog_color)
      .field("fog_density", &SceneRenderSettings::fog_density)
      .field("fog_mode", &SceneRenderSettings::fog_mode)
      .field("ambient_light", &SceneRenderSettings::ambient_light);
}

void SceneRenderSettings::awake() {
  // The braces fill the settings by position, so their order must match that struct's members.
  // Without a RenderSystem the values go unused.
  if (auto* r = world().system<RenderSystem>())
    r->set_scene_settings({fog, fog_color, fog_density, fog_mode, ambient_light});
}

}  // namespace bt
