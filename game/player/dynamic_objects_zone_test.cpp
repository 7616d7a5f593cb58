// The crate drop zone's count: its events fire each time the crates lying in it reach the
// required number.
#include "game/player/dynamic_objects_zone.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"

namespace game {
namespace {

struct Zone {
  Zone() {
    auto& o = world.create_object("DropZone");
    o.add_component<bt::BoxCollider>().is_trigger = true;
    zone = &o.add_component<DynamicObjectsZone>();
    zone->Requiredcrates = 2;
    zone->TriggerEnterEvents.add_listener([this] { ++fired; });
  }
  bt::Collider& crate(const std::string& name) {
    auto& o = world.create_object(name);
    return o.add_component<bt::BoxCollider>();
  }
  bt::World world;
  DynamicObjectsZone* zone = nullptr;
  int fired = 0;
};

TEST(DynamicObjectsZone, FiresWhenTheSecondCrateEntersAndWheneverTheCountReturnsToTwo) {
  Zone z;
  bt::Collider& a = z.crate("D_Crate1");
  bt::Collider& b = z.crate("D_Crate2");
  bt::Collider& c = z.crate("D_Crate3");
  bt::Collider& rock = z.crate("Rock");
  z.zone->on_trigger_enter(rock);
  z.zone->on_trigger_enter(a);
  EXPECT_EQ(z.fired, 0);
  z.zone->on_trigger_enter(b);
  EXPECT_EQ(z.fired, 1);
  z.zone->on_trigger_enter(c);  // three: not the required count
  EXPECT_EQ(z.fired, 1);
  z.zone->on_trigger_exit(c);  // leaving invokes nothing
  z.zone->on_trigger_exit(b);
  EXPECT_EQ(z.fired, 1);
  EXPECT_EQ(z.zone->crates.size(), 1u);
  z.zone->on_trigger_enter(b);
  EXPECT_EQ(z.fired, 2);
}

TEST(DynamicObjectsZone, RequiresTheEditorsCarsToo) {
  Zone z;
  z.zone->requiredCars = 1;
  z.zone->on_trigger_enter(z.crate("D_A"));
  z.zone->on_trigger_enter(z.crate("D_B"));
  EXPECT_EQ(z.fired, 0);
  z.zone->cars.emplace_back(&z.world.create_object("Car"));
  z.zone->CheckZoneRequirements();
  EXPECT_EQ(z.fired, 1);
}

TEST(DynamicObjectsZone, ACrateCarriedAwayOrDroppedAgainCountsOnce) {
  Zone z;
  bt::Collider& a = z.crate("D_Crate1");
  bt::Collider& b = z.crate("D_Crate2");
  z.zone->on_trigger_enter(a);
  a.set_enabled(false);  // picked up inside the zone: no exit comes
  a.set_enabled(true);   // and dropped there again
  z.zone->on_trigger_enter(a);
  EXPECT_EQ(z.zone->crates.size(), 1u);
  a.set_enabled(false);  // picked up and carried off
  z.zone->on_trigger_enter(b);
  EXPECT_EQ(z.fired, 0);
  EXPECT_EQ(z.zone->crates.size(), 1u);
}

}  // namespace
}  // namespace game
