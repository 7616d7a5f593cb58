#pragma once
// Internal to the physics module: the narrow phase of trigger pairs that nothing moves within
// a step.
//
// A trigger only asks whether two shapes touch, never how deep they overlap or where. When
// neither side is a dynamic body, the shapes stand during the whole step where the step found
// them, so a distance test between the two convex shapes answers exactly; Bullet's own test
// would also work out the overlap's depth (EPA), which for a crowd inside street-light and
// car-sensor zones is most of the step. Pairs with a dynamic body, solid pairs and shapes that
// are not convex go to Bullet's usual algorithms.

#include <btBulletCollisionCommon.h>

namespace bt::physics_detail {

class TriggerOverlapDispatcher final : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                      btPersistentManifold* shared, ebtDispatcherQueryType type) override;
};

}  // namespace bt::physics_detail
