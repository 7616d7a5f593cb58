// The player's melee weapon hit box.
#include <gtest/gtest.h>

#include "game/player/prop_health.h"
#include "game/testing/combat_fixture.h"

namespace game {
namespace {

class MeleeHitTest : public ::testing::Test, public testing::CombatFixture {
 public:
  // The tests call on_trigger_enter by hand, so they need the collider that would have been
  // touched.
  bt::Collider& capsule_of(EnemyAI_Alternate& e) const { return *e.get_component<bt::CapsuleCollider>(); }
};

TEST_F(MeleeHitTest, AnEnemyIsHurtAtMostOnceInFourTenthsOfASecond) {
  start();
  auto& bat = melee("Bat", true);
  // At 50 a hit, 200 health leaves room for both hits that should count: 200, 150, 100.
  auto& e = enemy("Guard", {0, 0, 1}, 200);
  frame();
  player->meleeHitting = true;
  bat.on_trigger_enter(capsule_of(e));
  // The first touch has just cleared canBeHit, so this one is refused.
  bat.on_trigger_enter(capsule_of(e));
  EXPECT_EQ(health_of(e), 150);
  seconds(0.3);
  bat.on_trigger_enter(capsule_of(e));
  EXPECT_EQ(health_of(e), 150);
  // 0.3 s was still inside the 0.4 s pause; 0.3 + 0.2 = 0.5 s is past it.
  seconds(0.2);
  bat.on_trigger_enter(capsule_of(e));
  EXPECT_EQ(health_of(e), 100);
}

TEST_F(MeleeHitTest, HurtsOnlyAsASpecialMeleeWeaponInAnOpenWindowOnAListedTag) {
  struct Case {
    const char* what;
    HittingObject part;
    bool window_open;
    const char* tag;
    int health_after;
  };
  // The first row meets all three conditions and loses 50 of 100 health. Each other row breaks
  // just one of them, so a failure points at that condition.
  const Case cases[] = {{"special melee", HittingObject::specialMelee, true, "Enemy", 50},
                        {"a fist", HittingObject::rightHand, true, "Enemy", 100},
                        {"a foot", HittingObject::leftFoot, true, "Enemy", 100},
                        {"window closed", HittingObject::specialMelee, false, "Enemy", 100},
                        {"unlisted tag", HittingObject::specialMelee, true, "Pedestrian", 100}};
  for (const Case& c : cases) {
    // Each row gets a level of its own, so neither lost health nor a running pause carries over.
    testing::CombatFixture level;
    level.start();
    auto& bat = level.melee("Bat", true);
    bat.hittingObject = c.part;
    auto& e = level.enemy("Guard", {0, 0, 1});
    e.object().set_tag(c.tag);
    level.frame();
    level.player->meleeHitting = c.window_open;
    bat.on_trigger_enter(*e.get_component<bt::CapsuleCollider>());
    EXPECT_EQ(testing::CombatFixture::health_of(e), c.health_after) << c.what;
  }
}

TEST_F(MeleeHitTest, AStrikeOnAPropDamagesIt) {
  start();
  auto& bat = melee("Bat", true);
  auto& crate = world.create_object("Barrel");
  // The tag only gets the barrel past the filter. Its components decide the rest: PropHealth
  // without EnemyAI_Alternate leads to the prop branch.
  crate.set_tag("Enemy");
  auto& box = crate.add_component<bt::BoxCollider>();
  auto& prop = crate.add_component<PropHealth>();
  prop.propHealth = 60;
  player->meleeHitting = true;
  bat.on_trigger_enter(box);
  EXPECT_FLOAT_EQ(prop.propHealth, 60 - PropHealth::kDamagePerHit);
}

}  // namespace
}  // namespace game
