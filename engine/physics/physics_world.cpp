#include "engine/physics/physics_world.h"

#include <chrono>
#include <cstdlib>

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>

#include "engine/core/transform_clock.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_blocks.h"
#include "engine/physics/bullet_state.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/roster.h"
#include "engine/physics/unmoved_pairs.h"

namespace bt {

using namespace physics_detail;

namespace {

constexpr float kFarRay = 1.0e5f;           // stands in for an unlimited ray
constexpr int kContactsPerCollision = 4;

// Contacts and trigger overlaps only between layers the matrix allows, never between two
// static colliders, and never within one body.
struct LayerFilter final : btOverlapFilterCallback {
  const std::array<std::uint32_t, 32>* masks = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const ObjectInfo* a = info_of(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const ObjectInfo* b = info_of(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return false;
    if (!((*masks)[a->layer] & (1u << b->layer))) return false;
    if (!a->body && !b->body) return false;
    return a->body != b->body;
  }
};

// Shape and inertia of a part for the mass of a body.
float part_volume(const ShapePart& p) {
  switch (p.kind) {
    case ShapePart::Kind::Box: return 8 * p.half_extents.x * p.half_extents.y * p.half_extents.z;
    case ShapePart::Kind::Sphere: return 4.0f / 3 * kPi * p.radius * p.radius * p.radius;
    case ShapePart::Kind::Capsule:
      return kPi * p.radius * p.radius * p.height + 4.0f / 3 * kPi * p.radius * p.radius * p.radius;
    default: return 0;
  }
}

// The newest change among the transforms from an object up to `stop` (not included), and
// among those up to the root.
struct ChainStamp {
  std::uint64_t to_stop = 0;
  std::uint64_t to_root = 0;
};
ChainStamp stamp_of(const SceneObject& o, const SceneObject* stop) {
  ChainStamp c;
  c.to_root = o.transform().chain_changed_at();
  if (!stop) {
    c.to_stop = c.to_root;
    return c;
  }
  for (const SceneObject* p = &o; p && p != stop; p = p->parent())
    c.to_stop = std::max(c.to_stop, p->transform().changed_at());
  return c;
}

btTransform pose_of(const SceneObject& o) {
  return make_transform(o.transform().position(), o.transform().rotation());
}

int depth_of(const SceneObject& o) {
  int d = 0;
  for (const SceneObject* p = o.parent(); p; p = p->parent()) ++d;
  return d;
}

// Closest ray hit that honours layer masks and the trigger choice, and remembers which
// part of a compound it hit.
struct RayQuery final : btCollisionWorld::ClosestRayResultCallback {
  RayQuery(const btVector3& from, const btVector3& to, std::uint32_t mask, bool triggers, const Rigidbody* ignore)
      : ClosestRayResultCallback(from, to), mask(mask), triggers(triggers), ignore(ignore) {
    // The default sub-simplex cast misses the face of a large box by up to a tenth of a unit.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ObjectInfo* i = info_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return i && (mask & (1u << i->layer)) && (triggers || !i->trigger) && (!ignore || i->body != ignore);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normal_in_world);
  }
  std::uint32_t mask;
  bool triggers;
  const Rigidbody* ignore;
  int part = -1;
};

struct SweepQuery final : btCollisionWorld::ClosestConvexResultCallback {
  SweepQuery(const btVector3& from, const btVector3& to, std::uint32_t mask, bool triggers, const Rigidbody* ignore)
      : ClosestConvexResultCallback(from, to), mask(mask), triggers(triggers), ignore(ignore) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ObjectInfo* i = info_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return i && (mask & (1u << i->layer)) && (triggers || !i->trigger) && !(ignore && i->body == ignore);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
    if (r.m_hitFraction <= 0) return m_closestHitFraction;  // overlapping at the start
    part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestConvexResultCallback::addSingleResult(r, normal_in_world);
  }
  std::uint32_t mask;
  bool triggers;
  const Rigidbody* ignore;
  int part = -1;
};

}  // namespace

// A triangle surface shared by every collider that uses the same mesh.
struct MeshSurface {
  std::shared_ptr<const MeshData> data;
  std::unique_ptr<btTriangleIndexVertexArray> arrays;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
};

struct PhysicsWorld::Impl {
  explicit Impl(World& w, PhysicsWorld& s) : world(w), self(s) {
    install_contact_shaping();
    box_sphere.m_swapped = true;
    // The default dispatcher meets spheres and boxes with its general convex test; the exact
    // one keeps wheels steady in their grooves.
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphere_box);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &box_sphere);
    masks.fill(0xffffffffu);
    filter.masks = &masks;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dynamics.setGravity(btVector3(0, -9.81f, 0));
    dynamics.getSolverInfo().m_numIterations = 8;
    // Static colliders keep their bounds until we move them.
    dynamics.setForceUpdateAllAabbs(false);
  }

  // Components that outlive the system (a World's teardown frees systems last, but a test
  // may drop a system first) are cut loose before Bullet goes.
  void shutdown() {
    for (Joint* j : std::vector<Joint*>(joints.items()))
      if (j) self.remove(*j);
    for (Collider* c : std::vector<Collider*>(colliders.items()))
      if (c) self.remove(*c);
    for (Rigidbody* b : std::vector<Rigidbody*>(bodies.items()))
      if (b) self.remove(*b);
  }

  World& world;
  PhysicsWorld& self;
  // Before any Bullet object: every block Bullet takes must come from one allocator.
  struct BlocksInstalled {
    BlocksInstalled() { install_bullet_blocks(); }
  } blocks_installed;
  // Declared in the order Bullet needs them built; torn down in reverse.
  std::array<std::uint32_t, 32> masks{};
  LayerFilter filter;
  btSphereBoxCollisionAlgorithm::CreateFunc sphere_box;
  btSphereBoxCollisionAlgorithm::CreateFunc box_sphere;
  btDefaultCollisionConfiguration config;
  UnmovedPairDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

  MeshLibrary meshes;
  std::map<const MeshData*, MeshSurface> surfaces;
  std::vector<std::string> errors;

  Roster<Collider> colliders{[](Collider& c) -> std::uint32_t& { return c.state_->slot; }};
  Roster<Rigidbody> bodies{[](Rigidbody& b) -> std::uint32_t& { return b.state_->slot; }};  // parents first once sorted
  Roster<Joint> joints{[](Joint& j) -> std::uint32_t& { return j.state_->slot; }};
  std::unordered_map<std::uint32_t, Collider*> live;  // serial -> registered collider
  std::uint32_t next_serial = 1;
  bool structure_dirty = true;
  bool order_dirty = true;

  std::int64_t steps = 0;
  double bullet_seconds = 0;

  // ---- Shapes ---------------------------------------------------------------------------------

  btBvhTriangleMeshShape* surface_of(const std::shared_ptr<const MeshData>& data) {
    auto& s = surfaces[data.get()];
    if (!s.shape) {
      s.data = data;
      s.arrays = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(data->triangles.size() / 3), const_cast<int*>(data->triangles.data()), 3 * sizeof(int),
          static_cast<int>(data->vertices.size()), const_cast<btScalar*>(&data->vertices.data()->x), sizeof(Vec3));
      s.shape = std::make_unique<btBvhTriangleMeshShape>(s.arrays.get(), true);
    }
    return s.shape.get();
  }

  std::unique_ptr<btCollisionShape> make_shape(const ShapePart& p, bool on_dynamic_body) {
    switch (p.kind) {
      case ShapePart::Kind::Box: {
        btVector3 h = to_bt(p.half_extents);
        h.setMax(btVector3(1e-4f, 1e-4f, 1e-4f));
        auto box = std::make_unique<btBoxShape>(h);
        // The margin lies inside the box; thin boxes need a thinner one.
        box->setMargin(std::min(btScalar(0.04), h[h.minAxis()] * btScalar(0.25)));
        return box;
      }
      case ShapePart::Kind::Sphere: return std::make_unique<btSphereShape>(std::max(p.radius, 1e-4f));
      case ShapePart::Kind::Capsule: {
        float r = std::max(p.radius, 1e-4f);
        if (p.axis == 0) return std::make_unique<btCapsuleShapeX>(r, p.height);
        if (p.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, p.height);
        return std::make_unique<btCapsuleShape>(r, p.height);
      }
      case ShapePart::Kind::Triangles:
        if (!on_dynamic_body)
          return std::make_unique<btScaledBvhTriangleMeshShape>(surface_of(p.mesh), to_bt(p.mesh_scale));
        [[fallthrough]];
      case ShapePart::Kind::ConvexHull: {
        auto hull = std::make_unique<btConvexHullShape>();
        for (Vec3 v : p.mesh->vertices) hull->addPoint(to_bt(scale(v, p.mesh_scale)), false);
        hull->recalcLocalAabb();
        return hull;
      }
    }
    return nullptr;
  }

  void report(const std::string& line) {
    if (std::find(errors.begin(), errors.end(), line) == errors.end()) errors.push_back(line);
  }

  // ---- Colliders --------------------------------------------------------------------------------

  void remove_standalone(ColliderState& s) {
    if (s.in_world) dynamics.removeCollisionObject(s.object.get());
    s.in_world = false;
  }

  // Takes the collider out of wherever it is: its own object, or its body's shape.
  void detach(Collider& c) {
    ColliderState& s = *c.state_;
    remove_standalone(s);
    if (s.body && s.body->state_) {
      BodyState& b = *s.body->state_;
      if (s.member) {
        // The body's shape holds this collider's shapes: out of the world before they change.
        if (b.in_world) dynamics.removeRigidBody(b.body.get());
        b.in_world = false;
        b.dirty = true;
        std::erase(b.members, &c);
      } else {
        std::erase(b.riders, &c);
      }
    }
    s.body = nullptr;
    s.member = false;
    s.placed = false;
  }

  void build_shapes(Collider& c, Vec3 scale, bool on_dynamic_body) {
    ColliderState& s = *c.state_;
    std::string error;
    s.parts = c.shape_parts(scale, &meshes, &error);
    if (!error.empty()) report(error);
    s.shapes.clear();
    s.compound.reset();
    for (const ShapePart& p : s.parts) {
      auto shape = make_shape(p, on_dynamic_body);
      shape->setUserPointer(&c);
      s.shapes.push_back(std::move(shape));
    }
    s.built = true;
    s.hull = on_dynamic_body;
    s.signature = c.shape_signature();
    s.scale = scale;
  }

  void attach(Collider& c, Rigidbody* body) {
    ColliderState& s = *c.state_;
    s.placed = true;
    s.body = body;
    s.trigger = c.is_trigger;
    s.friction = c.friction;
    s.seamless = c.seamless;
    const SceneObject* stop = body ? &body->object() : nullptr;
    s.seen = stamp_of(c.object(), stop).to_stop;
    if (body) s.rel = pose_of(body->object()).inverse() * pose_of(c.object());
    if (body && !c.is_trigger) {
      s.member = true;
      BodyState& b = *body->state_;
      b.members.push_back(&c);
      if (b.in_world) dynamics.removeRigidBody(b.body.get());
      b.in_world = false;
      b.dirty = true;
      return;
    }
    // A collision object of its own.
    btCollisionShape* shape = nullptr;
    bool plain = s.parts.size() == 1 && s.parts[0].center == Vec3{} && s.parts[0].rotation == Quat::identity();
    // A trigger of one part off its origin (a zone above the ground) stands where its part
    // does, so that pairs with it take the test for its own kind of shape, not a compound's.
    s.part_posed = !plain && s.parts.size() == 1 && c.is_trigger;
    s.part_pose = s.part_posed ? make_transform(s.parts[0].center, s.parts[0].rotation) : btTransform::getIdentity();
    s.followed = false;
    if (plain || s.part_posed) {
      shape = s.shapes[0].get();
    } else {
      s.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(s.parts.size()));
      for (std::size_t i = 0; i < s.parts.size(); ++i)
        s.compound->addChildShape(make_transform(s.parts[i].center, s.parts[i].rotation), s.shapes[i].get());
      shape = s.compound.get();
    }
    if (!s.object) s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(shape);
    s.info.kind = ObjectKind::Collider;
    s.info.collider = &c;
    s.info.sole_state = &s;
    s.info.body = body;
    s.info.trigger = c.is_trigger;
    s.info.layer = (body && !c.is_trigger ? body->object() : c.object()).layer();
    s.object->setUserPointer(&s.info);
    s.object->setFriction(c.friction);
    s.object->setRestitution(0);
    int flags = 0;
    if (c.is_trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c.seamless) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    s.object->setCollisionFlags(flags);
    if (body) {
      body->state_->riders.push_back(&c);
      s.object->setWorldTransform(standalone_pose(s, pose_of(body->object()) * s.rel));
    } else {
      s.object->setWorldTransform(standalone_pose(s, pose_of(c.object())));
    }
    s.object->setInterpolationWorldTransform(s.object->getWorldTransform());
    if (!s.shapes.empty()) {
      dynamics.addCollisionObject(s.object.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
      // Static colliders sleep: Bullet then neither moves their bounds nor tests them with
      // each other. Riders stay awake and follow their body.
      s.object->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
      s.in_world = true;
    }
  }

  // Most colliders stand as they did at the last step, fields and all, and a quick look says
  // so: nothing on the chain to the root changed (which covers the part up to the body too).
  // Inline in the step's loop over every collider, which then calls out only for the rest.
  bool unchanged(const Collider& c, const ColliderState& s) const {
    return !structure_dirty && s.built && s.placed && c.object().transform().chain_changed_at() <= s.scale_seen &&
           c.is_trigger == s.trigger && c.seamless == s.seamless && c.friction == s.friction &&
           (s.body && !s.body->is_kinematic && !c.is_trigger) == s.hull && c.shape_signature() == s.signature;
  }

  // Brings one collider up to date with its component and its object.
  void check_collider(Collider& c) {
    ColliderState& s = *c.state_;
    if (unchanged(c, s)) {
      if (!s.member && s.body && s.in_world) follow_body(s);
      return;
    }
    Rigidbody* want = s.body;
    const SceneObject* stop = s.body ? &s.body->object() : nullptr;
    ChainStamp stamp = stamp_of(c.object(), stop);
    bool moved = stamp.to_stop > s.seen;
    if (structure_dirty || moved || !s.built) want = c.attached_rigidbody();
    Vec3 scale = s.scale;
    if (!s.built || stamp.to_root > s.scale_seen) scale = c.object().transform().lossy_scale();
    s.scale_seen = stamp.to_root;
    bool reshape = !s.built || c.shape_signature() != s.signature || !(scale == s.scale);
    bool hull = want && !want->is_kinematic && !c.is_trigger;
    // A triangle surface turns into its hull when its body starts to move by physics.
    if (s.built && hull != s.hull)
      for (const ShapePart& p : s.parts)
        if (p.kind == ShapePart::Kind::Triangles) reshape = true;
    bool rebind = reshape || !s.placed || want != s.body || c.is_trigger != s.trigger || c.seamless != s.seamless;
    if (rebind) {
      detach(c);
      if (reshape) build_shapes(c, scale, hull);
      attach(c, want);
      return;
    }
    if (c.friction != s.friction) {
      s.friction = c.friction;
      if (s.object) s.object->setFriction(c.friction);
      if (s.member && s.body) s.body->state_->dirty = true;
    }
    if (!moved) {
      if (!s.member && s.body && s.in_world) follow_body(s);
      return;
    }
    s.seen = stamp.to_stop;
    if (s.member) {
      // Moved within its body: the body's shape changes.
      s.rel = pose_of(s.body->object()).inverse() * pose_of(c.object());
      BodyState& b = *s.body->state_;
      if (!b.dirty) place_members(b);
    } else if (s.body) {
      s.rel = pose_of(s.body->object()).inverse() * pose_of(c.object());
      s.followed = false;
      if (s.in_world) follow_body(s);
    } else if (s.in_world) {
      s.object->setWorldTransform(standalone_pose(s, pose_of(c.object())));
      s.object->setInterpolationWorldTransform(s.object->getWorldTransform());
      dynamics.updateSingleAabb(s.object.get());
    }
  }

  // Where Bullet holds a standalone collider, given where its object stands.
  static btTransform standalone_pose(const ColliderState& s, const btTransform& object_pose) {
    return s.part_posed ? object_pose * s.part_pose : object_pose;
  }

  // Where a body's object stands, as Bullet has the body.
  static btTransform object_pose_of(const BodyState& b) {
    const btTransform& t = b.body->getWorldTransform();
    return b.offset ? t * b.shape_offset.inverse() : t;
  }

  // A trigger riding on a body goes where the body is; a body that stood still leaves it be.
  void follow_body(ColliderState& s) {
    if (!s.in_world) return;
    const BodyState& b = *s.body->state_;
    const btTransform& now = b.body->getWorldTransform();
    if (s.followed && s.followed_pose == now) return;
    s.followed = true;
    s.followed_pose = now;
    s.object->setWorldTransform(standalone_pose(s, object_pose_of(b) * s.rel));
    if (!step_follows) dynamics.updateSingleAabb(s.object.get());
  }
  // Set while the step brings Bullet up to date: the step itself then sets the bounds of
  // everything awake (bodies and the triggers riding on them), so the sync leaves them be.
  bool step_follows = false;

  // Sets the child transforms of a body's compound from its members' poses.
  void place_members(BodyState& b) {
    if (!b.compound) {
      // Its one shape stood at the body's origin; where it stands now is for a rebuild to say.
      if (b.in_world) dynamics.removeRigidBody(b.body.get());
      b.in_world = false;
      b.dirty = true;
      return;
    }
    int child = 0;
    for (Collider* c : b.members) {
      ColliderState& s = *c->state_;
      for (const ShapePart& p : s.parts) {
        if (child < b.compound->getNumChildShapes())
          b.compound->updateChildTransform(child, s.rel * make_transform(p.center, p.rotation), false);
        ++child;
      }
    }
    b.compound->recalculateLocalAabb();
    if (b.in_world) dynamics.updateSingleAabb(b.body.get());
  }

  // ---- Bodies -------------------------------------------------------------------------------------

  btVector3 inertia_of(const Rigidbody& rb, const BodyState& b) {
    if (!(rb.inertia_tensor == Vec3{})) return to_bt(rb.inertia_tensor);
    float mass = std::max(rb.mass, 1e-6f);
    float volume = 0;
    for (Collider* c : b.members)
      for (const ShapePart& p : c->state_->parts) volume += part_volume(p);
    btVector3 total(0, 0, 0);
    int child = 0;
    for (Collider* c : b.members) {
      ColliderState& s = *c->state_;
      for (std::size_t i = 0; i < s.parts.size(); ++i, ++child) {
        btTransform local = b.compound ? b.compound->getChildTransform(child) : btTransform::getIdentity();
        float v = part_volume(s.parts[i]);
        float m = volume > 0 ? mass * v / volume : mass / static_cast<float>(std::max<std::size_t>(1, s.parts.size()));
        btVector3 own;
        s.shapes[i]->calculateLocalInertia(m, own);
        // The part's own moments turned into the body's axes (diagonal kept), then moved out
        // to its place.
        btMatrix3x3 r = local.getBasis();
        btVector3 turned(0, 0, 0);
        for (int row = 0; row < 3; ++row)
          for (int k = 0; k < 3; ++k) turned[row] += r[row][k] * r[row][k] * own[k];
        btVector3 d = local.getOrigin();
        total += turned + btVector3(m * (d.y() * d.y() + d.z() * d.z()), m * (d.x() * d.x() + d.z() * d.z()),
                                    m * (d.x() * d.x() + d.y() * d.y()));
      }
    }
    if (child == 0 || total.length2() == 0) {
      // No colliders: a solid ball of half a unit's radius.
      float moment = 0.1f * mass;
      return btVector3(moment, moment, moment);
    }
    return total;
  }

  static btVector3 linear_factor(RigidbodyConstraints c) {
    return btVector3(has_constraint(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                     has_constraint(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                     has_constraint(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1);
  }
  static btVector3 angular_factor(RigidbodyConstraints c) {
    return btVector3(has_constraint(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                     has_constraint(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                     has_constraint(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1);
  }

  void apply_gravity_setting(Rigidbody& rb, BodyState& b) {
    b.gravity = rb.use_gravity;
    btRigidBody& body = *b.body;
    if (rb.use_gravity) {
      body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(dynamics.getGravity());
    } else {
      body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(btVector3(0, 0, 0));
    }
  }

  bool has_joint(const Rigidbody& rb) const {
    for (const Joint* j : joints.items())
      if (j && (&j->object() == &rb.object() || j->connected_body.get() == &rb)) return true;
    return false;
  }

  // The one shape of a body whose only member has one part, when Bullet can hold it as the
  // body's own shape: at the body's origin, or anywhere on a kinematic body without joints
  // (which Bullet then holds at the shape: `offset`, the shape's pose in the object's frame).
  // Null otherwise: the body needs a compound.
  btCollisionShape* sole_shape(const Rigidbody& rb, const BodyState& b, btTransform& offset) const {
    offset.setIdentity();
    if (b.members.size() != 1) return nullptr;
    const Collider& c = *b.members.front();
    const ColliderState& s = *c.state_;
    if (s.parts.size() != 1 || s.shapes.size() != 1) return nullptr;
    if (&c.object() == &rb.object() && s.parts[0].center == Vec3{} && s.parts[0].rotation == Quat::identity())
      return s.shapes[0].get();
    // A dynamic body turns about its origin, so its shape must stand there.
    if (!rb.is_kinematic || has_joint(rb)) return nullptr;
    offset = s.rel * make_transform(s.parts[0].center, s.parts[0].rotation);
    return s.shapes[0].get();
  }

  void rebuild_body(Rigidbody& rb) {
    BodyState& b = *rb.state_;
    btRigidBody& body = *b.body;
    if (b.in_world) dynamics.removeRigidBody(&body);
    b.in_world = false;
    // Velocity across a change between kinematic and dynamic.
    bool was_dynamic = b.built_once && !b.kinematic;
    if (was_dynamic && rb.is_kinematic) {
      rb.held_velocity_ = to_vec(body.getLinearVelocity());
      rb.held_angular_velocity_ = to_vec(body.getAngularVelocity());
    }
    btTransform offset;
    if (btCollisionShape* own = sole_shape(rb, b, offset)) {
      // Bullet then meets it with the algorithm for its own kind, not a compound's.
      body.setCollisionShape(own);
      b.compound.reset();
    } else {
      auto compound = std::make_unique<btCompoundShape>(true);
      for (Collider* c : b.members) {
        ColliderState& s = *c->state_;
        for (std::size_t i = 0; i < s.parts.size(); ++i)
          compound->addChildShape(s.rel * make_transform(s.parts[i].center, s.parts[i].rotation), s.shapes[i].get());
      }
      body.setCollisionShape(compound.get());
      b.compound = std::move(compound);
    }
    b.shape_offset = offset;
    b.offset = !(offset == btTransform::getIdentity());

    b.kinematic = rb.is_kinematic;
    b.mass = rb.mass;
    b.inertia_setting = rb.inertia_tensor;
    if (b.kinematic) {
      body.setMassProps(0, btVector3(0, 0, 0));
      body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
      body.setMassProps(std::max(rb.mass, 1e-6f), inertia_of(rb, b));
      body.setCollisionFlags(body.getCollisionFlags() &
                             ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
    }
    float friction = 0;
    bool seamless = false;
    for (Collider* c : b.members) {
      friction += c->friction;
      seamless = seamless || c->seamless;
    }
    body.setFriction(b.members.empty() ? 0.6f : friction / static_cast<float>(b.members.size()));
    int flags = body.getCollisionFlags();
    body.setCollisionFlags(seamless ? flags | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK
                                    : flags & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    body.setDamping(0, 0);
    body.setRestitution(0);
    body.setCenterOfMassTransform(b.offset ? pose_of(rb.object()) * b.shape_offset : pose_of(rb.object()));
    // Bullet keeps a kinematic body's previous pose here and derives its velocity from the
    // difference at the next step: a body just built (or just frozen) has not moved.
    body.setInterpolationWorldTransform(body.getWorldTransform());
    body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    body.updateInertiaTensor();
    // A body as round in its inertia as a ball (a wheel) turns with no gyroscopic torque;
    // Bullet's implicit term would only work that out again every step.
    const btVector3 inverse_inertia = body.getInvInertiaDiagLocal();
    if (inverse_inertia.x() == inverse_inertia.y() && inverse_inertia.y() == inverse_inertia.z())
      body.setFlags(body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    else
      body.setFlags(body.getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    b.info.kind = ObjectKind::Body;
    b.info.dynamic = !b.kinematic;
    b.info.sole = b.compound || b.members.empty() ? nullptr : b.members.front();
    b.info.sole_state = b.info.sole ? b.info.sole->state_.get() : nullptr;
    b.info.body = &rb;
    b.info.layer = rb.object().layer();
    body.setUserPointer(&b.info);
    dynamics.addRigidBody(&body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    body.forceActivationState(DISABLE_DEACTIVATION);
    apply_gravity_setting(rb, b);
    b.constraints = rb.constraints;
    body.setLinearFactor(linear_factor(rb.constraints));
    body.setAngularFactor(angular_factor(rb.constraints));
    if (!b.kinematic && (!was_dynamic || !b.built_once)) {
      body.setLinearVelocity(to_bt(rb.held_velocity_));
      body.setAngularVelocity(to_bt(rb.held_angular_velocity_));
    }
    if (b.kinematic) {
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
    }
    b.seen = stamp_of(rb.object(), nullptr).to_root;
    b.depth = depth_of(rb.object());
    order_dirty = true;
    b.in_world = true;
    b.dirty = false;
    b.built_once = true;
    for (Collider* r : b.riders) {
      r->state_->followed = false;
      follow_body(*r->state_);
    }
  }

  // Whether the body's settings changed in a way that only building it anew takes in.
  static bool needs_rebuild(const Rigidbody& rb, const BodyState& b) {
    return b.dirty || rb.is_kinematic != b.kinematic || rb.mass != b.mass || !(rb.inertia_tensor == b.inertia_setting);
  }

  void check_body(Rigidbody& rb) {
    BodyState& b = *rb.state_;
    if (b.waits_at == syncs) return;  // its move waits for a later sync
    if (needs_rebuild(rb, b)) {
      rebuild_body(rb);
      return;
    }
    if (rb.use_gravity != b.gravity) apply_gravity_setting(rb, b);
    if (rb.constraints != b.constraints) {
      b.constraints = rb.constraints;
      b.body->setLinearFactor(linear_factor(rb.constraints));
      b.body->setAngularFactor(angular_factor(rb.constraints));
    }
    std::uint64_t seen = stamp_of(rb.object(), nullptr).to_root;
    if (seen > b.seen) {
      // Moved by code (or with a parent): the body goes where its object is.
      b.seen = seen;
      int depth = depth_of(rb.object());
      if (depth != b.depth) {
        b.depth = depth;
        order_dirty = true;
      }
      btTransform t = pose_of(rb.object());
      if (b.offset) t = t * b.shape_offset;
      if (b.kinematic) b.body->setWorldTransform(t);
      else b.body->setCenterOfMassTransform(t);
      if (!step_follows) dynamics.updateSingleAabb(b.body.get());
      for (Collider* r : b.riders) follow_body(*r->state_);
    }
  }

  // The bounds a query looks within.
  struct Region {
    btVector3 min, max;
  };
  static Region region_of(const btVector3& from, const btVector3& to, btScalar reach) {
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    const btVector3 pad(reach, reach, reach);
    return {lo - pad, hi + pad};
  }
  // Whether a body moved by code stood, and now stands, wholly outside a region; `lo` and
  // `hi` get bounds of where it now stands: a box round its object's new origin as far as its
  // old bounds reached from the old one, and as far again as its shape stands off the
  // origin, whichever way it turned.
  static bool outside(const Region& r, const Rigidbody& rb, const BodyState& b, btVector3& lo, btVector3& hi) {
    const btBroadphaseProxy* proxy = b.body->getBroadphaseHandle();
    if (!b.in_world || !proxy) return false;
    if (TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, r.min, r.max)) return false;
    const btVector3 middle = (proxy->m_aabbMin + proxy->m_aabbMax) * btScalar(0.5);
    const btScalar reach = (middle - b.body->getWorldTransform().getOrigin()).length() +
                           ((proxy->m_aabbMax - proxy->m_aabbMin) * btScalar(0.5)).length() +
                           (b.offset ? b.shape_offset.getOrigin().length() : btScalar(0));
    const btVector3 origin = to_bt(rb.object().transform().position());
    lo = origin - btVector3(reach, reach, reach);
    hi = origin + btVector3(reach, reach, reach);
    return !TestAabbAgainstAabb2(lo, hi, r.min, r.max);
  }
  std::uint64_t syncs = 0;  // syncs so far, the first being 1
  // Bodies whose moves wait for a later sync, with bounds of where they now stand.
  struct Waiting {
    Rigidbody* body;
    btVector3 lo, hi;
  };
  std::vector<Waiting> waiting;

  // A query far from where a body moved by code was and now is cannot meet it: the move
  // waits for a later sync, its colliders' checks with it (a crowd moved between steps costs
  // a query only the few near it). Only a body that nothing else changed on waits, and only
  // while no component joined or left.
  void choose_waiting(const Region& region) {
    for (Rigidbody* rb : bodies.items()) {
      BodyState& b = *rb->state_;
      if (!b.kinematic || !b.riders.empty() || needs_rebuild(*rb, b) || rb->use_gravity != b.gravity ||
          rb->constraints != b.constraints)
        continue;
      if (rb->object().transform().chain_changed_at() <= b.seen) continue;
      // Its shapes must stand as they stood on it: a collider of its own object's, not scaled
      // since (a grown shape may reach the query; one moved within the body changes its bounds).
      bool as_built = true;
      for (const Collider* c : b.members)
        as_built = as_built && &c->object() == &rb->object() && c->object().transform().lossy_scale() == c->state_->scale;
      if (!as_built) continue;
      Waiting w{rb, {}, {}};
      if (!outside(region, *rb, b, w.lo, w.hi)) continue;
      waiting.push_back(w);
      b.waits_at = syncs;
    }
  }
  bool waits(const ColliderState& s) const { return s.member && s.body && s.body->state_->waits_at == syncs; }

  void check_layers() {
    bool any = false;
    for (Rigidbody* rb : bodies.items()) {
      BodyState& b = *rb->state_;
      if (b.in_world && b.info.layer != rb->object().layer()) {
        b.info.layer = rb->object().layer();
        dynamics.refreshBroadphaseProxy(b.body.get());
        any = true;
      }
    }
    // The colliders the step's first pass found on another layer, in their order.
    for (Collider* c : relayered) {
      ColliderState& s = *c->state_;
      s.info.layer = layer_of(*c, s);
      dynamics.refreshBroadphaseProxy(s.object.get());
      any = true;
    }
    relayered.clear();
    (void)any;
  }
  static int layer_of(const Collider& c, const ColliderState& s) {
    return (s.member && s.body ? s.body->object() : c.object()).layer();
  }
  std::vector<Collider*> relayered;  // kept from step to step: no allocation once grown

  void refresh_all_proxies() {
    tidy();
    for (Rigidbody* rb : bodies.items())
      if (rb->state_->in_world) dynamics.refreshBroadphaseProxy(rb->state_->body.get());
    for (Collider* c : colliders.items())
      if (c->state_->in_world) dynamics.refreshBroadphaseProxy(c->state_->object.get());
  }

  // ---- Joints ---------------------------------------------------------------------------------------

  static bool ready(const Rigidbody* rb) { return rb && rb->state_ && rb->state_->in_world; }

  void tear_down(Joint& j) {
    JointState& s = *j.state_;
    if (s.constraint) dynamics.removeConstraint(s.constraint.get());
    s.constraint.reset();
    for (Rigidbody* rb : {s.a, s.b})
      if (rb && rb->state_) std::erase(rb->state_->joints, &j);
    s.a = s.b = nullptr;
  }

  void check_joint(Joint& j, bool structure_changed) {
    JointState& s = *j.state_;
    // Its object's body changes only with the bodies registered here, or when it is doomed.
    if (structure_changed || !s.own_body || s.own_body->destroy_pending())
      s.own_body = j.object().get_component<Rigidbody>();
    Rigidbody* a = s.own_body.get();
    Rigidbody* b = j.connected_body.get();
    bool can = ready(a) && (!b || ready(b)) && a != b;
    if (s.constraint && (!can || a != s.a || b != s.b)) tear_down(j);
    if (s.constraint || !can) return;
    // A joint holds bodies by their origins: a body Bullet held at its shape is built again
    // (it sees the joint now, and keeps its origin).
    if (a->state_->offset) rebuild_body(*a);
    if (b && b->state_->offset) rebuild_body(*b);
    // The joint's rest pose is the bodies' poses now.
    Vec3 scale = j.object().transform().lossy_scale();
    s.constraint = j.make_constraint(*a->state_->body, b ? b->state_->body.get() : nullptr, bt::scale(j.anchor, scale));
    if (std::isfinite(j.break_force))
      s.constraint->setBreakingImpulseThreshold(j.break_force * static_cast<float>(Time::kFixedDelta));
    dynamics.addConstraint(s.constraint.get(), !j.enable_collision);
    s.a = a;
    s.b = b;
    a->state_->joints.push_back(&j);
    if (b) b->state_->joints.push_back(&j);
  }

  // ---- Sync ---------------------------------------------------------------------------------------

  void tidy() {
    colliders.tidy();
    bodies.tidy();
    joints.tidy();
  }

  // The sync's look at every collider goes down this list: each collider beside its state and
  // its object's transform, so that the three are fetched at once, some entries ahead, instead
  // of one through the other (most colliders stand as they were, and the look is all they
  // cost). Taken anew whenever the roster changes, which marks the structure changed.
  struct Probe {
    Collider* collider;
    ColliderState* state;
    const Transform* transform;
    void fetch() const {
      __builtin_prefetch(collider);
      __builtin_prefetch(state);
      __builtin_prefetch(transform);
    }
  };
  std::vector<Probe> probes;
  static constexpr std::size_t kProbeAhead = 8;
  void take_probes() {
    probes.clear();
    for (Collider* c : colliders.items()) probes.push_back({c, c->state_.get(), &c->object().transform()});
  }

  void sync(const Region* region = nullptr) {
    ++syncs;
    waiting.clear();
    tidy();
    if (region && !structure_dirty) choose_waiting(*region);
    const bool structure_changed = structure_dirty;
    order_dirty = order_dirty || structure_dirty;
    relayered.clear();
    if (structure_changed) take_probes();
    for (std::size_t i = 0, n = probes.size(); i < n; ++i) {
      if (i + kProbeAhead < n) probes[i + kProbeAhead].fetch();
      Collider* c = probes[i].collider;
      const ColliderState& s = *probes[i].state;
      if ((!unchanged(*c, s) || (!s.member && s.body)) && !waits(s)) check_collider(*c);
      // A standalone collider on another layer gets its broadphase entry anew once the bodies
      // are up to date (check_layers), in one pass with this one.
      if (s.in_world && s.info.layer != layer_of(*c, s)) relayered.push_back(c);
    }
    for (Rigidbody* rb : bodies.items()) check_body(*rb);
    structure_dirty = false;
    if (order_dirty) {
      // Poses are written back parents first, so a child body's write sees its parent's.
      std::stable_sort(bodies.items().begin(), bodies.items().end(), [](const Rigidbody* x, const Rigidbody* y) {
        return x->state_->depth < y->state_->depth;
      });
      bodies.renumber();
      order_dirty = false;
    }
    check_layers();
    for (Joint* j : joints.items()) check_joint(*j, structure_changed);
    synced_clock = transform_clock();
    synced_once = true;
  }

  // Another query with nothing changed since the last sync: only the moves that waited can
  // matter, and only those near this one's region.
  void sync_waiting(const Region& region) {
    std::erase_if(waiting, [&](const Waiting& w) {
      const btBroadphaseProxy* proxy = w.body->state_->body->getBroadphaseHandle();
      const bool near = TestAabbAgainstAabb2(w.lo, w.hi, region.min, region.max) ||
                        (proxy && TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, region.min, region.max));
      if (near) {
        w.body->state_->waits_at = 0;
        check_body(*w.body);
      }
      return near;
    });
  }
  std::uint64_t synced_clock = 0;  // the transform clock as the last sync left it
  bool synced_once = false;

  // ---- Stepping -----------------------------------------------------------------------------------

  void apply_forces(float dt) {
    for (Rigidbody* rb : bodies.items()) {
      BodyState& b = *rb->state_;
      b.pre_step_origin = b.body->getWorldTransform().getOrigin();
      if (!b.in_world || b.kinematic) {
        rb->linear_per_mass_ = rb->linear_direct_ = rb->angular_per_inertia_ = rb->angular_direct_ = Vec3{};
        b.pre_step_velocity = b.kinematic ? to_vec(b.body->getLinearVelocity()) : Vec3{};
        continue;
      }
      btRigidBody& body = *b.body;
      btVector3 v = body.getLinearVelocity() + to_bt(rb->linear_per_mass_) * body.getInvMass() + to_bt(rb->linear_direct_);
      btVector3 w = body.getAngularVelocity() + body.getInvInertiaTensorWorld() * to_bt(rb->angular_per_inertia_) +
                    to_bt(rb->angular_direct_);
      rb->linear_per_mass_ = rb->linear_direct_ = rb->angular_per_inertia_ = rb->angular_direct_ = Vec3{};
      v *= std::max(0.0f, 1 - rb->drag * dt);
      w *= std::max(0.0f, 1 - rb->angular_drag * dt);
      v *= body.getLinearFactor();
      w *= body.getAngularFactor();
      body.setLinearVelocity(v);
      body.setAngularVelocity(w);
      b.pre_step_velocity = to_vec(v);
    }
  }

  void after_step() {
    for (Rigidbody* rb : bodies.items()) {
      BodyState& b = *rb->state_;
      btRigidBody& body = *b.body;
      b.info.moved = body.getWorldTransform().getOrigin() - b.pre_step_origin;
      if (!b.in_world || b.kinematic) continue;
      btVector3 w = body.getAngularVelocity();
      float limit = std::max(0.0f, rb->max_angular_velocity);
      if (w.length2() > limit * limit) body.setAngularVelocity(w * (limit / w.length()));
      const btTransform& t = body.getWorldTransform();
      Transform& transform = rb->object().transform();
      transform.set_position_and_rotation(to_vec(t.getOrigin()), to_quat(t.getRotation()));
      // Our own write is not a move by code, and does not change the scale of any collider
      // below. Bodies are written parents first, so no later write reaches this one's chain
      // or its colliders' (each collider belongs to the nearest body above it).
      b.seen = transform.chain_changed_at();
      for (Collider* c : b.members) c->state_->scale_seen = c->object().transform().chain_changed_at();
      for (Collider* c : b.riders) c->state_->scale_seen = c->object().transform().chain_changed_at();
    }
    // A broken joint goes at the end of the frame; the list stays as it is meanwhile.
    for (Joint* j : joints.items()) {
      JointState& s = *j->state_;
      if (s.constraint && !s.constraint->isEnabled()) {
        tear_down(*j);
        world.destroy(*j);
      }
    }
  }

  Collider* collider_of(const btCollisionObject* o, int part) const {
    const ObjectInfo* i = info_of(o);
    if (!i) return nullptr;
    if (i->kind == ObjectKind::Collider) return i->collider;
    const BodyState& b = *i->body->state_;
    if (b.compound && part >= 0 && part < b.compound->getNumChildShapes())
      return static_cast<Collider*>(b.compound->getChildShape(part)->getUserPointer());
    return b.members.empty() ? nullptr : b.members.front();
  }

  // The collider every point of an object with a sole collider's state belongs to.
  static Collider* sole_collider_of(const ObjectInfo& i) {
    return i.kind == ObjectKind::Collider ? i.collider : i.sole;
  }

  // A touching pair of one step: its colliders by serial (lower first) and its first points,
  // `count` of them from raw_points[first] on (normals toward a) while the step lasts.
  struct Touch {
    std::uint64_t key;
    Collider* a;
    Collider* b;
    bool trigger;
    int count;
    std::uint32_t first;
  };
  // A touching pair nobody hears, as the manifolds give it.
  struct QuietPair {
    std::uint64_t key;
    Collider* a;
    Collider* b;
    bool trigger;
  };
  // A touching point as the manifolds give it, before the points are grouped by pair.
  struct RawPoint {
    std::uint64_t key;
    int order;  // manifold order: a pair keeps its first points
    Collider* a;
    Collider* b;
    ContactPoint point;
  };

  static std::uint64_t key_of(const ColliderState& a, const ColliderState& b) {
    return (std::uint64_t{a.serial} << 32) | b.serial;
  }
  static std::uint64_t key_of(const Collider& a, const Collider& b) { return key_of(*a.state_, *b.state_); }

  // How far a body moved in the last step (after_step works it out); colliders of their own
  // stay where the step found them (theirs is never set).
  static btVector3 moved_in_step(const ObjectInfo* i) { return i ? i->moved : btVector3(0, 0, 0); }

  // Whether a component on the objects that hear of a collider's contacts has one of the
  // given contact hooks (ContactHook bits).
  static bool heard(Collider& c, unsigned hooks = kAllContactHooks) {
    std::array<SceneObject*, 2> objects;
    int n = listeners(c, objects);
    for (int k = 0; k < n; ++k)
      if (objects[static_cast<std::size_t>(k)]->contact_hooks() & hooks) return true;
    return false;
  }
  // The same, worked out once per step for the step's contacts.
  bool heard_this_step(Collider& c) { return heard_this_step(c, *c.state_); }
  bool heard_this_step(Collider& c, ColliderState& s) {
    if (s.heard_in_pass != contact_passes) {
      s.heard_in_pass = contact_passes;
      s.heard = heard(c);
    }
    return s.heard;
  }

  // A manifold's points come one after another: its quiet pair is kept once.
  void add_quiet_pair(const QuietPair& pair) {
    if (quiet_pairs.empty() || quiet_pairs.back().key != pair.key) quiet_pairs.push_back(pair);
  }
  // A touching point of the pair (a, b), its normal turned toward a.
  void add_raw_point(std::uint64_t key, Collider* a, Collider* b, const btManifoldPoint& p, bool flip, btScalar distance) {
    const Vec3 normal = to_vec(p.m_normalWorldOnB);  // toward body 0
    raw_points.push_back({key, static_cast<int>(raw_points.size()), a, b,
                          {to_vec((p.m_positionWorldOnA + p.m_positionWorldOnB) * 0.5f), flip ? -normal : normal,
                           distance}});
  }

  // This step's touching pairs, in key order, into `out`. Pairs nobody hears are kept by key
  // alone, so that their enters and exits still fall in the right steps, but their points are
  // not gathered. (One that a hook makes heard in the very step it starts enters without points.)
  std::uint32_t contact_passes = 0;  // touching's calls, from 1
  void touching(std::vector<Touch>& out) {
    ++contact_passes;
    raw_points.clear();
    quiet_pairs.clear();
    int n = dispatcher.getNumManifolds();
    for (int m = 0; m < n; ++m) {
      const btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(m);
      if (man->getNumContacts() == 0) continue;
      // Bullet found the points before it moved the bodies: the gap after the step is that
      // one changed by how far the two sides moved toward each other. (Their turning is left
      // out: a rolling wheel stays on its rail.)
      const ObjectInfo* const info0 = info_of(man->getBody0());
      const ObjectInfo* const info1 = info_of(man->getBody1());
      const btVector3 closing = moved_in_step(info0) - moved_in_step(info1);
      // Most manifolds join two shapes that are each one collider (a wheel and a track piece):
      // their pair is the same for every point, and a pair nobody hears needs only one point
      // that touches.
      ColliderState* const fixed0 = info0 ? info0->sole_state : nullptr;
      ColliderState* const fixed1 = info1 ? info1->sole_state : nullptr;
      if (fixed0 && fixed1) {
        if (fixed0 == fixed1) continue;
        const bool flip = fixed0->serial > fixed1->serial;
        ColliderState& sa = flip ? *fixed1 : *fixed0;
        ColliderState& sb = flip ? *fixed0 : *fixed1;
        Collider* a = sole_collider_of(flip ? *info1 : *info0);
        Collider* b = sole_collider_of(flip ? *info0 : *info1);
        const std::uint64_t key = key_of(sa, sb);
        bool quiet = false, decided = false;
        for (int k = 0; k < man->getNumContacts(); ++k) {
          const btManifoldPoint& p = man->getContactPoint(k);
          const btScalar distance = p.getDistance() + closing.dot(p.m_normalWorldOnB);
          if (distance > kTouching) continue;
          if (!decided) {
            quiet = !heard_this_step(*a, sa) && !heard_this_step(*b, sb);
            decided = true;
          }
          if (quiet) {
            add_quiet_pair({key, a, b, sa.trigger || sb.trigger});
            break;
          }
          add_raw_point(key, a, b, p, flip, distance);
        }
        continue;
      }
      for (int k = 0; k < man->getNumContacts(); ++k) {
        const btManifoldPoint& p = man->getContactPoint(k);
        const btScalar distance = p.getDistance() + closing.dot(p.m_normalWorldOnB);
        if (distance > kTouching) continue;
        Collider* c0 = collider_of(man->getBody0(), p.m_index0);
        Collider* c1 = collider_of(man->getBody1(), p.m_index1);
        if (!c0 || !c1 || c0 == c1 || !c0->state_ || !c1->state_) continue;
        bool flip = c0->state_->serial > c1->state_->serial;
        Collider* a = flip ? c1 : c0;
        Collider* b = flip ? c0 : c1;
        if (!heard_this_step(*a) && !heard_this_step(*b)) {
          add_quiet_pair({key_of(*a, *b), a, b, a->state_->trigger || b->state_->trigger});
          continue;
        }
        add_raw_point(key_of(*a, *b), a, b, p, flip, distance);
      }
    }
    std::sort(raw_points.begin(), raw_points.end(), [](const RawPoint& x, const RawPoint& y) {
      return x.key != y.key ? x.key < y.key : x.order < y.order;
    });
    std::sort(quiet_pairs.begin(), quiet_pairs.end(),
              [](const QuietPair& x, const QuietPair& y) { return x.key < y.key; });
    // Both lists in key order, merged; a pair is in one list or the other.
    out.clear();
    std::size_t q = 0;
    auto take_quiet_below = [&](std::uint64_t key) {
      for (; q < quiet_pairs.size() && quiet_pairs[q].key < key; ++q) {
        const QuietPair& p = quiet_pairs[q];
        if (!out.empty() && out.back().key == p.key) continue;
        out.push_back({p.key, p.a, p.b, p.trigger, 0, 0});
      }
    };
    for (std::size_t i = 0; i < raw_points.size(); ++i) {
      const RawPoint& r = raw_points[i];
      if (out.empty() || out.back().key != r.key) {
        take_quiet_below(r.key);
        out.push_back({r.key, r.a, r.b, r.a->state_->trigger || r.b->state_->trigger, 0, static_cast<std::uint32_t>(i)});
      }
      Touch& t = out.back();
      if (t.count < kContactsPerCollision) ++t.count;  // a pair's points lie together, in order
    }
    take_quiet_below(~std::uint64_t{0});  // above every key: serials are below 2^32 - 1
  }

  Vec3 velocity_of(const Collider* c) const {
    const Rigidbody* rb = c->state_ ? c->state_->body : nullptr;
    return rb && rb->state_ ? rb->state_->pre_step_velocity : Vec3{};
  }

  enum class Hook { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };
  static unsigned bit_of(Hook hook) {
    switch (hook) {
      case Hook::TriggerEnter: return kTriggerEnterHook;
      case Hook::TriggerStay: return kTriggerStayHook;
      case Hook::TriggerExit: return kTriggerExitHook;
      case Hook::CollisionEnter: return kCollisionEnterHook;
      case Hook::CollisionExit: return kCollisionExitHook;
    }
    return kAllContactHooks;
  }
  struct Event {
    Hook hook;
    Ref<Collider> a, b;
    std::uint32_t sa, sb;
    int count;  // contact points, on enter
    std::array<ContactPoint, kContactsPerCollision> points;
    Vec3 va, vb;
  };

  Event event_of(Hook hook, const Touch& t, bool with_points) const {
    Event e{hook, t.a, t.b, t.a->state_->serial, t.b->state_->serial, with_points ? t.count : 0, {},
            velocity_of(t.a), velocity_of(t.b)};
    for (int i = 0; i < e.count; ++i) e.points[static_cast<std::size_t>(i)] = raw_points[t.first + static_cast<std::size_t>(i)].point;
    return e;
  }

  bool still_here(const Collider* c, std::uint32_t serial) const {
    auto it = live.find(serial);
    return c && it != live.end() && it->second == c;
  }
  bool still_here(const Ref<Collider>& c, std::uint32_t serial) const { return still_here(c.get(), serial); }

  // The objects that hear of a collider's contacts: its own, and its body's when elsewhere.
  static int listeners(Collider& c, std::array<SceneObject*, 2>& out) {
    out[0] = &c.object();
    if (c.state_ && c.state_->body && &c.state_->body->object() != &c.object()) {
      out[1] = &c.state_->body->object();
      return 2;
    }
    return 1;
  }

  void deliver(Hook hook, Collider& self_c, Collider& other, const Event& e, Vec3 v_self, Vec3 v_other,
               bool flip_normals) {
    bool trigger = hook == Hook::TriggerEnter || hook == Hook::TriggerStay || hook == Hook::TriggerExit;
    Collision& collision = collision_buffer;
    collision.contacts.clear();
    if (!trigger) {
      collision.collider = &other;
      collision.object = &other.object();
      collision.rigidbody = other.state_ ? other.state_->body : nullptr;
      collision.this_collider = &self_c;
      collision.relative_velocity = v_other - v_self;
      if (hook == Hook::CollisionEnter)
        for (int i = 0; i < e.count; ++i) {
          ContactPoint p = e.points[static_cast<std::size_t>(i)];
          if (flip_normals) p.normal = -p.normal;
          collision.contacts.push_back(p);
        }
    }
    std::array<SceneObject*, 2> objects;
    int n = listeners(self_c, objects);
    // Refs, since a hook may destroy the components after it; the buffer is taken while in use.
    // Only classes with this hook are called: the others' is the empty one.
    const unsigned bit = bit_of(hook);
    std::vector<Ref<Component>> comps;
    comps.swap(hearers_buffer);
    for (int k = 0; k < n; ++k) {
      SceneObject* o = objects[static_cast<std::size_t>(k)];
      comps.clear();
      for (const auto& comp : o->components())
        if (comp->contact_hooks() & bit) comps.emplace_back(comp.get());
      for (const Ref<Component>& rc : comps) {
        Component* comp = rc.get();
        if (!comp || o->destroy_pending()) continue;
        if (trigger) {
          if (hook == Hook::TriggerEnter) comp->on_trigger_enter(other);
          else if (hook == Hook::TriggerStay) comp->on_trigger_stay(other);
          else comp->on_trigger_exit(other);
        } else if (comp->is_active_and_enabled()) {
          if (hook == Hook::CollisionEnter) comp->on_collision_enter(collision);
          else comp->on_collision_exit(collision);
        }
      }
    }
    comps.clear();
    hearers_buffer.swap(comps);
  }

  void report_contacts() {
    removals_before = collider_removals;
    drop_stale_pairs();
    std::vector<Touch>& now = next_pairs;
    touching(now);
    std::vector<Event> events;
    events.swap(event_buffer);
    events.clear();
    // Exits of pairs that ended, in key order.
    std::size_t j = 0;
    for (const Touch& p : pairs) {
      while (j < now.size() && now[j].key < p.key) ++j;
      if (j == now.size() || now[j].key != p.key)
        events.push_back(event_of(p.trigger ? Hook::TriggerExit : Hook::CollisionExit, p, false));
    }
    // Enters, in key order. A pair that turned from trigger to solid (or back) ends and starts again.
    j = 0;
    for (const Touch& t : now) {
      while (j < pairs.size() && pairs[j].key < t.key) ++j;
      const Touch* old = j < pairs.size() && pairs[j].key == t.key ? &pairs[j] : nullptr;
      if (old && old->trigger != t.trigger) {
        events.push_back(event_of(old->trigger ? Hook::TriggerExit : Hook::CollisionExit, t, false));
        old = nullptr;
      }
      if (!old) events.push_back(event_of(t.trigger ? Hook::TriggerEnter : Hook::CollisionEnter, t, true));
    }
    // Stays come last, every step for every trigger pair: their events are made only once
    // they are due and only where a side has the hook (most trigger pairs are heard on
    // entering and leaving, not every step between).
    stays.clear();
    for (const Touch& t : now)
      if (t.trigger) stays.push_back({t.a, t.b, t.a->state_->serial, t.b->state_->serial});
    pairs.swap(now);

    for (const Event& e : events) deliver_both(e);
    for (const Stay& t : stays) {
      if (collider_removals != removals_before && (!still_here(t.a, t.sa) || !still_here(t.b, t.sb))) continue;
      if (!heard(*t.a, kTriggerStayHook) && !heard(*t.b, kTriggerStayHook)) continue;
      deliver_both(Event{Hook::TriggerStay, t.a, t.b, t.sa, t.sb, 0, {}, velocity_of(t.a), velocity_of(t.b)});
    }
    events.clear();
    event_buffer.swap(events);
  }

  // A side where no class has the event's hook is passed by: its hooks would all be the
  // empty ones.
  void deliver_both(const Event& e) {
    const unsigned bit = bit_of(e.hook);
    if (!still_here(e.a, e.sa) || !still_here(e.b, e.sb)) return;
    if (heard(*e.a, bit)) deliver(e.hook, *e.a, *e.b, e, e.va, e.vb, false);
    if (!still_here(e.a, e.sa) || !still_here(e.b, e.sb)) return;
    if (heard(*e.b, bit)) deliver(e.hook, *e.b, *e.a, e, e.vb, e.va, true);
  }

  // A trigger pair touching this step, by its colliders and their serials.
  struct Stay {
    Collider* a;
    Collider* b;
    std::uint32_t sa, sb;
  };
  std::vector<Stay> stays;
  // Colliders taken out so far: while it stands, every collider met in this step is still here.
  std::uint64_t collider_removals = 0;
  std::uint64_t removals_before = 0;

  void step(float dt) {
    step_follows = true;
    sync();
    step_follows = false;
    apply_forces(dt);
    auto begin = std::chrono::steady_clock::now();
    dynamics.stepSimulation(dt, 0, dt);
    bullet_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    rebalance_static_tree();
    ++steps;
    moved_bounds_stale = true;
    after_step();
    report_contacts();
  }

  // Bullet moves a collider that stood still for two steps into its tree of standing ones one
  // leaf at a time, and rebalances that tree only a few leaves a step for a while after: a
  // track laid piece after piece ends as a chain hundreds deep (235 for a loop of 393 pieces),
  // which every moving body's bounds walk every step. Once the leaves that came and went since
  // the last rebuild reach half the tree, it is built anew from the top (the leaves stay, so
  // Bullet's handles to them hold): a scene's load rebuilds it once, a busy street's parked
  // cars now and then.
  void rebalance_static_tree() {
    btDbvt& tree = broadphase.m_sets[1];
    const int leaves = tree.m_leaves;
    static_tree_churn += std::abs(leaves - static_tree_leaves);
    static_tree_leaves = leaves;
    if (static_tree_churn == 0 || 2 * static_tree_churn < leaves) return;
    tree.optimizeTopDown(kBottomUpBelow);
    static_tree_churn = 0;
  }
  // Bullet builds groups this small bottom up, by trying every pair: its default of 128 made a
  // level's rebuild cost 1.5 ms, eight costs 0.04 and gives as shallow a tree.
  static constexpr int kBottomUpBelow = 8;
  int static_tree_leaves = 0;  // as the last step left the tree
  int static_tree_churn = 0;   // leaves in and out since its last rebuild

  // A pair whose collider left the world ends without an exit. Removals only mark the pairs
  // stale, and one pass drops them all, so that removing many colliders stays linear.
  bool pair_is_live(const Touch& t) const {
    return live.contains(static_cast<std::uint32_t>(t.key >> 32)) && live.contains(static_cast<std::uint32_t>(t.key));
  }
  void drop_stale_pairs() {
    if (!stale_pairs) return;
    std::erase_if(pairs, [&](const Touch& t) { return !pair_is_live(t); });
    stale_pairs = false;
  }

  // Contact bookkeeping, kept from step to step so that a steady scene allocates nothing:
  // the touching pairs of the last step in key order, and the working buffers of a step.
  std::vector<Touch> pairs;
  bool stale_pairs = false;
  std::vector<Touch> next_pairs;
  std::vector<RawPoint> raw_points;
  std::vector<QuietPair> quiet_pairs;
  std::vector<Event> event_buffer;
  std::vector<Ref<Component>> hearers_buffer;
  Collision collision_buffer;

  // ---- Queries ------------------------------------------------------------------------------------

  void prepare_query(const Region& region) {
    // With no transform changed and nothing joined or left since the last look, Bullet stands
    // as the scene does: a run of queries in one hook brings it up to date once. (Field
    // changes apply at the next step, as colliders promise.)
    if (structure_dirty || !synced_once || synced_clock != transform_clock()) sync(&region);
    else if (!waiting.empty()) sync_waiting(region);
    // Bodies moved by the last step still have the bounds they had before it; bodies moved
    // by code got theirs in the sync.
    if (moved_bounds_stale) {
      for (Rigidbody* rb : bodies.items())
        if (rb->state_->in_world && !rb->state_->kinematic) dynamics.updateSingleAabb(rb->state_->body.get());
      moved_bounds_stale = false;
    }
  }
  bool moved_bounds_stale = false;  // dynamic bodies moved since their bounds were last set

  std::optional<RaycastHit> hit_from(const btCollisionObject* o, int part, const btVector3& point,
                                     const btVector3& normal, float distance) const {
    Collider* c = collider_of(o, part);
    if (!c) return std::nullopt;
    RaycastHit hit;
    hit.collider = c;
    hit.object = &c->object();
    hit.rigidbody = c->state_ ? c->state_->body : nullptr;
    hit.point = to_vec(point);
    hit.normal = to_vec(normal.length2() > 0 ? normal.normalized() : normal);
    hit.distance = distance;
    return hit;
  }
};

// ---- PhysicsWorld -------------------------------------------------------------------------------------

PhysicsWorld& PhysicsWorld::install(World& world) {
  if (auto* existing = world.system<PhysicsWorld>()) return *existing;
  PhysicsWorld& physics = world.add_system(std::make_unique<PhysicsWorld>(world));
  // Components enabled before the system came take part from now on.
  for (const auto& o : world.objects()) {
    if (!o->active_in_hierarchy() || o->destroy_pending()) continue;
    for (const auto& comp : o->components()) {
      if (!comp->enabled()) continue;
      if (auto* c = dynamic_cast<Collider*>(comp.get())) physics.add(*c);
      else if (auto* b = dynamic_cast<Rigidbody*>(comp.get())) physics.add(*b);
      else if (auto* j = dynamic_cast<Joint*>(comp.get())) physics.add(*j);
    }
  }
  return physics;
}

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world, *this)) {}
PhysicsWorld::~PhysicsWorld() { impl_->shutdown(); }

Vec3 PhysicsWorld::gravity() const { return to_vec(impl_->dynamics.getGravity()); }

void PhysicsWorld::set_gravity(Vec3 g) {
  impl_->dynamics.setGravity(to_bt(g));
  for (Rigidbody* rb : impl_->bodies.items())
    if (rb && rb->state_->in_world) impl_->apply_gravity_setting(*rb, *rb->state_);
}

int PhysicsWorld::solver_iterations() const { return impl_->dynamics.getSolverInfo().m_numIterations; }
void PhysicsWorld::set_solver_iterations(int n) { impl_->dynamics.getSolverInfo().m_numIterations = std::max(1, n); }

void PhysicsWorld::ignore_layer_collision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  bool now_ignored = get_ignore_layer_collision(a, b);
  if (now_ignored == ignore) return;
  auto& m = impl_->masks;
  if (ignore) {
    m[a] &= ~(1u << b);
    m[b] &= ~(1u << a);
  } else {
    m[a] |= 1u << b;
    m[b] |= 1u << a;
  }
  // Bullet keeps pairs it has found; they must be found again under the new matrix.
  impl_->pairs.clear();
  impl_->refresh_all_proxies();
}

bool PhysicsWorld::get_ignore_layer_collision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !(impl_->masks[a] & (1u << b));
}

std::uint32_t PhysicsWorld::layer_collision_mask(int layer) const {
  return layer < 0 || layer > 31 ? 0 : impl_->masks[layer];
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float max_distance,
                                                std::uint32_t layer_mask, bool hit_triggers, const Rigidbody* ignore) {
  Vec3 d = direction.normalized();
  if (d == Vec3{} || !(max_distance > 0)) return std::nullopt;
  float length = std::min(max_distance, kFarRay);
  btVector3 from = to_bt(origin), to = to_bt(origin + d * length);
  impl_->prepare_query(Impl::region_of(from, to, btScalar(0.01)));
  RayQuery q(from, to, layer_mask, hit_triggers, ignore);
  impl_->dynamics.rayTest(from, to, q);
  if (!q.hasHit()) return std::nullopt;
  return impl_->hit_from(q.m_collisionObject, q.part, q.m_hitPointWorld, q.m_hitNormalWorld,
                         q.m_closestHitFraction * length);
}

std::optional<RaycastHit> PhysicsWorld::linecast(Vec3 from, Vec3 to, std::uint32_t layer_mask, bool hit_triggers) {
  float length = distance(from, to);
  if (length <= 0) return std::nullopt;
  return raycast(from, to - from, length, layer_mask, hit_triggers);
}

std::optional<RaycastHit> PhysicsWorld::sphere_cast(Vec3 origin, float radius, Vec3 direction, float max_distance,
                                                    std::uint32_t layer_mask, bool hit_triggers, const Rigidbody* ignore) {
  Vec3 d = direction.normalized();
  if (d == Vec3{} || !(max_distance > 0) || !(radius > 0)) return std::nullopt;
  float length = std::min(max_distance, kFarRay);
  btSphereShape sphere(radius);
  btTransform from(btQuaternion::getIdentity(), to_bt(origin));
  btTransform to(btQuaternion::getIdentity(), to_bt(origin + d * length));
  impl_->prepare_query(Impl::region_of(from.getOrigin(), to.getOrigin(), radius + btScalar(0.01)));
  SweepQuery q(from.getOrigin(), to.getOrigin(), layer_mask, hit_triggers, ignore);
  impl_->dynamics.convexSweepTest(&sphere, from, to, q);
  if (!q.hasHit()) return std::nullopt;
  return impl_->hit_from(q.m_hitCollisionObject, q.part, q.m_hitPointWorld, q.m_hitNormalWorld,
                         q.m_closestHitFraction * length);
}

std::optional<RaycastHit> PhysicsWorld::press(Vec3 origin, Vec3 direction, float max_distance, std::uint32_t layer_mask) {
  auto hit = raycast(origin, direction, max_distance, layer_mask, true);
  if (hit) send_mouse_down(*hit->object);
  return hit;
}

void PhysicsWorld::send_mouse_down(SceneObject& object) {
  std::vector<Ref<Component>> comps;
  for (const auto& c : object.components()) comps.emplace_back(c.get());
  for (const Ref<Component>& c : comps)
    if (c && c->is_active_and_enabled()) c->on_mouse_down();
}

StaticGeometry PhysicsWorld::static_geometry(std::uint32_t layer_mask) const {
  StaticGeometry g;
  for (Collider* c : impl_->colliders.items()) {
    if (!c || c->is_trigger || !(layer_mask & (1u << c->object().layer()))) continue;
    Rigidbody* rb = c->attached_rigidbody();
    if (rb && !rb->is_kinematic) continue;
    const Transform& t = c->object().transform();
    Vec3 pos = t.position();
    Quat rot = t.rotation();
    for (const ShapePart& p : c->shape_parts(t.lossy_scale(), &impl_->meshes, nullptr)) {
      Vec3 centre = pos + rot * p.center;
      Quat r = rot * p.rotation;
      switch (p.kind) {
        case ShapePart::Kind::Box: g.add_box(centre, p.half_extents, r); break;
        case ShapePart::Kind::Sphere: g.add_sphere(centre, p.radius); break;
        case ShapePart::Kind::Capsule: {
          Vec3 axis = p.axis == 0 ? Vec3::right() : p.axis == 2 ? Vec3::forward() : Vec3::up();
          g.add_capsule(centre, p.radius, p.height + 2 * p.radius, r * axis);
          break;
        }
        case ShapePart::Kind::Triangles:
        case ShapePart::Kind::ConvexHull: {
          int base = static_cast<int>(g.vertices.size());
          for (Vec3 v : p.mesh->vertices) g.vertices.push_back(pos + rot * scale(v, p.mesh_scale));
          for (int i : p.mesh->triangles) g.indices.push_back(base + i);
          break;
        }
      }
    }
  }
  return g;
}

MeshLibrary& PhysicsWorld::meshes() { return impl_->meshes; }
const std::vector<std::string>& PhysicsWorld::errors() const { return impl_->errors; }
double PhysicsWorld::bullet_step_seconds() const { return impl_->bullet_seconds; }
std::int64_t PhysicsWorld::step_count() const { return impl_->steps; }
int PhysicsWorld::touching_pair_count() const {
  return static_cast<int>(std::count_if(impl_->pairs.begin(), impl_->pairs.end(),
                                        [&](const Impl::Touch& t) { return impl_->pair_is_live(t); }));
}
void PhysicsWorld::sync() { impl_->sync(); }

void PhysicsWorld::physics_step(World&, float dt) {
  auto begin = std::chrono::steady_clock::now();
  impl_->step(dt);
  step_seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void PhysicsWorld::object_destroyed(World&, SceneObject& object) {
  // Their disabling hooks normally took them out already; this catches the rest.
  for (const auto& comp : object.components()) {
    if (auto* j = dynamic_cast<Joint*>(comp.get()); j && j->state_) remove(*j);
    if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->state_) remove(*c);
    if (auto* b = dynamic_cast<Rigidbody*>(comp.get()); b && b->state_) remove(*b);
  }
}

// ---- Registration ------------------------------------------------------------------------------------

void PhysicsWorld::add(Collider& c) {
  if (c.state_) return;
  c.state_ = std::make_unique<ColliderState>();
  c.state_->world = this;
  c.state_->serial = impl_->next_serial++;
  impl_->colliders.add(c);
  impl_->live.emplace(c.state_->serial, &c);
  impl_->structure_dirty = true;
}

void PhysicsWorld::remove(Collider& c) {
  if (!c.state_ || c.state_->world != this) return;
  impl_->detach(c);
  impl_->live.erase(c.state_->serial);
  ++impl_->collider_removals;
  impl_->stale_pairs = true;
  impl_->colliders.remove(c);
  c.state_.reset();
  impl_->structure_dirty = true;
}

void PhysicsWorld::add(Rigidbody& b) {
  if (b.state_) return;
  b.state_ = std::make_unique<BodyState>();
  BodyState& s = *b.state_;
  s.world = this;
  s.compound = std::make_unique<btCompoundShape>(true);
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, s.compound.get());
  s.body = std::make_unique<btRigidBody>(info);
  s.depth = depth_of(b.object());
  impl_->bodies.add(b);
  impl_->structure_dirty = true;
}

void PhysicsWorld::remove(Rigidbody& b) {
  if (!b.state_ || b.state_->world != this) return;
  BodyState& s = *b.state_;
  // In the joints' own order, as Bullet's list of constraints must change the same way
  // whichever body goes.
  std::vector<Joint*> attached = s.joints;
  std::sort(attached.begin(), attached.end(),
            [](const Joint* x, const Joint* y) { return x->state_->slot < y->state_->slot; });
  for (Joint* j : attached) impl_->tear_down(*j);
  // Its colliders turn static (or join a body above) at the next sync.
  for (Collider* c : std::vector<Collider*>(s.members)) impl_->detach(*c);
  for (Collider* c : std::vector<Collider*>(s.riders)) impl_->detach(*c);
  if (s.in_world) {
    if (!s.kinematic) {
      b.held_velocity_ = to_vec(s.body->getLinearVelocity());
      b.held_angular_velocity_ = to_vec(s.body->getAngularVelocity());
    }
    impl_->dynamics.removeRigidBody(s.body.get());
  }
  impl_->bodies.remove(b);
  b.state_.reset();
  impl_->structure_dirty = true;
}

void PhysicsWorld::add(Joint& j) {
  if (j.state_) return;
  j.state_ = std::make_unique<JointState>();
  j.state_->world = this;
  impl_->joints.add(j);
}

void PhysicsWorld::remove(Joint& j) {
  if (!j.state_ || j.state_->world != this) return;
  impl_->tear_down(j);
  impl_->joints.remove(j);
  j.state_.reset();
}

}  // namespace bt
