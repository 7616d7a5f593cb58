#pragma once
// How a scene's navigation mesh is cut, as its designer set it: placed once in a scene, it
// hands its values to the NavigationSystem when it wakes (before the mesh is built) and puts
// the earlier ones back when the scene goes. A town of wide streets needs no finer cells than
// a person's stride; coarser cells build the mesh several times faster.

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/nav/nav_mesh.h"

namespace bt {

class NavMeshBakeSettings : public Component {
  BT_COMPONENT(NavMeshBakeSettings, Component)
 public:
  // As NavMeshSettings, whose defaults they share.
  float agent_radius = NavMeshSettings{}.agent_radius;
  float agent_height = NavMeshSettings{}.agent_height;
  float agent_max_climb = NavMeshSettings{}.agent_max_climb;
  float agent_max_slope = NavMeshSettings{}.agent_max_slope;
  float cell_size = NavMeshSettings{}.cell_size;
  float cell_height = NavMeshSettings{}.cell_height;
  int tile_size = NavMeshSettings{}.tile_size;
  int min_region_cells = NavMeshSettings{}.min_region_cells;

  NavMeshSettings settings() const;

  void awake() override;
  void on_destroy() override;

 private:
  NavMeshSettings before_;
  bool applied_ = false;
};

}  // namespace bt
