#pragma once
// The level's navigation: its nav mesh and the crowd of NavMeshAgents on it.
//
// When the scene loads, the system builds the mesh from the level's walkable static geometry:
// by default PhysicsWorld::static_geometry(walkable_layers) (the enabled, solid colliders
// without a dynamic body), or whatever set_geometry_source supplies. A level with no NavMeshAgent in it (most train levels)
// is not built then but when its first agent is enabled: a town takes about half a second. Every physics step (after the components' physics-step
// hooks, so destinations set there apply at once) it advances the crowd by 0.02 s and writes
// the agents' positions. Install it after the physics system, so that agent positions are the
// last word of a step.

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/ref.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"

namespace bt {

class World;

class NavigationSystem final : public EngineSystem {
 public:
  static NavigationSystem& install(World& world);
  NavigationSystem();
  ~NavigationSystem() override;

  using GeometrySource = std::function<StaticGeometry(World&)>;
  // Replaces the physics colliders as the source of walkable geometry.
  void set_geometry_source(GeometrySource source) { source_ = std::move(source); }

  NavMeshSettings settings;
  unsigned walkable_layers = ~0u;  // layer mask for the physics source
  // The crowd plans its steering once every this many physics steps, over their time
  // together; in the steps between, agents go on along the velocity it last gave them. A
  // town's crowd of a few hundred people steers well at half the physics rate.
  int steps_per_crowd_update = 1;
  // Agents farther than detail_radius from the focus (the player) leave their paths as
  // planned, without looking for shortcuts. Without a focus every agent steers in full.
  Ref<SceneObject> focus;
  float detail_radius = std::numeric_limits<float>::infinity();
  // Agents out of detail that walk on steadily, and agents anywhere that stand with nowhere to
  // go, take part in one of every this many of the crowd's updates (all in the same ones); in
  // the others they walk on along their velocity over the surface, or stand, and the agents
  // steering round them still see them. Their avoidance is the same, only less often;
  // starting, braking and stopping keep every update.
  int far_updates_every = 1;
  // The same for agents in detail that walk on steadily.
  int near_updates_every = 1;

  // Builds the mesh now, from the source or from given triangles. Agents already enabled join
  // the new mesh where they stand. On failure the mesh is empty, agents stand, and
  // last_error() says why in one line.
  bool rebuild(World& world);
  bool build(const StaticGeometry& geometry);
  const NavMesh& nav_mesh() const { return mesh_; }
  const std::string& last_error() const { return error_; }

  int agent_count() const;  // agents on the mesh

  void scene_loaded(World& world) override;
  void physics_step(World& world, float dt) override;

  // NavMeshAgent's side.
  void add_agent(NavMeshAgent& agent);
  void remove_agent(NavMeshAgent& agent);
  bool request_destination(NavMeshAgent& agent);
  void clear_destination(NavMeshAgent& agent);
  float remaining_distance(const NavMeshAgent& agent) const;
  bool remaining_at_most(const NavMeshAgent& agent, float limit) const;
  bool warp(NavMeshAgent& agent, Vec3 position);

 private:
  struct Crowd;
  bool place(NavMeshAgent& agent, Vec3 at);
  void leave_crowd(NavMeshAgent& agent);
  void reset_crowd(int capacity);
  // Writes the agent's pose: where the crowd has it, `ahead` seconds further along its
  // velocity, turned over dt.
  void write_pose(NavMeshAgent& agent, float dt, float ahead = 0);

  NavMesh mesh_;
  std::unique_ptr<Crowd> crowd_;
  GeometrySource source_;
  std::string error_;
  std::vector<Ref<NavMeshAgent>> agents_;  // enabled agents, in the order they were enabled
  std::uint64_t builds_ = 0;
  std::uint32_t next_generation_ = 0;
  bool build_on_first_agent_ = false;  // the loaded scene's mesh is not built yet
  int steps_since_update_ = 0;         // physics steps since the crowd last moved
  std::uint64_t crowd_updates_ = 0;    // the crowd's updates so far
  std::vector<int> resting_;           // crowd indices of agents left out of this update
};

}  // namespace bt
