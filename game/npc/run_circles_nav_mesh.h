#pragma once
// A route walker: sends its character along a list of waypoints through the target-following
// controller, looping or once. An arrival counts when the agent is within its stopping
// distance of the current waypoint; further arrivals are ignored for 2 s. Enabling the
// component (again) restarts the route from its first waypoint.

#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {
class AICharacterControl;
class NavMeshAgent;
}  // namespace bt

namespace game {

class RunCirclesNavMesh : public bt::Component {
  BT_COMPONENT(RunCirclesNavMesh, bt::Component)
 public:
  static constexpr float kStoppingDistance = 1;
  static constexpr double kArrivalLatch = 2;  // seconds of game time

  bool destroy = false;
  float speed = 0;
  bool repeatWaypoints = true;
  bool allowStop = false;
  std::vector<bt::Ref<bt::SceneObject>> waypoint;
  int previousWaypoint = 0;
  int currentWaypoint = 0;
  int stopWaypoint = 0;
  bool triggerHit = false;
  bt::Ref<bt::NavMeshAgent> nma;
  bt::Ref<bt::AICharacterControl> aicc;
  float nmaStoppingDistance = 0;

  void isStop(bool no) { allowStop = no; }
  void SetStopPoint(int no) { stopWaypoint = no; }
  bt::Routine ResetTriggerHit();

  void start() override;
  void on_enable() override;
  void fixed_update() override;

 private:
  void target_waypoint(int index);
  // The agent is on its way to the controller's target and within its stopping distance.
  bool arrived() const;
};

}  // namespace game
