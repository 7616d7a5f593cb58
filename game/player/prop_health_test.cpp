// A destructible prop under melee hits.
#include "game/player/prop_health.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/tween/rotation_tween.h"

namespace game {
namespace {

struct Prop {
  explicit Prop(float health) {
    auto& o = world.create_object("Barrel");
    tween = &o.add_component<bt::RotationTween>();
    // Starts disabled, so that finding it enabled later shows that the fall switched it on.
    tween->set_enabled(false);
    prop = &o.add_component<PropHealth>();
    prop->propHealth = health;
    // The listener captures this Prop's address, so a Prop has to stay where it was built.
    prop->AfterDestroyed.add_listener([this] { ++destroyed_events; });
  }
  bt::World world;
  PropHealth* prop = nullptr;
  bt::RotationTween* tween = nullptr;
  int destroyed_events = 0;
};

TEST(PropHealth, AHundredTakesFiveHitsToFallAndStaysDown) {
  Prop p(100);
  // Four hits use up the health, yet at 0 the prop still stands; it takes the fifth to topple it.
  for (float left : {75.f, 50.f, 25.f, 0.f}) {
    p.prop->GetDamage();
    EXPECT_EQ(p.prop->propHealth, left);
    EXPECT_FALSE(p.prop->isDestroyed);
  }
  p.prop->GetDamage();
  EXPECT_TRUE(p.prop->isDestroyed);
  EXPECT_TRUE(p.tween->enabled());
  EXPECT_EQ(p.destroyed_events, 1);
  p.prop->GetDamage();
  EXPECT_EQ(p.destroyed_events, 1);
}

TEST(PropHealth, HealthLeftAboveZeroButNotAboveOneIgnoresHits) {
  // 26 - 25 leaves exactly 1, which is neither above 1 nor at or below 0, so neither branch of
  // GetDamage takes the later hits.
  Prop p(26);
  p.prop->GetDamage();
  EXPECT_EQ(p.prop->propHealth, 1);
  for (int i = 0; i < 3; ++i) p.prop->GetDamage();
  EXPECT_EQ(p.prop->propHealth, 1);
  EXPECT_FALSE(p.prop->isDestroyed);
  EXPECT_EQ(p.destroyed_events, 0);
}

}  // namespace
}  // namespace game
