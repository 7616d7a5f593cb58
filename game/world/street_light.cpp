/*
 * Passes trigger enter and exit callbacks for player-tagged colliders to one helper, which enables
 * or disables the light on the same object.
 */
#include "game/world/street_light.h"

#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "engine/render/light.h"

namespace game {

BT_REGISTER_COMPONENT(streetLight)
void streetLight::reflect(bt::ClassBuilder<streetLight>&) {}

// Until the first callback the light keeps the state it was loaded with.
void streetLight::switch_light(bool on) {
  if (auto* light = get_component<bt::Light>()) light->set_enabled(on);
}

void streetLight::on_trigger_enter(bt::Collider& other) {
  if (other.compare_tag(kPlayerTag)) switch_light(true);
}

void streetLight::on_trigger_exit(bt::Collider& other) {
  if (other.compare_tag(kPlayerTag)) switch_light(false);
}

}  // namespace game
