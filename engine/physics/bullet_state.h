#pragma once
// Internal to the physics module: what the physics world keeps in Bullet for each component,
// and the conversions between our math and Bullet's. Only the module's .cpp files include it.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace bt {
class PhysicsWorld;
class Joint;
}  // namespace bt

namespace bt::physics_detail {

inline btVector3 to_bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 to_vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion to_bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat to_quat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform make_transform(Vec3 p, Quat q) { return btTransform(to_bt(q), to_bt(p)); }

// Contact points this close count as touching.
constexpr float kTouching = 0.01f;

enum class ObjectKind { Collider = 1, Body = 2 };

struct ColliderState;

// The user pointer of every Bullet collision object we make: what the broadphase filter,
// the contact reports and the queries need to know of it.
struct ObjectInfo {
  ObjectKind kind = ObjectKind::Collider;
  int layer = 0;
  // The state of the collider every point of the object belongs to (Collider: its own; Body:
  // its sole one's, or null): the contact pass reads its serial and whether it is heard there,
  // one load away instead of through the component.
  ColliderState* sole_state = nullptr;
  Rigidbody* body = nullptr;     // Body: the body; Collider: the body a trigger rides on
  Collider* collider = nullptr;  // Collider: the collider
  bool trigger = false;
  bool dynamic = false;          // Body: moved by the simulation, not by code
  // Body: its one collider when the body's shape is that collider's own (no compound), as
  // the body was last put in the world; and how far the last step moved it.
  Collider* sole = nullptr;
  btVector3 moved{0, 0, 0};
};

inline const ObjectInfo* info_of(const btCollisionObject* o) {
  return o ? static_cast<const ObjectInfo*>(o->getUserPointer()) : nullptr;
}

struct ColliderState {
  // What every step's look at every collider reads (see PhysicsWorld::Impl::unchanged), kept
  // together at the front: most colliders stand as they were, and the look then reads one
  // or two cache lines of this state instead of five.
  std::uint64_t signature = 0;
  // The newest transform change taken in (Transform::changed_at) of the transforms up to the
  // root, which decide its scale.
  std::uint64_t scale_seen = 0;
  // The body it belongs to (member of the body's shape, or a trigger riding on it).
  Rigidbody* body = nullptr;
  float friction = 0;
  bool built = false;
  bool hull = false;  // triangle surfaces built as hulls, for a dynamic body
  bool trigger = false;
  bool seamless = false;
  bool member = false;
  bool placed = false;  // attached: in its body's shape, or standing on its own
  bool in_world = false;
  // What the contact pass reads of every collider it meets, beside the above and the front of
  // `info`: all in the state's first cache line.
  std::uint32_t serial = 0;
  // Whether a component hears its contacts, as worked out in that contact pass (a count of
  // passes: 2^32 of them is over two years of steps at fifty a second).
  bool heard = false;
  std::uint32_t heard_in_pass = 0;
  ObjectInfo info;

  PhysicsWorld* world = nullptr;
  std::uint32_t slot = 0;  // in the physics world's list of colliders
  // As built.
  Vec3 scale;
  std::vector<ShapePart> parts;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;  // one per part, user pointer = collider
  // Standalone (static, or a trigger): its own collision object.
  std::unique_ptr<btCompoundShape> compound;
  // A trigger of one part uses that part's shape as its own: the pose of the shape in the
  // collider object's frame (identity otherwise), so Bullet needs no compound to meet it.
  btTransform part_pose = btTransform::getIdentity();
  bool part_posed = false;
  // The body pose a trigger riding on a body was last placed from.
  btTransform followed_pose = btTransform::getIdentity();
  bool followed = false;
  std::unique_ptr<btCollisionObject> object;
  btTransform rel = btTransform::getIdentity();  // its object's pose in the body's frame
  // The newest transform change taken in of the transforms from its object up to the body
  // (or the root).
  std::uint64_t seen = 0;
};

struct BodyState {
  PhysicsWorld* world = nullptr;
  std::uint32_t serial = 0;
  std::uint32_t slot = 0;  // in the physics world's list of bodies
  // The union of its members' shapes; null when its one shape is the body's shape itself.
  std::unique_ptr<btCompoundShape> compound;
  // Where Bullet's body stands in its object's frame: identity, except for a kinematic body
  // whose one shape stands off its origin (a character's capsule over its feet), which Bullet
  // then holds at the shape itself.
  btTransform shape_offset = btTransform::getIdentity();
  bool offset = false;
  std::unique_ptr<btRigidBody> body;
  ObjectInfo info;
  std::vector<Collider*> members;  // in compound order
  std::vector<Collider*> riders;   // triggers that ride on it
  std::vector<Joint*> joints;      // joints whose constraint holds it, so removal finds them
  bool in_world = false;
  bool dirty = true;  // shape and mass to rebuild
  bool built_once = false;
  // As Bullet has it.
  bool kinematic = false;
  float mass = 0;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  Vec3 inertia_setting;
  bool gravity = true;
  std::uint64_t seen = 0;  // newest transform change taken in, from its object up to the root
  int depth = 0;
  Vec3 pre_step_velocity;
  btVector3 pre_step_origin{0, 0, 0};  // where the last step found it
  std::uint64_t waits_at = 0;  // the sync whose query left its move for later
};

struct JointState {
  PhysicsWorld* world = nullptr;
  std::uint32_t slot = 0;  // in the physics world's list of joints
  std::unique_ptr<btTypedConstraint> constraint;
  Rigidbody* a = nullptr;
  Rigidbody* b = nullptr;
  Ref<Rigidbody> own_body;  // the body on the joint's object, as last looked up
};

// Registers the contact callbacks that make seamless colliders smooth (contact_shaping.cpp).
void install_contact_shaping();

}  // namespace bt::physics_detail
