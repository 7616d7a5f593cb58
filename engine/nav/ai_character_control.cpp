#include "engine/nav/ai_character_control.h"

#include "engine/core/reflection.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/third_person_character.h"

namespace bt {

BT_REGISTER_COMPONENT(AICharacterControl)

void AICharacterControl::reflect(ClassBuilder<AICharacterControl>& c) {
  c.field("agent", &AICharacterControl::agent)
      .field("character", &AICharacterControl::character)
      .field("target", &AICharacterControl::target)
      .method("set_target", &AICharacterControl::set_target);
}

void AICharacterControl::start() {
  if (!agent) agent = get_component_in_children<NavMeshAgent>();
  if (!character) character = get_component<ThirdPersonCharacter>();
  // The agent places the character; the character turns itself.
  if (agent) {
    agent->update_rotation = false;
    agent->update_position = true;
  }
}

void AICharacterControl::fixed_update() {
  NavMeshAgent* a = agent.get();
  if (!a) return;
  if (SceneObject* t = target.get()) {
    // A target standing where the agent is already headed (a node, a waiting player) needs
    // no new request.
    const Vec3 to = t->transform().position();
    if (!a->has_destination() || !(a->destination() == to) || !a->is_on_nav_mesh()) a->set_destination(to);
  } else if (a->has_destination()) {
    a->reset_path();
  }
  ThirdPersonCharacter* c = character.get();
  if (!c) return;
  bool walking = a->has_destination() && !a->remaining_at_most(a->stopping_distance);
  c->move(walking ? a->desired_velocity() : Vec3{});
}

}  // namespace bt
