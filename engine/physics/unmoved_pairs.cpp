#include "engine/physics/unmoved_pairs.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <new>

#include "engine/physics/bullet_state.h"

namespace bt::physics_detail {

namespace {

// A ball or a capsule as a segment swept by a radius, in world space: what touches it is
// within the radius of the segment.
struct Rounded {
  btVector3 a, b;
  btScalar radius;
};

bool rounded_of(const btConvexShape* shape, const btTransform& t, Rounded& out) {
  if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    out.a = out.b = t.getOrigin();
    out.radius = static_cast<const btSphereShape*>(shape)->getRadius();
    return true;
  }
  if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    const auto* capsule = static_cast<const btCapsuleShape*>(shape);
    btVector3 half(0, 0, 0);
    half[capsule->getUpAxis()] = capsule->getHalfHeight();
    out.a = t(-half);
    out.b = t(half);
    out.radius = capsule->getRadius();
    return true;
  }
  return false;
}

// The closest points of two segments (the usual clamped solution, as in Ericson's
// Real-Time Collision Detection, 5.1.9).
btScalar segment_distance(const Rounded& p, const Rounded& q, btVector3& on_p, btVector3& on_q) {
  const btVector3 d1 = p.b - p.a, d2 = q.b - q.a, r = p.a - q.a;
  const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
  const btScalar tiny = SIMD_EPSILON;
  btScalar s = 0, t = 0;
  if (a <= tiny && e <= tiny) {
    // both points
  } else if (a <= tiny) {
    t = btClamped(f / e, btScalar(0), btScalar(1));
  } else {
    const btScalar c = d1.dot(r);
    if (e <= tiny) {
      s = btClamped(-c / a, btScalar(0), btScalar(1));
    } else {
      const btScalar b = d1.dot(d2), denom = a * e - b * b;
      s = denom > tiny ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = btClamped(-c / a, btScalar(0), btScalar(1));
      } else if (t > 1) {
        t = 1;
        s = btClamped((b - c) / a, btScalar(0), btScalar(1));
      }
    }
  }
  on_p = p.a + d1 * s;
  on_q = q.a + d2 * t;
  return (on_p - on_q).length();
}

// A box, by its full half extents.
struct Box {
  btTransform pose;
  btVector3 half;
};

bool box_of(const btConvexShape* shape, const btTransform& t, Box& out) {
  if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  out.pose = t;
  out.half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
  return true;
}

// How a box and a rounded shape meet: the gap between them (negative while they overlap), the
// direction from the box toward the rounded shape, and the points on each.
struct Meeting {
  btScalar gap;
  btVector3 normal;
  btVector3 on_box;
  btVector3 on_rounded;
};

Meeting box_rounded(const Box& box, const Rounded& r) {
  const btVector3 pa = box.pose.invXform(r.a), pb = box.pose.invXform(r.b);
  const btVector3& h = box.half;
  auto clamp = [&](const btVector3& p) {
    return btVector3(btClamped(p.x(), -h.x(), h.x()), btClamped(p.y(), -h.y(), h.y()), btClamped(p.z(), -h.z(), h.z()));
  };
  auto along = [&](btScalar s) { return pa + (pb - pa) * s; };
  auto gap_at = [&](btScalar s) {
    const btVector3 p = along(s);
    return (p - clamp(p)).length2();
  };
  // The distance from a box is convex along a segment: a golden-section search finds where it
  // is least to a ten-thousandth of the segment, and the distance there, being least, to far
  // finer than that.
  btScalar lo = 0, hi = 1;
  if ((pb - pa).length2() > SIMD_EPSILON) {
    const btScalar g = btScalar(0.6180339887);
    btScalar x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    btScalar f1 = gap_at(x1), f2 = gap_at(x2);
    for (int i = 0; i < 40 && hi - lo > btScalar(1e-4); ++i) {
      if (f1 <= f2) {
        hi = x2;
        x2 = x1;
        f2 = f1;
        x1 = hi - g * (hi - lo);
        f1 = gap_at(x1);
      } else {
        lo = x1;
        x1 = x2;
        f1 = f2;
        x2 = lo + g * (hi - lo);
        f2 = gap_at(x2);
      }
    }
  }
  const btVector3 p = along((lo + hi) / 2);
  btVector3 q = clamp(p);
  btVector3 n = p - q;
  btScalar d = n.length();
  if (d > SIMD_EPSILON) {
    n /= d;
  } else {
    // Inside: out through the nearest face.
    int axis = 0;
    btScalar least = BT_LARGE_FLOAT;
    for (int k = 0; k < 3; ++k)
      if (h[k] - btFabs(p[k]) < least) {
        least = h[k] - btFabs(p[k]);
        axis = k;
      }
    n = btVector3(0, 0, 0);
    n[axis] = p[axis] >= 0 ? 1 : -1;
    q[axis] = n[axis] * h[axis];
    d = -least;
  }
  const btVector3 normal = box.pose.getBasis() * n;
  const btVector3 on_box = box.pose(q);
  return {d - r.radius, normal, on_box, box.pose(p) - normal * r.radius};
}

// How two boxes meet, by separating axes (the faces of each and the cross products of their
// edges): the widest gap along any of them (negative while they overlap: then the least
// overlap), the axis it lies along from b toward a, and the point of b nearest a's centre.
// Along a diagonal the widest gap is a little short of the true distance, by far less than
// the touching distance at the sizes of things here.
btScalar box_box(const Box& a, const Box& b, btVector3& normal, btVector3& on_b) {
  const btMatrix3x3& ra = a.pose.getBasis();
  const btMatrix3x3& rb = b.pose.getBasis();
  const btVector3 axes_a[3] = {ra.getColumn(0), ra.getColumn(1), ra.getColumn(2)};
  const btVector3 axes_b[3] = {rb.getColumn(0), rb.getColumn(1), rb.getColumn(2)};
  const btVector3 d = a.pose.getOrigin() - b.pose.getOrigin();
  btScalar widest = -BT_LARGE_FLOAT;
  normal = btVector3(0, 1, 0);
  auto along = [&](btVector3 axis) {
    const btScalar length = axis.length();
    if (length < btScalar(1e-6)) return;  // parallel edges: a face axis covers them
    axis /= length;
    btScalar reach = 0;
    for (int k = 0; k < 3; ++k)
      reach += a.half[k] * btFabs(axes_a[k].dot(axis)) + b.half[k] * btFabs(axes_b[k].dot(axis));
    const btScalar apart = d.dot(axis);
    const btScalar gap = btFabs(apart) - reach;
    if (gap > widest) {
      widest = gap;
      normal = apart >= 0 ? axis : -axis;
    }
  };
  for (int i = 0; i < 3; ++i) {
    along(axes_a[i]);
    along(axes_b[i]);
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) along(axes_a[i].cross(axes_b[j]));
  btVector3 local = b.pose.invXform(a.pose.getOrigin());
  local.setMax(-b.half);
  local.setMin(b.half);
  on_b = b.pose(local);
  return widest;
}

// One point while the shapes touch, none while they are apart.
class UnmovedPairAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  UnmovedPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                          const btCollisionObjectWrapper* b)
      : btActivatingCollisionAlgorithm(ci, a, b) {}
  ~UnmovedPairAlgorithm() override {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo&,
                        btManifoldResult* out) override {
    if (!manifold_) manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
    out->setPersistentManifold(manifold_);
    manifold_->clearManifold();
    const auto* sa = static_cast<const btConvexShape*>(a->getCollisionShape());
    const auto* sb = static_cast<const btConvexShape*>(b->getCollisionShape());
    const btTransform& ta = a->getWorldTransform();
    const btTransform& tb = b->getWorldTransform();
    Rounded ra, rb;
    Box box;
    const bool a_rounded = rounded_of(sa, ta, ra), b_rounded = rounded_of(sb, tb, rb);
    if (a_rounded && b_rounded) {
      btVector3 on_a, on_b;
      const btScalar gap = segment_distance(ra, rb, on_a, on_b) - ra.radius - rb.radius;
      if (gap > kTouching) return;
      btVector3 normal = on_a - on_b;  // from b toward a
      normal = normal.fuzzyZero() ? btVector3(0, 1, 0) : normal.normalized();
      out->addContactPoint(normal, on_b + normal * rb.radius, gap);
      return;
    }
    if (b_rounded && box_of(sa, ta, box)) {
      const Meeting m = box_rounded(box, rb);
      if (m.gap <= kTouching) out->addContactPoint(-m.normal, m.on_rounded, m.gap);
      return;
    }
    if (a_rounded && box_of(sb, tb, box)) {
      const Meeting m = box_rounded(box, ra);
      if (m.gap <= kTouching) out->addContactPoint(m.normal, m.on_box, m.gap);
      return;
    }
    Box other;
    if (box_of(sa, ta, box) && box_of(sb, tb, other)) {
      btVector3 normal, on_b;
      const btScalar gap = box_box(box, other, normal, on_b);
      if (gap <= kTouching) out->addContactPoint(normal, on_b, gap);
      return;
    }
    const btScalar margins = sa->getMarginNonVirtual() + sb->getMarginNonVirtual();
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (guess.fuzzyZero()) guess = btVector3(1, 0, 0);
    btGjkEpaSolver2::sResults r;
    // Between the shapes' cores, without their margins.
    if (btGjkEpaSolver2::Distance(sa, ta, sb, tb, guess, r)) {
      const btScalar gap = r.distance - margins;
      if (gap > kTouching) return;
      btVector3 normal = r.witnesses[0] - r.witnesses[1];  // from b toward a
      normal = normal.fuzzyZero() ? btVector3(0, 1, 0) : normal.normalized();
      out->addContactPoint(normal, r.witnesses[1] + normal * sb->getMarginNonVirtual(), gap);
    } else if (r.status == btGjkEpaSolver2::sResults::Penetrating) {
      out->addContactPoint(btVector3(0, 1, 0), tb.getOrigin(), -margins);
    }
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_) manifolds.push_back(manifold_);
  }

 private:
  btPersistentManifold* manifold_ = nullptr;
};

bool moves_by_physics(const btCollisionObject* o) {
  const ObjectInfo* i = info_of(o);
  return i && i->kind == ObjectKind::Body && i->dynamic;
}

bool unmoved(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
  if (!info_of(a->getCollisionObject()) || !info_of(b->getCollisionObject())) return false;
  // Whole objects only: the parts of a compound share one manifold between them.
  if (a->m_parent || b->m_parent) return false;
  if (!a->getCollisionShape()->isConvex() || !b->getCollisionShape()->isConvex()) return false;
  return !moves_by_physics(a->getCollisionObject()) && !moves_by_physics(b->getCollisionObject());
}

}  // namespace

btCollisionAlgorithm* UnmovedPairDispatcher::findAlgorithm(const btCollisionObjectWrapper* a,
                                                              const btCollisionObjectWrapper* b,
                                                              btPersistentManifold* shared,
                                                              ebtDispatcherQueryType type) {
  if (type == BT_CONTACT_POINT_ALGORITHMS && !shared && unmoved(a, b)) {
    btCollisionAlgorithmConstructionInfo ci;
    ci.m_dispatcher1 = this;
    ci.m_manifold = nullptr;
    void* memory = allocateCollisionAlgorithm(sizeof(UnmovedPairAlgorithm));
    return new (memory) UnmovedPairAlgorithm(ci, a, b);
  }
  return btCollisionDispatcher::findAlgorithm(a, b, shared, type);
}

}  // namespace bt::physics_detail
