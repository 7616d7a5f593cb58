#pragma once
// A traffic car's eyes: a trigger in front of the car. While a player, pedestrian or enemy
// stands inside it the car's route waits, sounding the horn; it drives on when the last one
// has left. A person who vanishes inside (deactivated, destroyed) has left too: the engine
// sends no exit for them, and the car would otherwise wait for ever.
//
// Trace ("traffic"): the car starting to wait, and driving on.

#include <string>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class hoMove;

class CarAIBehaviour : public bt::Component {
  BT_COMPONENT(CarAIBehaviour, bt::Component)
 public:
  int playersEnemisAndPedds = 0;
  bt::Ref<hoMove> homove;  // the parent's route mover

  void start() override;
  void on_trigger_enter(bt::Collider& other) override;
  void on_trigger_exit(bt::Collider& other) override;
  void fixed_update() override;

  // The tags a car waits for.
  static bool stops_for(const bt::SceneObject& other);

 private:
  void left();
  std::string car_name() const;
  std::vector<bt::Ref<bt::Collider>> inside_;
};

}  // namespace game
