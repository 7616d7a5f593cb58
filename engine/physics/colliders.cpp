// The collider components: their fields, their shapes, and joining the physics world.
#include <cstring>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/bullet_state.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace bt {

namespace physics_detail {
// The shifted h goes into the sum, so the result depends on the order of the values as well as on
// the values.
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}
// Takes the float's bit pattern, since converting to an integer would make 0.5 and 0.6 the same 0.
// The cast below picks the integer overload; without it the call would be ambiguous.
std::uint64_t mix(std::uint64_t h, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return mix(h, static_cast<std::uint64_t>(bits));
}
std::uint64_t mix(std::uint64_t h, Vec3 v) { return mix(mix(mix(h, v.x), v.y), v.z); }
}  // namespace physics_detail

using physics_detail::mix;

// ---- Collider ---------------------------------------------------------------------------------

BT_REGISTER_COMPONENT(Collider)
void Collider::reflect(ClassBuilder<Collider>& c) {
  c.field("is_trigger", &Collider::is_trigger).field("friction", &Collider::friction).field("seamless", &Collider::seamless);
}

// Constructor and destructor are defined here because state_ is a unique_ptr to ColliderState,
// which collider.h only declares; deleting it needs the full type from bullet_state.h.
Collider::Collider() = default;

// Takes the collider out of the physics world before state_ is freed, as the world works with that
// state.
Collider::~Collider() {
  if (state_ && state_->world) state_->world->remove(*this);
}

// Walks from the collider's own object up to the root and returns the first match, so a body on
// the object itself wins over one on a parent.
Rigidbody* Collider::attached_rigidbody() const {
  // Only bodies that take part in physics count; without a physics world, any enabled one.
  bool need_registered = world().system<PhysicsWorld>() != nullptr;
  for (const SceneObject* o = &object(); o; o = o->parent())
    for (const auto& comp : o->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
        if (need_registered ? rb->state_ != nullptr : rb->is_active_and_enabled()) return rb;
  return nullptr;
}

// Without a PhysicsWorld in the world this does nothing.
void Collider::on_enable() {
  if (auto* physics = world().system<PhysicsWorld>()) physics->add(*this);
}

void Collider::on_disable() {
  if (state_ && state_->world) state_->world->remove(*this);
}

namespace {
float abs_max(Vec3 s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }
Vec3 abs3(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }
}  // namespace

// ---- BoxCollider ------------------------------------------------------------------------------

BT_REGISTER_COMPONENT(BoxCollider)
void BoxCollider::reflect(ClassBuilder<BoxCollider>& c) {
  c.field("center", &BoxCollider::center).field("size", &BoxCollider::size);
}

// The centre keeps the sign of the scale and the extents drop it: with scale x -2, centre x 1 and
// size x 3, the box is centred at -2 with a half extent of 3.
std::vector<ShapePart> BoxCollider::shape_parts(Vec3 s, MeshLibrary*, std::string*) const {
  ShapePart p;
  p.kind = ShapePart::Kind::Box;
  p.center = scale(center, s);
  p.half_extents = scale(abs3(size), abs3(s)) * 0.5f;
  return {p};
}

// The number each signature starts from differs by collider class, so equal fields in two classes
// start from different seeds. The scale is not part of it; shape_parts() gets that separately.
std::uint64_t BoxCollider::shape_signature() const { return mix(mix(1, center), size); }

// ---- SphereCollider -----------------------------------------------------------------------------

BT_REGISTER_COMPONENT(SphereCollider)
void SphereCollider::reflect(ClassBuilder<SphereCollider>& c) {
  c.field("center", &SphereCollider::center).field("radius", &SphereCollider::radius);
}

// A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at scale (1, -3,
// 2) gives 1.5.
std::vector<ShapePart> SphereCollider::shape_parts(Vec3 s, MeshLibrary*, std::string*) const {
  ShapePart p;
  p.kind = ShapePart::Kind::Sphere;
  p.center = scale(center, s);
  p.radius = std::fabs(radius) * abs_max(s);
  return {p};
}

std::uint64_t SphereCollider::shape_signature() const { return mix(mix(2, center), radius); }

// ---- CapsuleCollider ----------------------------------------------------------------------------

BT_REGISTER_COMPONENT(CapsuleCollider)
void CapsuleCollider::reflect(ClassBuilder<CapsuleCollider>& c) {
  c.field("center", &CapsuleCollider::center)
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
}

// Length follows the scale along the axis, radius the larger of the other two. With direction 1,
// radius 0.5, height 2 and scale (1, 2, 3), the radius is 1.5 and the height 2 * 2 - 3 = 1. At
// scale (3, 1, 3) the difference is negative, so the height becomes 0 and the capsule is a sphere.
std::vector<ShapePart> CapsuleCollider::shape_parts(Vec3 s, MeshLibrary*, std::string*) const {
  ShapePart p;
  p.kind = ShapePart::Kind::Capsule;
  // Clamped because it indexes the scale below; the modulo then picks the two other axes, 2 and 0
  // for axis 1.
  p.axis = std::clamp(direction, 0, 2);
  Vec3 a = abs3(s);
  float along = a[p.axis];
  float across = std::max(a[(p.axis + 1) % 3], a[(p.axis + 2) % 3]);
  p.center = scale(center, s);
  p.radius = std::fabs(radius) * across;
  p.height = std::max(0.0f, std::fabs(height) * along - 2 * p.radius);  // between the sphere centres
  return {p};
}

std::uint64_t CapsuleCollider::shape_signature() const {
  return mix(mix(mix(mix(3, center), radius), height), static_cast<std::uint64_t>(direction));
}

// ---- MeshCollider -------------------------------------------------------------------------------

BT_REGISTER_COMPONENT(MeshCollider)
void MeshCollider::reflect(ClassBuilder<MeshCollider>& c) {
  // Exposed through the setters rather than as plain fields, because a direct write would leave
  // signature_ stale.
  c.property("mesh", &MeshCollider::mesh, &MeshCollider::set_mesh)
      .property("convex", &MeshCollider::convex, &MeshCollider::set_convex);
}

// Gives signature_ the value for the default fields, before any setter has run.
MeshCollider::MeshCollider() { sign(); }

void MeshCollider::set_mesh(const MeshAsset& mesh) {
  mesh_ = mesh;
  sign();
}

void MeshCollider::set_convex(bool convex) {
  convex_ = convex;
  sign();
}

// Works the signature out once per change, so reading it need not walk the name. Only the mesh's
// name and the convex flag count: different data under the same name leaves the signature as it
// was.
void MeshCollider::sign() {
  std::uint64_t h = mix(4, static_cast<std::uint64_t>(convex_));
  for (char ch : mesh_.name) h = mix(h, static_cast<std::uint64_t>(static_cast<unsigned char>(ch)));
  signature_ = h;
}

// Boxes win over triangles: a mesh that has any gives one part for each, and its triangles and the
// convex flag are then ignored. A mesh with neither gives no parts.
std::vector<ShapePart> MeshCollider::shape_parts(Vec3 s, MeshLibrary* meshes, std::string* error) const {
  if (mesh_.empty() || !meshes) return {};
  std::shared_ptr<const MeshData> data = meshes->find(mesh_.name, error);
  if (!data) return {};
  std::vector<ShapePart> parts;
  if (!data->boxes.empty()) {
    for (const MeshBox& b : data->boxes) {
      ShapePart p;
      p.kind = ShapePart::Kind::Box;
      p.center = scale(b.center, s);
      p.rotation = b.rotation;
      // The scale is taken along the box's own axes (exact while the scale is the same on
      // the axes the box is turned between).
      Vec3 local_scale{scale(s, b.rotation * Vec3::right()).magnitude(), scale(s, b.rotation * Vec3::up()).magnitude(),
                       scale(s, b.rotation * Vec3::forward()).magnitude()};
      // For a box turned 90 degrees about up, its own x axis lies along the object's z, so scale
      // (2, 1, 3) stretches its x size by 3. The local scale is made of lengths and so is not
      // negative; only the size needs abs3.
      p.half_extents = scale(abs3(b.size), local_scale) * 0.5f;
      parts.push_back(p);
    }
    return parts;
  }
  if (data->triangles.empty()) return {};
  ShapePart p;
  p.kind = convex_ ? ShapePart::Kind::ConvexHull : ShapePart::Kind::Triangles;
  // The part shares ownership of the mesh data, which therefore lives at least as long as the
  // part. The vertices stay unscaled; the scale travels beside them in mesh_scale, sign included.
  p.mesh = data;
  p.mesh_scale = s;
  parts.push_back(p);
  return parts;
}

}  // namespace bt
