// Aeroplanes at random times, and the props: the hinge that breaks past 30 degrees of roll,
// the restorable scale, the hidden meshes, and the decorative movers.
#include "game/train/props.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/hinge_joint.h"
#include "engine/render/renderer.h"
#include "game/train/free_movers.h"
#include "game/train/planes_passing.h"

namespace game {
namespace {

// Steps whole frames of 0.02 s. The added 0.5 rounds to the nearest count, so 0.6 s gives 30
// frames even if the product lands just below 30.
void run(bt::World& world, double s) {
  for (int i = 0; i < static_cast<int>(s * 50 + 0.5); ++i) world.run_frame(0.02f);
}

TEST(PlanesPassing, TheFirstPlaneFliesBetweenFiveAndTenSecondsAfterStart) {
  for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    bt::World world;
    world.random().seed(seed);
    auto& sky = world.create_object("Sky");
    auto& planes = sky.add_component<PlanesPassing>();
    std::vector<bt::SceneObject*> flights;
    for (int i = 0; i < 2; ++i) {
      auto& plane = world.create_object("Plane" + std::to_string(i));
      // Both planes start inactive, so the first one found active marks the first flight.
      plane.set_active(false);
      plane.add_component<TurnPlaneOff>();
      flights.push_back(&plane);
      planes.AnimatedPlanes.emplace_back(&plane);
    }
    double first = -1;
    // 600 frames cover 12 s, beyond the latest allowed start; if neither plane flies, first stays
    // -1 and the lower bound fails.
    for (int i = 0; i < 600 && first < 0; ++i) {
      world.run_frame(0.02f);
      for (auto* p : flights)
        if (p->active_self()) first = world.time().time;
    }
    EXPECT_GE(first, 5);
    // The extra 0.05 s leaves room for a start seen a frame or two after 10 s.
    EXPECT_LE(first, 10.05);
    // The flight's last animation event switches the plane off; it may fly again later.
    for (auto* p : flights) p->get_component<TurnPlaneOff>()->TurnThisPlaneOff();
    EXPECT_FALSE(flights[0]->active_self() || flights[1]->active_self());
  }
}

TEST(BreakJoint, RemovesTheHingeOnceTheRollPassesThirtyEitherWay) {
  // Angles wrap: 330 is a roll of -30, which is not past the limit, while 328 is -32 and breaks
  // the hinge.
  struct Case {
    float roll;
    bool breaks;
  } cases[] = {{31, true}, {29, false}, {-31, true}, {330, false}, {328, true}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roll);
    bt::World world;
    auto& part = world.create_object("Door");
    part.add_component<bt::HingeJoint>();
    part.add_component<Break_Joint>();
    part.transform().set_euler_angles({0, 0, c.roll});
    run(world, 0.1);
    EXPECT_EQ(part.get_component<bt::HingeJoint>() == nullptr, c.breaks);
    EXPECT_EQ(part.get_component<Break_Joint>() == nullptr, c.breaks);
  }
}

TEST(Props, ScaleRestoresDisabledMeshesAndDecorativeMovers) {
  bt::World world;
  auto& sign = world.create_object("Sign");
  sign.transform().set_local_scale({2, 2, 2});
  auto& scale = sign.add_component<ChangeThisTransformScale>();
  // No frame has run since the component was added, so the scale it restores must be the one it
  // met then, not this later one.
  sign.transform().set_local_scale({5, 1, 5});
  scale.ChangeToThisScale();
  EXPECT_EQ(sign.transform().local_scale(), (bt::Vec3{2, 2, 2}));

  auto& set = world.create_object("Set");
  auto& shown = set.add_component<bt::MeshRenderer>();
  auto& hidden_child = world.create_object("Hidden", &set);
  auto& inactive_renderer = hidden_child.add_component<bt::MeshRenderer>();
  // Inactive before DisableAllMeshes is added, so its renderer must be passed over.
  hidden_child.set_active(false);
  set.add_component<DisableAllMeshes>();

  auto& bird = world.create_object("Bird");
  auto& fly = bird.add_component<moveforward>();
  // 4 units per second for 0.5 s puts the bird at z = 2; the 0.1 tolerance is just over one
  // frame's 0.08.
  fly.movementSpeed = 4;
  fly.deleteAfter = 1;
  auto& target = world.create_object("Target");
  target.transform().set_position({7, 8, 9});
  auto& jumper = world.create_object("Jumper");
  jumper.set_active(false);
  jumper.add_component<movetowards>().target = &target;

  run(world, 0.5);
  EXPECT_FALSE(shown.enabled());
  EXPECT_TRUE(inactive_renderer.enabled()) << "only renderers of active children";
  EXPECT_NEAR(bird.transform().position().z, 2, 0.1f);
  // 1.1 s in all takes the bird past its deleteAfter of 1.
  run(world, 0.6);
  EXPECT_FALSE(bird.active_self());
  // No frame follows, so the jump to the target must happen during activation itself.
  jumper.set_active(true);
  EXPECT_EQ(jumper.transform().position(), (bt::Vec3{7, 8, 9}));
}

}  // namespace
}  // namespace game
