/*
 * Walks a character along a route by giving its controller one waypoint at a time. on_enable and
 * start both go back to index 0; after that fixed_update waits for arrived(), sets triggerHit,
 * chooses the next target and starts ResetTriggerHit, which clears the flag later. The flag keeps
 * one arrival from being counted again in the following physics steps. Both nma and aicc must be
 * set, since without either no arrival is ever reported.
 */
#include "game/npc/run_circles_nav_mesh.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/nav/ai_character_control.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/rigidbody.h"

namespace game {

BT_REGISTER_COMPONENT(RunCirclesNavMesh)
void RunCirclesNavMesh::reflect(bt::ClassBuilder<RunCirclesNavMesh>& c) {
  c.field("destroy", &RunCirclesNavMesh::destroy)
      .field("speed", &RunCirclesNavMesh::speed)
      .field("repeatWaypoints", &RunCirclesNavMesh::repeatWaypoints)
      .field("allowStop", &RunCirclesNavMesh::allowStop)
      .field("waypoint", &RunCirclesNavMesh::waypoint)
      .field("previousWaypoint", &RunCirclesNavMesh::previousWaypoint)
      .field("currentWaypoint", &RunCirclesNavMesh::currentWaypoint)
      .field("stopWaypoint", &RunCirclesNavMesh::stopWaypoint)
      .field("triggerHit", &RunCirclesNavMesh::triggerHit)
      .field("nma", &RunCirclesNavMesh::nma)
      .field("aicc", &RunCirclesNavMesh::aicc)
      .field("nmaStoppingDistance", &RunCirclesNavMesh::nmaStoppingDistance)
      .method("isStop", &RunCirclesNavMesh::isStop)
      .method("SetStopPoint", &RunCirclesNavMesh::SetStopPoint)
      .method("ResetTriggerHit", &RunCirclesNavMesh::ResetTriggerHit);
}

void RunCirclesNavMesh::target_waypoint(int index) {
  if (!aicc) return;
  // A waypoint index outside the route leaves the character standing, as a missing one does.
  bool inside = index >= 0 && index < static_cast<int>(waypoint.size());
  aicc->set_target(inside ? waypoint[static_cast<std::size_t>(index)].get() : nullptr);
}

void RunCirclesNavMesh::start() {
  destroy = false;
  previousWaypoint = currentWaypoint = 0;
  if (nma) nma->speed = speed;
  target_waypoint(0);
}

void RunCirclesNavMesh::on_enable() {
  previousWaypoint = currentWaypoint = 0;
  if (nma) {
    nma->speed = speed;
    // The agent's own distance has to be read before the next line replaces it with 1.
    nmaStoppingDistance = nma->stopping_distance;
    nma->stopping_distance = kStoppingDistance;
  }
  target_waypoint(0);
}

bool RunCirclesNavMesh::arrived() const {
  // Before the controller has handed the agent its first destination the remaining way reads
  // 0: that is no arrival.
  if (!nma || !nma->has_destination() || !aicc || !aicc->target) return false;
  // Uses the agent's current stopping distance, so a change made to it after enabling also changes
  // what counts as arriving.
  return nma->remaining_at_most(nma->stopping_distance);
}

void RunCirclesNavMesh::fixed_update() {
  if (triggerHit || !arrived()) return;
  const int last = static_cast<int>(waypoint.size()) - 1;
  // An empty route gives last = -1 and leaves before triggerHit is set.
  if (last < 0) return;
  triggerHit = true;
  if (repeatWaypoints) {
    // With three waypoints last is 2, so the index runs 0, 1, 2, 0; on the wrap previousWaypoint
    // becomes 2.
    if (currentWaypoint < last) {
      previousWaypoint = currentWaypoint;
      ++currentWaypoint;
    } else {
      previousWaypoint = last;
      currentWaypoint = 0;
    }
    target_waypoint(currentWaypoint);
    start_routine(&RunCirclesNavMesh::ResetTriggerHit);
  } else if (currentWaypoint >= last) {
    if (aicc) aicc->set_target(nullptr);
    // The flag must be cleared even though the walk is over: left true, it would make a walker
    // that is enabled again ignore its arrivals.
    start_routine(&RunCirclesNavMesh::ResetTriggerHit);
    set_enabled(false);
    if (auto* body = get_component<bt::Rigidbody>()) body->set_kinematic(true);
  } else {
    previousWaypoint = currentWaypoint;
    // Diverts a one-way walk at its next arrival before the end. With stopWaypoint 3, arriving at
    // waypoint 1 sends the character straight to 3 and disables this component, so reaching 3
    // triggers nothing here. currentWaypoint stays at 1 until enabling resets it to 0.
    if (allowStop) {
      target_waypoint(stopWaypoint);
      start_routine(&RunCirclesNavMesh::ResetTriggerHit);
      set_enabled(false);
    } else {
      ++currentWaypoint;
      target_waypoint(currentWaypoint);
      start_routine(&RunCirclesNavMesh::ResetTriggerHit);
    }
  }
}

bt::Routine RunCirclesNavMesh::ResetTriggerHit() {
  // A waypoint reached during this wait is counted on the first physics step after it, provided
  // arrived() still holds then.
  co_await bt::wait_seconds(kArrivalLatch);
  triggerHit = false;
}

}  // namespace game
