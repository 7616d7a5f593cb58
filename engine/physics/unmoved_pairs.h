#pragma once
// Internal to the physics module: the narrow phase of pairs that the step moves neither side
// of (static colliders, kinematic bodies and the triggers riding on bodies).
//
// Such a pair gets no response, so the step only needs to know whether its shapes touch, and
// where, for the contact hooks; the shapes stand during the whole step where the step found
// them. Balls and capsules meet each other in closed form, boxes by a short search along the
// capsule, boxes each other by separating axes; other convex shapes by a distance test.
// Bullet's own algorithms would also work out how deep the shapes overlap (EPA), which for a
// crowd walking through street-light zones, car sensors and the traffic is most of the step.
// Pairs with a dynamic body, and shapes that are not convex, go to Bullet's usual algorithms.
//
// One point is reported for a touching pair: where the shapes meet, or for shapes that
// overlap, between their nearest inner features. A ball or capsule keeps its last verdict
// with a ball, a capsule or a box while neither has moved far enough since to change it.

#include <btBulletCollisionCommon.h>

namespace bt::physics_detail {

class UnmovedPairDispatcher final : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                      btPersistentManifold* shared, ebtDispatcherQueryType type) override;
};

}  // namespace bt::physics_detail
