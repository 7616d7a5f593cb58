/*
 * Poses a matching character from the trigger-enter callback alone; nothing here undoes the angles
 * or the kinematic body when the character leaves.
 */
#include "game/world/rotate_axis.h"

#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace game {

BT_REGISTER_COMPONENT(Rotate_Axis)
void Rotate_Axis::reflect(bt::ClassBuilder<Rotate_Axis>& c) {
  c.field("x", &Rotate_Axis::x)
      .field("y", &Rotate_Axis::y)
      .field("z", &Rotate_Axis::z)
      .field("isNPCAlone", &Rotate_Axis::isNPCAlone)
      .field("changeRotation", &Rotate_Axis::changeRotation);
}

void Rotate_Axis::on_trigger_enter(bt::Collider& other) {
  // The name test is a case-sensitive substring search, so "LittleCousin" matches and "cousin"
  // does not.
  if (!changeRotation || other.name().find(kPosedName) == std::string::npos) return;
  bt::SceneObject& posed = other.object();
  posed.transform().set_local_euler_angles({x, y, z});
  if (auto* body = posed.get_component<bt::Rigidbody>()) body->set_kinematic(true);
}

}  // namespace game
