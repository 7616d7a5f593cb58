/*
 * Lends this component's values to the NavigationSystem from awake() to on_destroy(), without
 * asking for a build itself, so they count only for meshes built in between.
 */
#include "engine/nav/nav_mesh_bake_settings.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/nav/navigation_system.h"

namespace bt {

BT_REGISTER_COMPONENT(NavMeshBakeSettings)
void NavMeshBakeSettings::reflect(ClassBuilder<NavMeshBakeSettings>& c) {
  c.field("agent_radius", &NavMeshBakeSettings::agent_radius)
      .field("agent_height", &NavMeshBakeSettings::agent_height)
      .field("agent_max_climb", &NavMeshBakeSettings::agent_max_climb)
      .field("agent_max_slope", &NavMeshBakeSettings::agent_max_slope)
      .field("cell_size", &NavMeshBakeSettings::cell_size)
      .field("cell_height", &NavMeshBakeSettings::cell_height)
      .field("tile_size", &NavMeshBakeSettings::tile_size)
      .field("min_region_cells", &NavMeshBakeSettings::min_region_cells);
}

NavMeshSettings NavMeshBakeSettings::settings() const {
  // Filled by position: the order must follow the fields of NavMeshSettings, as two swapped floats
  // would still compile.
  return {agent_radius, agent_height, agent_max_climb, agent_max_slope, cell_size, cell_height, tile_size, min_region_cells};
}

void NavMeshBakeSettings::awake() {
  auto* nav = world().system<NavigationSystem>();
  if (!nav) return;
  // Saved before the overwrite, since on_destroy() has no other copy to restore.
  before_ = nav->settings;
  nav->settings = settings();
  applied_ = true;
}

void NavMeshBakeSettings::on_destroy() {
  // If awake() found no system, before_ holds mere defaults, which must not replace a system's
  // settings.
  if (!applied_) return;
  if (auto* nav = world().system<NavigationSystem>()) nav->settings = before_;
  applied_ = false;
}

}  // namespace bt
