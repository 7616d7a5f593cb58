/*
 * Gives Bullet a cheaper narrow phase for trigger pairs in which neither side is a dynamic body.
 * The dispatcher is asked for an algorithm for a pair; overlap_only decides whether it gets the
 * one defined here or Bullet's own. That algorithm holds one manifold for the pair, empties it on
 * each run and puts in a single point if the shapes touch.
 */
#include "engine/physics/trigger_overlap.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <new>

#include "engine/physics/bullet_state.h"

namespace bt::physics_detail {

namespace {

// One point while the shapes touch, none while they are apart; the contact reports read no
// more of a trigger pair.
class TriggerOverlapAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  TriggerOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                          const btCollisionObjectWrapper* b)
      : btActivatingCollisionAlgorithm(ci, a, b) {}
  ~TriggerOverlapAlgorithm() override {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo&,
                        btManifoldResult* out) override {
    // Taken at the first run and kept until the algorithm is destroyed, which hands it back to the
    // dispatcher.
    if (!manifold_) manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
    out->setPersistentManifold(manifold_);
    // Emptied first, so that returning early below leaves no point from the last step and the pair
    // counts as apart.
    manifold_->clearManifold();
    // The casts hold because overlap_only lets through convex shapes only.
    const auto* sa = static_cast<const btConvexShape*>(a->getCollisionShape());
    const auto* sb = static_cast<const btConvexShape*>(b->getCollisionShape());
    const btTransform& ta = a->getWorldTransform();
    const btTransform& tb = b->getWorldTransform();
    const btScalar margins = sa->getMarginNonVirtual() + sb->getMarginNonVirtual();
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    // The search needs a direction to start from, and two shapes with the same origin give none.
    if (guess.fuzzyZero()) guess = btVector3(1, 0, 0);
    btGjkEpaSolver2::sResults r;
    // Between the shapes' cores, without their margins.
    if (btGjkEpaSolver2::Distance(sa, ta, sb, tb, guess, r)) {
      // Cores 0.05 apart with margins of 0.04 each give a gap of -0.03: the shapes overlap
      // although their cores do not.
      const btScalar gap = r.distance - margins;
      if (gap > kTouching) return;
      btVector3 normal = r.witnesses[0] - r.witnesses[1];  // from b toward a
      // Cores that just meet give no direction to normalise, so up stands in.
      normal = normal.fuzzyZero() ? btVector3(0, 1, 0) : normal.normalized();
      out->addContactPoint(normal, r.witnesses[1] + normal * sb->getMarginNonVirtual(), gap);
    } else if (r.status == btGjkEpaSolver2::sResults::Penetrating) {
      // The cores themselves overlap, so there is no distance to report. The depth is not worked
      // out: the point only has to say that they touch.
      out->addContactPoint(btVector3(0, 1, 0), tb.getOrigin(), -margins);
    }
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    // A full fraction of 1 means that no impact cuts the step short.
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

bool overlap_only(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
  const ObjectInfo* ia = info_of(a->getCollisionObject());
  const ObjectInfo* ib = info_of(b->getCollisionObject());
  // Objects without an ObjectInfo, and pairs in which neither side is a trigger, stay with Bullet.
  if (!ia || !ib || !(ia->trigger || ib->trigger)) return false;
  // Whole objects only: the parts of a compound share one manifold between them.
  if (a->m_parent || b->m_parent) return false;
  if (!a->getCollisionShape()->isConvex() || !b->getCollisionShape()->isConvex()) return false;
  return !moves_by_physics(a->getCollisionObject()) && !moves_by_physics(b->getCollisionObject());
}

}  // namespace

btCollisionAlgorithm* TriggerOverlapDispatcher::findAlgorithm(const btCollisionObjectWrapper* a,
                                                              const btCollisionObjectWrapper* b,
                                                              btPersistentManifold* shared,
                                                              ebtDispatcherQueryType type) {
  // A manifold passed in belongs to someone else, and a closest-point query wants more than a
  // touch, so both go to Bullet's choice.
  if (type == BT_CONTACT_POINT_ALGORITHMS && !shared && overlap_only(a, b)) {
    btCollisionAlgorithmConstructionInfo ci;
    ci.m_dispatcher1 = this;
    ci.m_manifold = nullptr;
    // Bullet returns an algorithm's memory through the dispatcher that made it, so it has to come
    // from the dispatcher's allocator, not from plain new.
    void* memory = allocateCollisionAlgorithm(sizeof(TriggerOverlapAlgorithm));
    return new (memory) TriggerOverlapAlgorithm(ci, a, b);
  }
  return btCollisionDispatcher::findAlgorithm(a, b, shared, type);
}

}  // namespace bt::physics_detail
