#pragma once
// Colliders: the shapes of scene objects for contacts, triggers and queries.
//
// A collider joins the nearest Rigidbody on its own object or above it (the body's shape is
// the union of its colliders); a collider without one is static. A trigger collider reports
// overlaps instead of pushing back. The collider's object's layer decides what it meets (see
// PhysicsWorld); a collider in a body uses the layer of the body's object.
//
// Shapes follow the object's scale (lossy scale, taken along the shape's own axes).
// Changing a field takes effect at the next physics step.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/mesh_data.h"

namespace bt {

class Rigidbody;
class MeshLibrary;
namespace physics_detail {
struct ColliderState;
}

// One touching point of a collision, in world space.
struct ContactPoint {
  Vec3 point;
  Vec3 normal;       // points from the other collider toward this one
  float separation;  // negative while the shapes overlap, in units
};

// What on_collision_enter / on_collision_exit receive. Pointers are valid during the call.
struct Collision {
  Collider* collider = nullptr;       // the other collider
  SceneObject* object = nullptr;      // the other collider's object
  Rigidbody* rigidbody = nullptr;     // the other collider's body, null for a static one
  Collider* this_collider = nullptr;  // the receiving side's collider
  std::vector<ContactPoint> contacts; // empty on exit
  // The other side's velocity minus this side's, in units per second, as they were before
  // the step that made the contact (static sides count as still).
  Vec3 relative_velocity;
};

// A piece of a collider's shape, in the collider object's frame (scale already applied).
struct ShapePart {
  enum class Kind { Box, Sphere, Capsule, Triangles, ConvexHull };
  Kind kind = Kind::Box;
  Vec3 center;
  Quat rotation;
  Vec3 half_extents;     // Box
  float radius = 0;      // Sphere, Capsule
  float height = 0;      // Capsule: distance between the two sphere centres
  int axis = 1;          // Capsule: 0 x, 1 y, 2 z
  std::shared_ptr<const MeshData> mesh;  // Triangles, ConvexHull
  Vec3 mesh_scale{1, 1, 1};
};

class Collider : public Component {
  BT_COMPONENT(Collider, Component)
 public:
  Collider();
  ~Collider() override;

  bool is_trigger = false;
  float friction = 0.6f;  // combined with the other side's by averaging
  // One piece of a continuous surface (a track): spheres touching its boxes or triangles see
  // only the face normal, so rolling over the joints between pieces is smooth.
  bool seamless = false;

  // The body this collider belongs to, null for a static collider.
  Rigidbody* attached_rigidbody() const;

  // The shape in the collider object's frame for the given lossy scale. Empty when the
  // collider has nothing to show (a mesh that is missing); *error then says why.
  virtual std::vector<ShapePart> shape_parts(Vec3 scale, MeshLibrary* meshes, std::string* error) const = 0;
  // Changes whenever a field that shapes the collider changes.
  virtual std::uint64_t shape_signature() const = 0;

  void on_enable() override;
  void on_disable() override;

 private:
  friend class PhysicsWorld;
  std::unique_ptr<physics_detail::ColliderState> state_;
};

namespace physics_detail {
// Mixes the bits of a value into a signature.
std::uint64_t mix(std::uint64_t h, std::uint64_t v);
std::uint64_t mix(std::uint64_t h, float v);
std::uint64_t mix(std::uint64_t h, Vec3 v);
}  // namespace physics_detail

}  // namespace bt
