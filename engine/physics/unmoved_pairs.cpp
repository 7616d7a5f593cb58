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
  const btVector3 d = pb - pa;
  const btVector3& h = box.half;
  auto clamp = [&](const btVector3& p) {
    return btVector3(btClamped(p.x(), -h.x(), h.x()), btClamped(p.y(), -h.y(), h.y()), btClamped(p.z(), -h.z(), h.z()));
  };
  // The squared distance from the box along the segment is convex and smooth, and its slope
  // is linear between the places where the segment crosses the planes of the box's faces: the
  // least lies where the slope turns from falling to rising, found exactly on that one piece.
  auto slope = [&](btScalar s) {
    btScalar g = 0;
    for (int k = 0; k < 3; ++k) {
      const btScalar p = pa[k] + d[k] * s;
      g += (p - btClamped(p, -h[k], h[k])) * d[k];
    }
    return g;
  };
  btScalar s = 0;
  if (d.length2() > SIMD_EPSILON) {
    btScalar lo = 0, hi = 1, g_lo = slope(0), g_hi = slope(1);
    if (g_lo >= 0) {
      s = 0;
    } else if (g_hi <= 0) {
      s = 1;
    } else {
      // The slope rises along the segment, so the crossings where it still falls lie before
      // those where it rises, in whatever order they are met.
      for (int k = 0; k < 3; ++k) {
        if (d[k] == 0) continue;
        for (const btScalar plane : {-h[k], h[k]}) {
          const btScalar c = (plane - pa[k]) / d[k];
          if (!(c > lo && c < hi)) continue;
          const btScalar g = slope(c);
          if (g < 0) {
            lo = c;
            g_lo = g;
          } else {
            hi = c;
            g_hi = g;
          }
        }
      }
      s = lo + (hi - lo) * (-g_lo / (g_hi - g_lo));
    }
  }
  btVector3 p = pa + d * s;
  btVector3 q = clamp(p);
  btVector3 n = p - q;
  btScalar dist = n.length();
  if (dist > btScalar(1e-5)) {
    n /= dist;
  } else {
    // The segment runs into the box: of its ends, its middle and where it enters, the point
    // deepest inside, out through its nearest face.
    auto depth_at = [&](const btVector3& at, int& axis) {
      btScalar least = BT_LARGE_FLOAT;
      for (int k = 0; k < 3; ++k)
        if (h[k] - btFabs(at[k]) < least) {
          least = h[k] - btFabs(at[k]);
          axis = k;
        }
      return least;
    };
    int axis = 0;
    btScalar deepest = depth_at(p, axis);
    for (const btScalar t : {btScalar(0), btScalar(0.5), btScalar(1)}) {
      const btVector3 at = pa + d * t;
      int k = 0;
      const btScalar depth = depth_at(at, k);
      if (depth > deepest) {
        deepest = depth;
        axis = k;
        p = at;
      }
    }
    q = p;
    n = btVector3(0, 0, 0);
    n[axis] = p[axis] >= 0 ? 1 : -1;
    q[axis] = n[axis] * h[axis];
    dist = -deepest;
  }
  const btVector3 normal = box.pose.getBasis() * n;
  const btVector3 on_box = box.pose(q);
  return {dist - r.radius, normal, on_box, box.pose(p) - normal * r.radius};
}

// How two boxes meet, by separating axes (the faces of each and the cross products of their
// edges), worked in a's frame: the widest gap along any of them (negative while they overlap:
// then the least overlap), the axis it lies along from b toward a, and the point of b nearest
// a's centre. A face that already keeps them apart ends the search: then only the gap counts.
// Along a diagonal the widest gap is a little short of the true distance, by far less than
// the touching distance at the sizes of things here.
btScalar box_box(const Box& a, const Box& b, btVector3& normal, btVector3& on_b) {
  const btMatrix3x3& ra = a.pose.getBasis();
  // Column j: b's axis j in a's frame.
  const btMatrix3x3 r = ra.transposeTimes(b.pose.getBasis());
  btMatrix3x3 abs_r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) abs_r[i][j] = btFabs(r[i][j]);
  const btVector3 t = (a.pose.getOrigin() - b.pose.getOrigin()) * ra;  // from b to a, in a's frame
  const btVector3 &ha = a.half, &hb = b.half;
  btScalar widest = -BT_LARGE_FLOAT;
  btVector3 best(0, 1, 0);
  auto consider = [&](btScalar gap, btScalar apart, const btVector3& axis) {
    if (gap > widest) {
      widest = gap;
      best = apart >= 0 ? axis : -axis;
    }
  };
  for (int i = 0; i < 3; ++i) {
    btVector3 axis(0, 0, 0);
    axis[i] = 1;
    consider(btFabs(t[i]) - (ha[i] + hb.dot(abs_r[i])), t[i], axis);
  }
  for (int j = 0; j < 3; ++j) {
    const btVector3 axis(r[0][j], r[1][j], r[2][j]);
    const btScalar apart = t.dot(axis);
    consider(btFabs(apart) - (ha.dot(btVector3(abs_r[0][j], abs_r[1][j], abs_r[2][j])) + hb[j]), apart, axis);
  }
  if (widest > kTouching) return widest;
  // With an axis of one along an axis of the other (a car's box upright on the ground), every
  // cross product of their edges lies along a face's axis already met.
  bool parallel = false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) parallel = parallel || abs_r[i][j] >= btScalar(1) - btScalar(1e-6);
  for (int i = 0; i < 3 && !parallel; ++i) {
    btVector3 e(0, 0, 0);
    e[i] = 1;
    for (int j = 0; j < 3; ++j) {
      btVector3 axis = e.cross(btVector3(r[0][j], r[1][j], r[2][j]));
      const btScalar length = axis.length();
      if (length < btScalar(1e-4)) continue;  // parallel edges: a face axis covers them
      axis /= length;
      btScalar reach = ha.dot(axis.absolute());
      for (int m = 0; m < 3; ++m) reach += hb[m] * btFabs(axis.dot(btVector3(r[0][m], r[1][m], r[2][m])));
      const btScalar apart = t.dot(axis);
      consider(btFabs(apart) - reach, apart, axis);
    }
  }
  normal = btVector3(ra[0].dot(best), ra[1].dot(best), ra[2].dot(best));  // back in world axes
  btVector3 local = b.pose.invXform(a.pose.getOrigin());
  local.setMax(-hb);
  local.setMin(hb);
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
    // A seamless surface's contacts go through Bullet's own path, which shapes them.
    shaped_ = ((a->getCollisionObject()->getCollisionFlags() | b->getCollisionObject()->getCollisionFlags()) &
               btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK) != 0;
    // Touching only within Bullet's limit for keeping a point, as its own path has it.
    limit_ = btMin(btScalar(kTouching), manifold_->getContactBreakingThreshold());
    const btTransform& ta = a->getWorldTransform();
    const btTransform& tb = b->getWorldTransform();
    if (stands(ta, tb)) return;
    const bool touching = meet(a, b, out);
    if (!touching && manifold_->getNumContacts() > 0) manifold_->clearManifold();
    last_.touching = touching;
    if (last_.valid) {
      last_.ta = ta;
      last_.tb = tb;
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
  // The last exact test of a ball or capsule with a ball, a capsule or a box: the poses it
  // met the shapes at, how far each shape's core reaches from its origin, and the gap between
  // the shapes' cores less their radii (never below the radius: an overlap counts as touching
  // cores), which a move of either shape changes by at most the distance its points moved.
  struct Last {
    bool valid = false;
    bool touching = false;
    btTransform ta, tb;
    btScalar reach_a = 0, reach_b = 0;
    btScalar gap = 0;
  };

  // How far any point within `reach` of a shape's origin moved from one pose to the other.
  static btScalar moved(const btTransform& from, const btTransform& to, btScalar reach) {
    btScalar shift = (to.getOrigin() - from.getOrigin()).length();
    if (reach > 0) {
      btScalar turned = 0;
      for (int i = 0; i < 3; ++i) turned += (to.getBasis()[i] - from.getBasis()[i]).length2();
      shift += reach * btSqrt(turned);
    }
    return shift;
  }

  // Whether the last verdict still holds where the shapes stand now: so far apart, or so far
  // into each other, that their moves since cannot have changed it (a person walking through
  // a car's sensor, or well clear of it). The manifold keeps the point of the last test.
  bool stands(const btTransform& ta, const btTransform& tb) const {
    if (!last_.valid || shaped_ || manifold_->getNumContacts() != (last_.touching ? 1 : 0)) return false;
    const btScalar drift = moved(last_.ta, ta, last_.reach_a) + moved(last_.tb, tb, last_.reach_b);
    return last_.touching ? last_.gap + drift <= limit_ : last_.gap - drift > limit_;
  }

  void remember(btScalar gap, btScalar reach_a, btScalar reach_b) {
    last_.valid = true;
    last_.gap = gap;
    last_.reach_a = reach_a;
    last_.reach_b = reach_b;
  }

  // Whether the shapes touch; if so, their point is in the manifold.
  bool meet(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, btManifoldResult* out) {
    const auto* sa = static_cast<const btConvexShape*>(a->getCollisionShape());
    const auto* sb = static_cast<const btConvexShape*>(b->getCollisionShape());
    const btTransform& ta = a->getWorldTransform();
    const btTransform& tb = b->getWorldTransform();
    last_.valid = false;
    Rounded ra, rb;
    Box box;
    const bool a_rounded = rounded_of(sa, ta, ra), b_rounded = rounded_of(sb, tb, rb);
    auto half_length = [](const Rounded& r) { return (r.b - r.a).length() * btScalar(0.5); };
    if (a_rounded && b_rounded) {
      btVector3 on_a, on_b;
      const btScalar gap = segment_distance(ra, rb, on_a, on_b) - ra.radius - rb.radius;
      remember(gap, half_length(ra), half_length(rb));
      if (gap > kTouching) return false;
      btVector3 normal = on_a - on_b;  // from b toward a
      normal = normal.fuzzyZero() ? btVector3(0, 1, 0) : normal.normalized();
      return put(out, normal, on_b + normal * rb.radius, gap);
    }
    if (b_rounded && box_of(sa, ta, box)) {
      const Meeting m = box_rounded(box, rb);
      remember(btMax(m.gap, -rb.radius), box.half.length(), half_length(rb));
      return m.gap <= kTouching && put(out, -m.normal, m.on_rounded, m.gap);
    }
    if (a_rounded && box_of(sb, tb, box)) {
      const Meeting m = box_rounded(box, ra);
      remember(btMax(m.gap, -ra.radius), half_length(ra), box.half.length());
      return m.gap <= kTouching && put(out, m.normal, m.on_box, m.gap);
    }
    Box other;
    if (box_of(sa, ta, box) && box_of(sb, tb, other)) {
      btVector3 normal, on_b;
      const btScalar gap = box_box(box, other, normal, on_b);
      return gap <= kTouching && put(out, normal, on_b, gap);
    }
    const btScalar margins = sa->getMarginNonVirtual() + sb->getMarginNonVirtual();
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (guess.fuzzyZero()) guess = btVector3(1, 0, 0);
    btGjkEpaSolver2::sResults r;
    // Between the shapes' cores, without their margins.
    if (btGjkEpaSolver2::Distance(sa, ta, sb, tb, guess, r)) {
      const btScalar gap = r.distance - margins;
      if (gap > kTouching) return false;
      btVector3 normal = r.witnesses[0] - r.witnesses[1];  // from b toward a
      normal = normal.fuzzyZero() ? btVector3(0, 1, 0) : normal.normalized();
      return put(out, normal, r.witnesses[1] + normal * sb->getMarginNonVirtual(), gap);
    }
    return r.status == btGjkEpaSolver2::sResults::Penetrating && put(out, btVector3(0, 1, 0), tb.getOrigin(), -margins);
  }

  // The manifold's one point: the normal on b toward a, the point on b, the gap. Written over
  // the point the pair already has, as nothing else reads it: the solver passes pairs that
  // nothing pushes, and the contact reports take the point, its normal and its gap alone.
  bool put(btManifoldResult* out, const btVector3& normal, const btVector3& on_b, btScalar gap) {
    if (shaped_) {
      manifold_->clearManifold();
      out->addContactPoint(normal, on_b, gap);
      return manifold_->getNumContacts() > 0;
    }
    if (gap > limit_) return false;
    const btVector3 on_a = on_b + normal * gap;
    btManifoldPoint* point = nullptr;
    if (manifold_->getNumContacts() == 1) {
      point = &manifold_->getContactPoint(0);
    } else {
      manifold_->clearManifold();
      manifold_->addManifoldPoint(btManifoldPoint(btVector3(0, 0, 0), btVector3(0, 0, 0), normal, gap));
      point = &manifold_->getContactPoint(0);
    }
    point->m_positionWorldOnA = on_a;
    point->m_positionWorldOnB = on_b;
    point->m_normalWorldOnB = normal;
    point->m_distance1 = gap;
    return true;
  }

  btPersistentManifold* manifold_ = nullptr;
  bool shaped_ = false;
  btScalar limit_ = kTouching;
  Last last_;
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
