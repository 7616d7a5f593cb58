#pragma once
// A navigation mesh: the walkable surface of a level for agents of one size, built by Recast
// from world-space triangles and searched by Detour. Units are world units; y is up.
//
// Detour objects stay inside: the game reaches them only through NavMesh, the
// NavigationSystem and the NavMeshAgent component.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/static_geometry.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace bt {


// How the mesh is cut for agents of one size. Defaults are a person-sized agent.
struct NavMeshSettings {
  float agent_radius = 0.5f;     // clearance kept from walls and edges
  float agent_height = 2.0f;     // headroom needed under ceilings
  float agent_max_climb = 0.4f;  // the highest step walked up
  float agent_max_slope = 45;    // degrees; steeper surfaces are not walked on
  float cell_size = 0;           // voxel size across; 0: a third of the radius
  float cell_height = 0;         // voxel size up; 0: half the cell size
  int tile_size = 128;           // voxels per tile side; large levels are built tile by tile
  int min_region_cells = 8;      // islands narrower than this many voxels square are dropped
};

class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(NavMesh&&) noexcept;
  NavMesh& operator=(NavMesh&&) noexcept;

  // Builds from world-space triangles, replacing what was there. Winding does not matter: a
  // triangle gentle enough to walk on is walked on whichever way it faces, and every triangle
  // blocks. On failure the mesh is empty and *error (if given) holds one line saying why.
  bool build(const StaticGeometry& geometry, const NavMeshSettings& settings, std::string* error = nullptr);
  void clear();

  bool empty() const;
  int tile_count() const;
  int polygon_count() const;
  const NavMeshSettings& settings() const;

  // The nearest point of the mesh within a box of the given half sizes around p.
  std::optional<Vec3> sample_position(Vec3 p, Vec3 half_extents = {2, 4, 2}) const;
  // The corners of the shortest way from one point to another (both ends included), or of
  // the way to the reachable point nearest the goal; empty when `from` is off the mesh.
  std::vector<Vec3> find_path(Vec3 from, Vec3 to) const;
  static float path_length(const std::vector<Vec3>& corners);

  // For the navigation system's crowd; not for game code.
  dtNavMesh* detour_mesh() const;
  dtNavMeshQuery* detour_query() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bt
