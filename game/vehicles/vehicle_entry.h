#pragma once
// Getting into and out of a vehicle on foot: what cars (EnterCar) and the raft (EnterRaft)
// share. Both sit on the vehicle's trigger object, a child of the vehicle, and run the same
// fade transition; each switches the player, cameras and minimap its own way (DriveMode).
//
// The transition ("EnterExit_Car_Transition", scaled game time): the fade panel closes over
// 0.7 s; the enter or exit objects switch and the fade opens; the player is parked inside the
// vehicle's trigger (entering) or set down at the scene root where it is (leaving); DriveMode;
// 0.7 s later the fade duration is left at 3 s for the other users of the panel.
//
// Leaving puts the player back where it got in, relative to the vehicle, when it can stand
// there (ground below, nothing between it and the vehicle); otherwise on the first free side
// of the vehicle: the other side, behind, in front, or on its roof as a last resort.

#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {
class PanelAnimation;
}

namespace game {

class GameManager;
class UIController;

class VehicleEntry : public bt::Component {
  BT_COMPONENT(VehicleEntry, bt::Component)
 public:
  static constexpr float kFadeHalf = 0.7f;      // seconds per half of the fade
  static constexpr float kFadeAfter = 3.0f;     // the panel's duration left for its other users
  static constexpr float kStandClearance = 0.4f;  // room beside the body a standing player needs

  bt::Ref<UIController> uicontroller;
  bt::Ref<GameManager> gm;
  std::vector<bt::Ref<bt::SceneObject>> enabledObjects_Enter;
  std::vector<bt::Ref<bt::SceneObject>> disabledObjects_Enter;
  std::vector<bt::Ref<bt::SceneObject>> enabledObjects_Exit;
  std::vector<bt::Ref<bt::SceneObject>> disabledObjects_Exit;

  bt::Routine EnterExit_Car_Transition(bool enter);
  virtual void DriveMode(bt::SceneObject* car, bool enter) = 0;

  // The vehicle this trigger belongs to: the root of its hierarchy.
  bt::SceneObject& vehicle() { return object().root(); }

 protected:
  // Points the minimap camera down at `target` from its new parent, at a local pose.
  void move_minimap(bt::SceneObject* parent, bt::Vec3 local_position, bt::Vec3 local_euler);
  void set_minimap_target(bt::SceneObject* target);
  // The door buttons of the level's screen, with their CarDoorButton pointed at `car`.
  void point_button(bt::SceneObject* button, bt::SceneObject* car);

 private:
  bt::PanelAnimation* fade() const;
  static void switch_on(bt::SceneObject* o);
  static void switch_off(bt::SceneObject* o);
  // Moves the player, just set down, to a spot beside the vehicle where it can stand.
  void set_down_where_it_can_stand(bt::SceneObject& player);
  bool can_stand_at(bt::Vec3 spot, bt::Vec3* feet);
};

}  // namespace game
