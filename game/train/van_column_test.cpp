// The van column: five vans at most, one per release period, removed once at the road's end;
// the car door button where the player's car stops.
#include "game/train/van_column.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "game/train/car_stop.h"

namespace game {
namespace {

// Steps a bare world at 50 frames a second to check the release timer, and calls the trigger hooks
// by hand to check the van remover and the car stop. Calling the hooks directly leaves physics
// out, so a test decides which collider arrives and in what order.
void run(bt::World& world, double s) {
  for (int i = 0; i < static_cast<int>(s * 50 + 0.5); ++i) world.run_frame(0.02f);
}

TEST(CarReleaseManager, ReleasesVansZeroToFourAtEachPeriodAndNoMore) {
  bt::World world;
  std::vector<bt::SceneObject*> vans;
  auto& o = world.create_object("Crossing");
  auto& release = o.add_component<CarReleaseManager>();
  release.CarReleaseRate = 3;
  // Seven vans, two more than may be released, so the limit and not the length of the list ends
  // the column. They start inactive because a release shows as an object becoming active.
  for (int i = 0; i < 7; ++i) {
    auto& van = world.create_object("Van");
    van.set_active(false);
    vans.push_back(&van);
    release.Van.emplace_back(&van);
  }
  auto released = [&] {
    int n = 0;
    // Each active van adds 1, as a bool counts as 0 or 1.
    for (auto* v : vans) n += v->active_self();
    return n;
  };
  run(world, 2.9);
  EXPECT_EQ(released(), 0);
  for (int k = 1; k <= 5; ++k) {
    run(world, 3);
    EXPECT_EQ(released(), k) << "at " << 3 * k + 0.1 << " s";
  }
  // Ten more periods go by, and the count must not move.
  run(world, 30);
  EXPECT_EQ(released(), 5);
  EXPECT_FALSE(vans[5]->active_self());
  EXPECT_FALSE(vans[6]->active_self());
}

TEST(DestroyObjectCollision, RemovesTheFirstVanOnlyAndIgnoresOtherNames) {
  bt::World world;
  auto& end = world.create_object("RoadEnd");
  auto& own = end.add_component<bt::BoxCollider>();
  auto& remover = end.add_component<DestroyObjectCollision>();
  auto& car = world.create_object("Car");
  auto& van1 = world.create_object("Van");
  auto& van2 = world.create_object("Van");
  remover.on_trigger_enter(car.add_component<bt::BoxCollider>());
  // A car with another name must not use up the single removal.
  EXPECT_TRUE(own.enabled());
  remover.on_trigger_enter(van1.add_component<bt::BoxCollider>());
  // Arrives after the first van has switched the remover's collider off, so this one must survive.
  remover.on_trigger_enter(van2.add_component<bt::BoxCollider>());
  // Lets a frame pass before the world is searched, so that the removal has been carried out.
  world.run_frame(0.02f);
  EXPECT_FALSE(own.enabled());
  EXPECT_EQ(world.find("Car"), &car);
  int vans_left = 0;
  // Counts by name over the world's objects, because the reference to the removed van must not be
  // used any more.
  for (const auto& o : world.objects()) vans_left += o->name() == "Van";
  EXPECT_EQ(vans_left, 1);
}

TEST(CarStop, ShowsTheDoorButtonWhileThePlayersCarIsInside) {
  bt::World world;
  auto& button = world.create_object("CarDoorButton");
  button.set_active(false);
  auto& stop = world.create_object("CarStop").add_component<CarStop>();
  stop.carDoorButton = &button;
  auto& car = world.create_object("PlayerCar");
  car.set_tag("PlayerCar");
  auto& car_collider = car.add_component<bt::BoxCollider>();
  // Has no player's car tag, so neither its arrival nor its departure may change the button.
  auto& other = world.create_object("Traffic").add_component<bt::BoxCollider>();
  stop.on_trigger_enter(other);
  EXPECT_FALSE(button.active_self());
  stop.on_trigger_enter(car_collider);
  EXPECT_TRUE(button.active_self());
  // Other traffic leaving must not hide the button while the player's car is still inside.
  stop.on_trigger_exit(other);
  EXPECT_TRUE(button.active_self());
  stop.on_trigger_exit(car_collider);
  EXPECT_FALSE(button.active_self());
}

}  // namespace
}  // namespace game
