#pragma once
// NavMeshAgent: moves its object over the level's navigation mesh towards a destination,
// steering around walls and other agents (DetourCrowd, run by the NavigationSystem once per
// physics step). The agent writes its object's position after every step, with y on the mesh;
// with update_rotation it also turns the object towards where it is going.
//
// Disabling the component takes the agent out of the crowd: it stops at once and forgets its
// destination. Without a NavigationSystem, or off the mesh, the agent stands.

#include <cstdint>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {

class NavigationSystem;

// The agent's slot in the crowd, with a generation count so a stale slot is never used.
struct NavAgentId {
  int index = -1;
  std::uint32_t generation = 0;
  bool valid() const { return index >= 0; }
};

class NavMeshAgent : public Component {
  BT_COMPONENT(NavMeshAgent, Component)
 public:
  float speed = 3.5f;            // top speed, units per second
  float angular_speed = 120;     // turning, degrees per second (with update_rotation)
  float acceleration = 8;        // units per second squared, speeding up and braking
  float stopping_distance = 0;   // stands once the way left is this short
  bool auto_braking = true;      // slows down to stand at the stopping distance
  float radius = 0.5f;           // kept from other agents
  float height = 2.0f;
  float base_offset = 0;         // the object's pivot above the mesh
  bool update_position = true;   // write the object's position each step
  bool update_rotation = true;   // turn the object towards its velocity
  bool is_stopped = false;       // holds the agent on its path without forgetting it

  // Asks for a way to `target` (the nearest point of the mesh to it). Takes effect at once when
  // the agent stands on the mesh, else as soon as it does. False when it cannot now.
  bool set_destination(Vec3 target);
  Vec3 destination() const { return destination_; }
  bool has_destination() const { return has_destination_; }
  // Forgets the destination; the agent brakes and stands.
  void reset_path();
  // The way still to go along the path, in units: 0 without a destination, infinity when the
  // destination cannot be reached from the mesh at all.
  float remaining_distance() const;
  // remaining_distance() <= limit, without tracing the path while the agent is plainly farther.
  bool remaining_at_most(float limit) const;
  // The velocity the agent steers for (after avoiding others), and the one it moves with.
  Vec3 desired_velocity() const { return desired_velocity_; }
  Vec3 velocity() const { return velocity_; }
  bool is_on_nav_mesh() const { return crowd_id_.valid(); }
  // Puts the agent at the mesh point nearest `position` at once, keeping its destination.
  bool warp(Vec3 position);

  // Setters for event lists.
  void set_speed(float v) { speed = v; }
  void set_stopping_distance(float v) { stopping_distance = v; }
  void set_is_stopped(bool v) { is_stopped = v; }

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  friend class NavigationSystem;
  NavigationSystem* navigation() const;
  NavigationSystem* navigation_ = nullptr;  // the system it joined, while it is in it
  Vec3 destination_{};
  bool has_destination_ = false;
  bool destination_dirty_ = false;  // not yet handed to the crowd
  bool destination_off_mesh_ = false;  // no mesh anywhere near it
  Vec3 requested_{};                // what the crowd was last asked for
  bool requested_valid_ = false;
  Vec3 velocity_{};
  Vec3 desired_velocity_{};
  NavAgentId crowd_id_;
  unsigned written_version_ = 0;   // transform version after our last write
  Vec3 written_position_{};        // and the position it then read
  unsigned failed_version_ = ~0u;  // transform version at which placement last failed
  std::uint64_t failed_build_ = 0;
  mutable float remaining_cache_ = 0;
  mutable bool remaining_valid_ = false;
};

}  // namespace bt
