/*
 * Ties an agent to the NavigationSystem, which does the crowd and path work, while the agent
 * itself keeps the wanted destination and its flags. Enabling joins the system; disabling or
 * destroying leaves it. Requests and distance queries look the system up through navigation() and
 * still give an answer when there is none.
 */
#include "engine/nav/nav_mesh_agent.h"

#include <limits>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/nav/navigation_system.h"

namespace bt {

BT_REGISTER_COMPONENT(NavMeshAgent)

void NavMeshAgent::reflect(ClassBuilder<NavMeshAgent>& c) {
  c.field("speed", &NavMeshAgent::speed)
      .field("angular_speed", &NavMeshAgent::angular_speed)
      .field("acceleration", &NavMeshAgent::acceleration)
      .field("stopping_distance", &NavMeshAgent::stopping_distance)
      .field("auto_braking", &NavMeshAgent::auto_braking)
      .field("radius", &NavMeshAgent::radius)
      .field("height", &NavMeshAgent::height)
      .field("base_offset", &NavMeshAgent::base_offset)
      .field("update_position", &NavMeshAgent::update_position)
      .field("update_rotation", &NavMeshAgent::update_rotation)
      .field("is_stopped", &NavMeshAgent::is_stopped)
      .method("reset_path", &NavMeshAgent::reset_path)
      .method("set_speed", &NavMeshAgent::set_speed)
      .method("set_stopping_distance", &NavMeshAgent::set_stopping_distance)
      .method("set_is_stopped", &NavMeshAgent::set_is_stopped);
}

// May return null when the world has no such system, so callers check before use.
NavigationSystem* NavMeshAgent::navigation() const {
  // Asked every step by each follower: the system the agent joined, without a search.
  return navigation_ ? navigation_ : world().system<NavigationSystem>();
}

bool NavMeshAgent::set_destination(Vec3 target) {
  destination_ = target;
  has_destination_ = true;
  // The cached distance belongs to the previous target and must not answer for this one.
  remaining_valid_ = false;
  NavigationSystem* nav = navigation();
  if (!nav || !is_active_and_enabled()) {
    // The target is already stored, so false here means not handed over yet, rather than
    // forgotten.
    destination_dirty_ = true;
    return false;
  }
  return nav->request_destination(*this);
}

void NavMeshAgent::reset_path() {
  has_destination_ = false;
  if (NavigationSystem* nav = navigation()) nav->clear_destination(*this);
  remaining_valid_ = false;
  destination_dirty_ = false;
}

float NavMeshAgent::remaining_distance() const {
  if (!has_destination_) return 0;
  NavigationSystem* nav = navigation();
  // Infinity keeps a caller comparing against a stopping distance from taking a missing system for
  // arrival.
  return nav ? nav->remaining_distance(*this) : std::numeric_limits<float>::infinity();
}

bool NavMeshAgent::remaining_at_most(float limit) const {
  // No destination counts as a distance of 0: a limit of 0 or 1.5 gives true, -1 gives false.
  if (!has_destination_) return 0 <= limit;
  NavigationSystem* nav = navigation();
  return nav ? nav->remaining_at_most(*this, limit) : false;
}

bool NavMeshAgent::warp(Vec3 position) {
  NavigationSystem* nav = navigation();
  return nav && nav->warp(*this, position);
}

void NavMeshAgent::on_enable() {
  if (NavigationSystem* nav = navigation()) nav->add_agent(*this);
}

void NavMeshAgent::on_disable() {
  if (NavigationSystem* nav = navigation()) nav->remove_agent(*this);
  has_destination_ = false;
  // Zeroed here so that velocity() does not go on reporting the last movement of an agent out of
  // the crowd.
  velocity_ = desired_velocity_ = {};
}

void NavMeshAgent::on_destroy() {
  if (NavigationSystem* nav = navigation()) nav->remove_agent(*this);
}

}  // namespace bt
