#pragma once
// The trigger volume carried in front of the player: it picks the enemy a special attack
// would take down, and the crate ("D_" in its name) the action button would pick up.

#include <string>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {
class Button;
}

namespace game {

class PlayerScript;

enum class InteractionType { None = 0, allowPick = 1 };

class SpecialAttackZoneScript : public bt::Component {
  BT_COMPONENT(SpecialAttackZoneScript, bt::Component)
 public:
  std::vector<std::string> targetTags;
  bt::Ref<bt::Button> Special_button;
  bt::Ref<bt::Button> Action_button;
  bt::Ref<bt::SceneObject> currentTarget;
  bt::Ref<bt::SceneObject> currentTarget_Dynamic;
  bt::Ref<bt::SceneObject> Player_parent;
  InteractionType interactionType = InteractionType::None;

  void on_trigger_enter(bt::Collider& other) override;
  void on_trigger_exit(bt::Collider& other) override;

  // A crate is told by its name.
  static bool is_crate(const bt::SceneObject& o);

 private:
  PlayerScript* player() const;
  bool is_target(const bt::SceneObject& o) const;
};

}  // namespace game
