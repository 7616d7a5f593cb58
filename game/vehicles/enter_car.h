#pragma once
// A car the player can get into: its trigger volume offers the door buttons (with the
// lock-pick button while the car is locked), and driving hands the cameras, the minimap and
// the car's controllers over to the car.

#include <vector>

#include "game/vehicles/vehicle_entry.h"

namespace game {

class EnterCar : public VehicleEntry {
  BT_COMPONENT(EnterCar, VehicleEntry)
 public:
  bool isLocked = false;
  std::vector<bt::Ref<bt::SceneObject>> carControllers;

  void start() override;
  void on_trigger_enter(bt::Collider& other) override;
  void on_trigger_exit(bt::Collider& other) override;

  void EnterExitCar(bool enter);
  void DriveMode(bt::SceneObject* car, bool enter) override;
};

// The raft: the same door transition, the smooth-follow camera on its follow point.
class EnterRaft : public VehicleEntry {
  BT_COMPONENT(EnterRaft, VehicleEntry)
 public:
  std::vector<bt::Ref<bt::SceneObject>> raftControllers;

  void on_trigger_enter(bt::Collider& other) override;
  void on_trigger_exit(bt::Collider& other) override;

  void EnterExitRaft(bool enter);
  void DriveMode(bt::SceneObject* car, bool enter) override;

 private:
  bt::SceneObject* follow_point();
};

}  // namespace game
