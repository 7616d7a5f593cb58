/*
 * Registers the route component and exposes its waypoint list by name to reflection.
 */
#include "game/train/path_manager.h"

#include "engine/core/reflection.h"

namespace game {

BT_REGISTER_COMPONENT(PathManager)
void PathManager::reflect(bt::ClassBuilder<PathManager>& c) { c.field("waypoints", &PathManager::waypoints); }

}  // namespace game
