/*
 * Keeps the player's two action targets current as colliders enter and leave the trigger. An
 * object whose tag is in targetTags becomes currentTarget and makes Special_button usable, while a
 * crate becomes currentTarget_Dynamic and shows Action_button. interactionType is the latch of the
 * crate half: entering needs None and sets allowPick, leaving needs allowPick and sets None. The
 * player script, reached through Player_parent, can hold back either crate step.
 */
#include "game/player/player_special_attack_zone_script.h"

#include <algorithm>

#include "engine/character/third_person_controller.h"
#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "game/common/null_safe.h"
#include "game/player/player_script.h"

BT_ENUM_NAMES(game::InteractionType, {"None", 0}, {"allowPick", 1})

namespace game {

BT_REGISTER_COMPONENT(SpecialAttackZoneScript)
void SpecialAttackZoneScript::reflect(bt::ClassBuilder<SpecialAttackZoneScript>& c) {
  c.field("targetTags", &SpecialAttackZoneScript::targetTags)
      .field("Special_button", &SpecialAttackZoneScript::Special_button)
      .field("Action_button", &SpecialAttackZoneScript::Action_button)
      .field("currentTarget", &SpecialAttackZoneScript::currentTarget)
      .field("currentTarget_Dynamic", &SpecialAttackZoneScript::currentTarget_Dynamic)
      .field("Player_parent", &SpecialAttackZoneScript::Player_parent)
      .field("interactionType", &SpecialAttackZoneScript::interactionType);
}

// The match may sit anywhere in the name and is case-sensitive: "Box_D_2" is a crate, "Box_d_2" is
// not.
bool SpecialAttackZoneScript::is_crate(const bt::SceneObject& o) {
  return o.name().find("D_") != std::string::npos;
}

// Null when Player_parent is unset or has no PlayerScript; the callers then treat the player as
// neither carrying nor crouching.
PlayerScript* SpecialAttackZoneScript::player() const {
  return Player_parent ? Player_parent->get_component<PlayerScript>() : nullptr;
}

bool SpecialAttackZoneScript::is_target(const bt::SceneObject& o) const {
  return std::find(targetTags.begin(), targetTags.end(), o.tag()) != targetTags.end();
}

void SpecialAttackZoneScript::on_trigger_enter(bt::Collider& other) {
  bt::SceneObject& o = other.object();
  // Tags are tested first, so an object that is both a target and a crate is taken as a target on
  // entry. A later target replaces the earlier one.
  if (is_target(o)) {
    currentTarget = &o;
    set_interactable(Special_button.get(), true);
    return;
  }
  if (!is_crate(o) || interactionType == InteractionType::allowPick) return;
  PlayerScript* p = player();
  bool carrying = p && p->inDynamicAction;
  bool crouching = p && p->vtdc && p->vtdc->isCrouching;
  if (carrying || crouching) return;
  interactionType = InteractionType::allowPick;
  if (Action_button) set_active(&Action_button->object(), true);
  currentTarget_Dynamic = &o;
}

void SpecialAttackZoneScript::on_trigger_exit(bt::Collider& other) {
  bt::SceneObject& o = other.object();
  // Only the exit of the current target clears it: after a second target has replaced the first,
  // the first one leaving changes nothing.
  if (currentTarget == &o) {
    currentTarget.reset();
    set_interactable(Special_button.get(), false);
  }
  if (!is_crate(o) || interactionType != InteractionType::allowPick) return;
  PlayerScript* p = player();
  // During a dynamic action the crate reference, the button and allowPick all stay as they are,
  // even though the crate has left the trigger.
  if (p && p->inDynamicAction) return;
  if (Action_button) set_active(&Action_button->object(), false);
  interactionType = InteractionType::None;
  currentTarget_Dynamic.reset();
}

}  // namespace game
