// Explosives: the fuse, the blast volume and what each kind does to the enemies caught in it.
#include <gtest/gtest.h>

#include "engine/core/testing/near.h"
#include "game/player/weapons/generic_explosion.h"
#include "game/testing/combat_fixture.h"

namespace game {
namespace {

// What one kind of explosive should leave behind on enemies that pass every filter; the others are
// expected unchanged for every kind.
struct BlastCase {
  ItemType type;
  int listed_health;       // of each living enemy with a listed tag in the blast
  bool listed_detecting;   // whether those still know where the player is
};

class BlastTest : public ::testing::TestWithParam<BlastCase>, public testing::CombatFixture {
 public:
  void build_combat() override {
    // Stands in for real effect spawning: it records the position asked for and creates an empty
    // object with the template's name.
    world.set_spawner([this](bt::World& w, const bt::TemplateRef& t, bt::Vec3 at, bt::Quat, bt::SceneObject*) {
      spawned_at = at;
      return &w.create_object(t.name);
    });
  }

  // An explosive lying 5 ahead of the player, its blast sphere (radius 3) still closed.
  GenericExplosion& explosive(ItemType type) {
    auto& o = world.create_object("Explosive");
    o.transform().set_position({0, 0.3f, 5});
    auto& body = o.add_component<bt::Rigidbody>();
    body.is_kinematic = true;
    auto& blast = o.add_component<bt::SphereCollider>();
    blast.radius = 3;
    blast.is_trigger = true;
    // Closed as the component expects, so enemies already within the radius are not hit before the
    // fuse ends.
    blast.set_enabled(false);
    auto& g = o.add_component<GenericExplosion>();
    g.itemType = type;
    g.damage = 40;
    g.detonateDelay = 1;
    g.HitObjectTags = {"Enemy"};
    g.ExplosionParticle.name = "Blast";
    return g;
  }
  // Starts at a point no blast uses, so a missing spawn fails the position check.
  bt::Vec3 spawned_at{-1, -1, -1};
};

// A and B lie about 1.0 and 1.8 from the blast centre, inside its radius of 3. Captive and Dead
// are inside as well, so only their tag and isDead can spare them; Outside, about 7 away, is
// spared by distance.
TEST_P(BlastTest, ReachesOnlyLivingListedEnemiesInsideTheBlast) {
  const BlastCase& c = GetParam();
  start();
  auto& a = enemy("A", {1, 0, 5});
  auto& b = enemy("B", {-1.5f, 0, 6});
  auto& unlisted = enemy("Captive", {0, 0, 4});
  unlisted.object().set_tag("NPC");
  auto& dead = enemy("Dead", {1, 0, 4});
  dead.isDead = true;
  auto& outside = enemy("Outside", {0, 0, 12});
  // Everyone starts out having detected the player, so a lost detection can only come from the
  // blast.
  for (EnemyAI_Alternate* e : {&a, &b, &unlisted, &dead, &outside}) e->playerDetected = true;
  // A Ref and not a plain pointer, so that it can be tested after the object is destroyed.
  bt::Ref<bt::SceneObject> bomb = &explosive(c.type).object();

  seconds(0.9);
  EXPECT_EQ(health_of(a), 100) << "nothing before the fuse burns down";
  EXPECT_TRUE(bomb);
  // At 1.2 s in total, both the 1 s fuse and the 0.1 s blast are over.
  seconds(0.3);
  EXPECT_TRUE(bt::testing::near(spawned_at, bt::Vec3(0, 0.3f, 5)));
  EXPECT_FALSE(bomb) << "gone a tenth of a second after the blast";
  for (EnemyAI_Alternate* e : {&a, &b}) {
    EXPECT_EQ(health_of(*e), c.listed_health) << e->name();
    EXPECT_EQ(e->playerDetected, c.listed_detecting) << e->name();
  }
  for (EnemyAI_Alternate* e : {&unlisted, &dead, &outside}) {
    EXPECT_EQ(health_of(*e), 100) << e->name();
    EXPECT_TRUE(e->playerDetected) << e->name();
  }
}

// Indexed by the enum's value, so the order must follow ItemType: SmokeBomb is 1 and gives the
// second name.
std::string kind_name(const ::testing::TestParamInfo<BlastCase>& info) {
  static const char* const names[] = {"Grenade", "SmokeBomb", "Moltov", "C4"};
  return names[static_cast<int>(info.param.type)];
}

// Grenade and C4 take 40 from 100 and leave 60; the smoke bomb clears only the detection, and
// Moltov changes neither.
INSTANTIATE_TEST_SUITE_P(Kinds, BlastTest,
                         ::testing::Values(BlastCase{ItemType::Grenade, 60, true}, BlastCase{ItemType::C4, 60, true},
                                           BlastCase{ItemType::SmokeBomb, 100, false},
                                           BlastCase{ItemType::Moltov, 100, true}),
                         kind_name);

}  // namespace
}  // namespace game
