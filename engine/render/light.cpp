/*
 * Names the light enums, exposes a light's fields to reflection and hands each waking light to the
 * RenderSystem, which watches it for changes.
 */
#include "engine/render/light.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

BT_ENUM_NAMES(bt::LightType, {"Spot", 0}, {"Directional", 1}, {"Point", 2})
BT_ENUM_NAMES(bt::LightShadows, {"None", 0}, {"Hard", 1}, {"Soft", 2})

namespace bt {

const char* light_shadows_name(LightShadows s) {
  switch (s) {
    case LightShadows::None: return "None";
    case LightShadows::Hard: return "Hard";
    case LightShadows::Soft: return "Soft";
  }
  return "?";
}

BT_REGISTER_COMPONENT(Light)

void Light::reflect(ClassBuilder<Light>& c) {
  c.field("type", &Light::type)
      .field("shadows", &Light::shadows)
      .field("intensity", &Light::intensity)
      .field("color", &Light::color)
      .field("range", &Light::range);
}

void Light::awake() {
  // In a world that has no RenderSystem yet the light registers nowhere here;
  // RenderSystem::install looks for existing lights itself.
  if (auto* r = world().system<RenderSystem>()) r->add(*this);
}

}  // namespace bt
