/*
 * Runs one routine that steps the render system's ambient light through a fixed series of waits
 * and colours, then starts itself again.
 */
#include "game/world/thunder_strom.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace game {

BT_REGISTER_COMPONENT(ThunderStrom)
void ThunderStrom::reflect(bt::ClassBuilder<ThunderStrom>& c) { c.method("Thunder", &ThunderStrom::Thunder); }

void ThunderStrom::start() { start_routine("Thunder"); }

void ThunderStrom::set_ambient(const bt::Color& c) {
  if (auto* render = world().system<bt::RenderSystem>()) render->settings().ambient_light = c;
}

// One pass waits 5 + 0.1 + 0.1 + 0.1 = 5.3 s. Nothing follows the last change, as the next pass
// opens with the quiet wait.
bt::Routine ThunderStrom::Thunder() {
  co_await bt::wait_real_seconds(kQuiet);
  set_ambient(kLightning);
  co_await bt::wait_real_seconds(kFlash);
  set_ambient(kDark);
  co_await bt::wait_real_seconds(kFlash);
  set_ambient(kLightning);
  co_await bt::wait_real_seconds(kFlash);
  set_ambient(kDark);
  start_routine("Thunder");
}

}  // namespace game
