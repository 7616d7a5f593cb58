// The closed-form touching tests of pairs nothing pushes, over many poses, against the true
// distance (Bullet's own GJK and EPA, or a fine walk along a capsule beside a box): where the
// shapes touch the pair has its point, where they are apart it has none, and the gap agrees.
#include "engine/physics/unmoved_pairs.h"

#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "engine/physics/bullet_blocks.h"
#include "engine/physics/bullet_state.h"

namespace bt::physics_detail {
namespace {

struct Side {
  std::unique_ptr<btConvexShape> shape;
  btCollisionObject object;
  ObjectInfo info;
};

class UnmovedPairsTest : public ::testing::Test {
 protected:
  // The gap the pair's point gives, or NaN when it has none.
  static float reported_gap(UnmovedPairDispatcher& dispatcher, Side& a, Side& b) {
    btCollisionObjectWrapper wa(nullptr, a.shape.get(), &a.object, a.object.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper wb(nullptr, b.shape.get(), &b.object, b.object.getWorldTransform(), -1, -1);
    btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    btManifoldResult result(&wa, &wb);
    btDispatcherInfo info;
    algorithm->processCollision(&wa, &wb, info, &result);
    btManifoldArray manifolds;
    algorithm->getAllContactManifolds(manifolds);
    float gap = NAN;
    if (manifolds.size() == 1 && manifolds[0]->getNumContacts() == 1) gap = manifolds[0]->getContactPoint(0).getDistance();
    EXPECT_LE(manifolds.size() == 1 ? manifolds[0]->getNumContacts() : 0, 1);
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    return gap;
  }

  static void place(Side& s, std::unique_ptr<btConvexShape> shape, const btTransform& pose) {
    s.shape = std::move(shape);
    s.object.setCollisionShape(s.shape.get());
    s.object.setWorldTransform(pose);
    s.info.kind = ObjectKind::Collider;
    s.object.setUserPointer(&s.info);
  }

  // Bullet's allocator is chosen before the configuration allocates, or its blocks would be
  // freed by another allocator than the one that made them.
  bool blocks_installed_ = (install_bullet_blocks(), true);
  btDefaultCollisionConfiguration config;
  UnmovedPairDispatcher dispatcher{&config};
};

enum class Kind { Sphere, Capsule, Box };

std::unique_ptr<btConvexShape> make(Kind kind, std::mt19937& random) {
  std::uniform_real_distribution<float> size(0.2f, 2.0f);
  switch (kind) {
    case Kind::Sphere: return std::make_unique<btSphereShape>(size(random));
    case Kind::Capsule: return std::make_unique<btCapsuleShape>(size(random) * 0.5f, size(random) * 1.5f);
    case Kind::Box: {
      // Bullet rounds a box's edges by its margin; without one, Bullet's box is the sharp box
      // the closed forms meet.
      auto box = std::make_unique<btBoxShape>(btVector3(size(random), size(random), size(random)));
      box->setMargin(0);
      return box;
    }
  }
  return nullptr;
}

// The distance between a ball or capsule (upright in its frame) and a box, the capsule's axis
// walked in fine steps: Bullet's GJK on a sharp box strays by a few hundredths near touching.
float rounded_to_box(const Side& rounded, const Side& box) {
  float half = 0, radius = 0;
  if (rounded.shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    const auto* capsule = static_cast<const btCapsuleShape*>(rounded.shape.get());
    half = capsule->getHalfHeight();
    radius = capsule->getRadius();
  } else {
    radius = static_cast<const btSphereShape*>(rounded.shape.get())->getRadius();
  }
  const btVector3 h = static_cast<const btBoxShape*>(box.shape.get())->getHalfExtentsWithMargin();
  float least = BT_LARGE_FLOAT;
  constexpr int kSteps = 2000;
  for (int i = 0; i <= kSteps; ++i) {
    const btVector3 along(0, half * (2 * static_cast<float>(i) / kSteps - 1), 0);
    const btVector3 p = box.object.getWorldTransform().invXform(rounded.object.getWorldTransform()(along));
    btVector3 inside = p;
    inside.setMax(-h);
    inside.setMin(h);
    least = std::min(least, (p - inside).length());
  }
  return least - radius;
}

btTransform random_pose(std::mt19937& random, float reach) {
  std::uniform_real_distribution<float> unit(-1, 1);
  btQuaternion turn(unit(random), unit(random), unit(random), unit(random));
  if (turn.length2() < 1e-4f) turn = btQuaternion::getIdentity();
  return btTransform(turn.normalized(), btVector3(unit(random), unit(random), unit(random)) * reach);
}

TEST_F(UnmovedPairsTest, ShapesTouchWhereBulletHasThemTouchingWithTheSameGap) {
  struct Case {
    const char* name;
    Kind a, b;
    // Boxes meet boxes by separating axes: along a diagonal the gap is a little short of the
    // true distance, never more than it.
    bool gap_at_most = false;
  };
  const Case cases[] = {{"capsule and box", Kind::Capsule, Kind::Box},
                        {"box and capsule", Kind::Box, Kind::Capsule},
                        {"ball and box", Kind::Sphere, Kind::Box},
                        {"capsule and capsule", Kind::Capsule, Kind::Capsule},
                        {"box and box", Kind::Box, Kind::Box, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(7);
    int touching = 0, apart = 0;
    for (int i = 0; i < 1000; ++i) {
      Side a, b;
      place(a, make(c.a, random), random_pose(random, 0.5f));
      place(b, make(c.b, random), random_pose(random, 3.0f));
      float truth = 0;
      if (c.a != Kind::Box && c.b == Kind::Box) {
        truth = rounded_to_box(a, b);
      } else if (c.a == Kind::Box && c.b != Kind::Box) {
        truth = rounded_to_box(b, a);
      } else {
        btGjkEpaSolver2::sResults r;
        ASSERT_TRUE(btGjkEpaSolver2::SignedDistance(a.shape.get(), a.object.getWorldTransform(), b.shape.get(),
                                                    b.object.getWorldTransform(), btVector3(1, 0, 0), r) ||
                    r.status == btGjkEpaSolver2::sResults::Penetrating);
        // Between the shapes' cores: their margins (a capsule's radius) are the rest of them.
        truth = r.distance - a.shape->getMargin() - b.shape->getMargin();
      }
      const float gap = reported_gap(dispatcher, a, b);
      // Near the touching distance either verdict is fair: Bullet's own answer is that close.
      // Small shapes keep points only closer than Bullet's breaking distance for them.
      const float limit = std::min({kTouching, a.shape->getContactBreakingThreshold(gContactBreakingThreshold),
                                    b.shape->getContactBreakingThreshold(gContactBreakingThreshold)});
      if (truth > limit - 2e-3f && truth < kTouching + 2e-3f) continue;
      if (truth < limit) {
        ++touching;
        ASSERT_FALSE(std::isnan(gap)) << "pose " << i << ": Bullet has them " << truth << " apart";
        if (truth >= 0 && !c.gap_at_most) {
          EXPECT_NEAR(gap, truth, 2e-3f) << "pose " << i;
        }
        if (truth < 0) {
          EXPECT_LT(gap, 0) << "pose " << i << ": overlapping";
        }
        if (c.gap_at_most) {
          EXPECT_LE(gap, std::max(truth, 0.0f) + 2e-3f) << "pose " << i;
        }
      } else {
        ++apart;
        if (!c.gap_at_most) {
          EXPECT_TRUE(std::isnan(gap)) << "pose " << i << ": Bullet has them " << truth << " apart";
        } else if (!std::isnan(gap)) {
          EXPECT_LE(gap, truth + 2e-3f) << "pose " << i;
        }
      }
    }
    // The poses cover both verdicts.
    EXPECT_GT(touching, 50);
    EXPECT_GT(apart, 50);
  }
}

// A pair keeps its verdict while its shapes cannot have moved far enough to change it: along
// a path of small moves and turns, tumbling through and past the other shape, the pair says
// at every step what a fresh test says.
TEST_F(UnmovedPairsTest, AVerdictKeptAcrossStepsIsTheOneAFreshTestGives) {
  const Kind others[] = {Kind::Box, Kind::Sphere, Kind::Capsule};
  for (const Kind other : others) {
    SCOPED_TRACE(static_cast<int>(other));
    std::mt19937 random(11);
    Side mover, still;
    place(mover, std::make_unique<btCapsuleShape>(0.3f, 1.2f), btTransform::getIdentity());
    place(still, make(other, random), btTransform(btQuaternion(btVector3(1, 2, 3).normalized(), 0.7f)));
    btCollisionObjectWrapper wa(nullptr, mover.shape.get(), &mover.object, mover.object.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper wb(nullptr, still.shape.get(), &still.object, still.object.getWorldTransform(), -1, -1);
    btCollisionAlgorithm* kept = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    btDispatcherInfo info;
    int changes = 0;
    bool was = false;
    for (int step = 0; step < 3000; ++step) {
      // Back and forth through the other shape along x, turning about a tilted axis.
      const float t = static_cast<float>(step) * 0.01f;
      const btVector3 at(4 * std::sin(t * 0.7f), 0.5f * std::sin(t * 1.3f), 0.3f * std::cos(t));
      mover.object.setWorldTransform(btTransform(btQuaternion(btVector3(1, 1, 0).normalized(), t * 2), at));
      btManifoldResult result(&wa, &wb);
      kept->processCollision(&wa, &wb, info, &result);
      btManifoldArray manifolds;
      kept->getAllContactManifolds(manifolds);
      const bool touching = manifolds.size() == 1 && manifolds[0]->getNumContacts() == 1;
      const float fresh = reported_gap(dispatcher, mover, still);
      ASSERT_EQ(touching, !std::isnan(fresh)) << "step " << step;
      changes += touching != was;
      was = touching;
    }
    EXPECT_GE(changes, 4) << "the path goes in and out again";
    kept->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(kept);
  }
}

// The pairs the town has most: a person's upright capsule on the ground and along a wall,
// and a car's box on the road and turned against a kerb.
TEST_F(UnmovedPairsTest, UprightShapesOnTheGroundAndAlongWallsTouchWhereTheyStand) {
  struct Case {
    const char* name;
    Kind kind;
    btVector3 at;
    float turn;  // about the vertical, in radians
    float gap;   // NaN: apart
  };
  // The ground: a box 70 by 1 by 100, its top at y = 0, its side at x = 35.
  const Case cases[] = {
      {"standing", Kind::Capsule, {3, 0.9f, 4}, 0, 0},
      {"a hair above", Kind::Capsule, {3, 0.905f, 4}, 0, 0.005f},
      {"lifted", Kind::Capsule, {3, 0.95f, 4}, 0, NAN},
      {"sunk", Kind::Capsule, {3, 0.8f, 4}, 0, -0.1f},
      {"beside the side", Kind::Capsule, {35.3f, -0.5f, 0}, 0, 0},
      {"past the corner", Kind::Capsule, {35.4f, 0.9f, 0}, 0, NAN},
      {"car on the road", Kind::Box, {0, 0.7f, 0}, 0.4f, 0},
      {"car at the edge", Kind::Box, {35.9f, -0.3f, 0}, 0, 0},
      {"car off the edge", Kind::Box, {36.0f, -0.3f, 0}, 0, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Side ground, thing;
    place(ground, std::make_unique<btBoxShape>(btVector3(35, 0.5f, 50)),
          btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    std::unique_ptr<btConvexShape> shape;
    if (c.kind == Kind::Capsule) shape = std::make_unique<btCapsuleShape>(0.3f, 1.2f);
    else shape = std::make_unique<btBoxShape>(btVector3(0.9f, 0.7f, 2));
    place(thing, std::move(shape), btTransform(btQuaternion(btVector3(0, 1, 0), c.turn), c.at));
    const float gap = reported_gap(dispatcher, thing, ground);
    if (std::isnan(c.gap)) {
      EXPECT_TRUE(std::isnan(gap)) << gap;
    } else {
      EXPECT_NEAR(gap, c.gap, 1e-4f);
    }
    const float swapped = reported_gap(dispatcher, ground, thing);
    if (std::isnan(c.gap)) {
      EXPECT_TRUE(std::isnan(swapped)) << swapped;
    } else {
      EXPECT_NEAR(swapped, c.gap, 1e-4f);
    }
  }
}

}  // namespace
}  // namespace bt::physics_detail
