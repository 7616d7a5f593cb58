#pragma once
// AICharacterControl: the target-following controller of a non-player character. Every
// physics step it sets its navigation agent's destination to the target's position and walks
// the character with the agent's desired velocity until the agent is within its stopping
// distance. With no target the agent forgets its way and the character stands.

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace bt {

class NavMeshAgent;
class ThirdPersonCharacter;

class AICharacterControl : public Component {
  BT_COMPONENT(AICharacterControl, Component)
 public:
  Ref<NavMeshAgent> agent;               // found on the object when unset
  Ref<ThirdPersonCharacter> character;   // found on the object when unset
  Ref<SceneObject> target;

  void set_target(SceneObject* new_target) { target = new_target; }

  void start() override;
  void fixed_update() override;
};

}  // namespace bt
