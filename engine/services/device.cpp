/*
 * Both calls go straight to the World, which keeps the quit state and the trace, so nothing is
 * stored here.
 */
#include "engine/services/device.h"

#include "engine/core/world.h"

namespace bt {

void quit_application(World& world) { world.quit(); }

void vibrate(World& world) { world.trace().record("vibrate", "device vibrated"); }

}  // namespace bt
