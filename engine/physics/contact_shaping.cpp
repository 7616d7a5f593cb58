// Smooth contacts for spheres on seamless colliders (track pieces).
//
// A sphere rolling from one box onto the next meets the first box's end edge: the exact
// sphere-box test then gives a normal tilted along the way, and every joint between pieces
// throws the sphere up. On a seamless collider each new sphere contact is given the face
// normal of the box face (or triangle) it touches, and its points are put at the sphere's
// lowest point along that normal and on the face's plane, as if the surface ran on without a
// joint. Bullet calls this for every contact it adds to an object flagged for it.
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <cmath>

#include "engine/physics/bullet_state.h"

namespace bt::physics_detail {

namespace {

bool belongs_to_seamless(const btCollisionObjectWrapper* w) {
  for (; w; w = w->m_parent)
    if (void* p = w->getCollisionShape()->getUserPointer()) return static_cast<const Collider*>(p)->seamless;
  return false;
}

// The outward normal of the face the sphere touches, and the distance of that face's plane
// from the sphere's centre along it. False when the shape has no faces to snap to.
bool face_of(const btCollisionObjectWrapper* other, const btVector3& centre, const btVector3& towards_sphere,
             btVector3& normal, btScalar& plane_distance) {
  const btCollisionShape* shape = other->getCollisionShape();
  const btTransform& t = other->getWorldTransform();
  if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    const auto* box = static_cast<const btBoxShape*>(shape);
    btVector3 half = box->getHalfExtentsWithMargin();
    btVector3 local = t.getBasis().transpose() * towards_sphere;
    int axis = local.absolute().maxAxis();
    btScalar sign = local[axis] >= 0 ? 1 : -1;
    normal = t.getBasis().getColumn(axis) * sign;
    plane_distance = (centre - t.getOrigin()).dot(normal) - half[axis];
    return true;
  }
  if (shape->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
    const auto* tri = static_cast<const btTriangleShape*>(shape);
    btVector3 a = t(tri->m_vertices1[0]), b = t(tri->m_vertices1[1]), c = t(tri->m_vertices1[2]);
    btVector3 n = (b - a).cross(c - a);
    if (n.length2() < SIMD_EPSILON) return false;
    n.normalize();
    if (n.dot(centre - a) < 0) n = -n;
    normal = n;
    plane_distance = (centre - a).dot(n);
    return true;
  }
  return false;
}

bool shape_contact(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                   const btCollisionObjectWrapper* w1, int, int) {
  const bool sphere_is_a = w0->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
  const bool sphere_is_b = w1->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
  if (sphere_is_a == sphere_is_b) return false;
  const btCollisionObjectWrapper* sphere = sphere_is_a ? w0 : w1;
  const btCollisionObjectWrapper* other = sphere_is_a ? w1 : w0;
  if (!belongs_to_seamless(other)) return false;

  const btScalar r = static_cast<const btSphereShape*>(sphere->getCollisionShape())->getRadius();
  const btVector3 centre = sphere->getWorldTransform().getOrigin();
  // Bullet's normal points from B to A.
  const btVector3 towards_sphere = sphere_is_a ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
  btVector3 n;
  btScalar plane;
  if (!face_of(other, centre, towards_sphere, n, plane)) return false;
  const btScalar distance = plane - r;
  const btVector3 on_sphere = centre - n * r;
  const btVector3 on_face = centre - n * plane;
  if (sphere_is_a) {
    cp.m_normalWorldOnB = n;
    cp.m_positionWorldOnA = on_sphere;
    cp.m_positionWorldOnB = on_face;
  } else {
    cp.m_normalWorldOnB = -n;
    cp.m_positionWorldOnA = on_face;
    cp.m_positionWorldOnB = on_sphere;
  }
  cp.m_distance1 = distance;
  cp.m_localPointA = w0->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnA);
  cp.m_localPointB = w1->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnB);
  return true;
}

// Friction combines by averaging, as level designers expect of the usual engine.
btScalar average_friction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

}  // namespace

void install_contact_shaping() {
  // Bullet keeps these as process-wide hooks; they hold no state, so every world shares them.
  gContactAddedCallback = &shape_contact;
  gCalculateCombinedFrictionCallback = &average_friction;
}

}  // namespace bt::physics_detail
