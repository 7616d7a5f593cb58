// The player's gun shot and throw release.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/testing/near.h"
#include "game/player/weapons/generic_explosion.h"
#include "game/player/weapons/ninja_blades.h"
#include "game/testing/combat_fixture.h"
#include "game/vehicles/car_custom_health.h"

namespace game {
namespace {

class GunTest : public ::testing::Test, public testing::CombatFixture {};

// Two enemies stand on the same line at 5 and 9. The nearer loses 30 of its 100 and shields the
// other, as the ray ends at the first body.
TEST_F(GunTest, AShotHitsTheFirstListedTargetOnItsLineAndSpendsARound) {
  start();
  auto& pistol = gun("Pistol", true, 2, 30);
  player->NextRangedWeapon();
  auto& near_enemy = enemy("Near", {0, 0, 5});
  auto& far_enemy = enemy("Far", {0, 0, 9});
  frame();
  player->WeaponFire();
  EXPECT_EQ(health_of(near_enemy), 70);
  EXPECT_EQ(health_of(far_enemy), 100);
  EXPECT_EQ(pistol.roundLeft, 1);
  EXPECT_EQ(text_of(&ui->gunAmmo_Count_UI->object()), "1");
  // The hit stays on the weapon after the shot, so it can be read here.
  ASSERT_TRUE(pistol.hit);
  EXPECT_EQ(pistol.hit->object, &near_enemy.object());
}

// An empty gun must change nothing but the count, which is mended from -3 to 0 and shown.
TEST_F(GunTest, WithoutRoundsTheGunIsSilentAndTheCounterShowsZero) {
  start();
  auto& pistol = gun("Pistol", true, 0);
  player->NextRangedWeapon();
  auto& e = enemy("Enemy1", {0, 0, 5});
  pistol.roundLeft = -3;  // a count gone wrong reads as empty
  frame();
  player->WeaponFire();
  EXPECT_EQ(health_of(e), 100);
  EXPECT_EQ(pistol.roundLeft, 0);
  EXPECT_EQ(text_of(&ui->gunAmmo_Count_UI->object()), "0");
  // The trace line is written only when a round is spent, so its absence shows that the firing
  // branch was not taken.
  EXPECT_EQ(world.trace().count("weapon", "fires"), 0);
}

// Fires twice at the same enemy and changes only its tag in between, so the list alone explains
// the different results.
TEST_F(GunTest, OnlyListedTagsTakeDamage) {
  start();
  auto& pistol = gun("Pistol", true, 5, 10);
  pistol.enemyTags = {"Pedestrian"};
  player->NextRangedWeapon();
  auto& e = enemy("Walker", {0, 0, 5});
  frame();
  player->WeaponFire();
  EXPECT_EQ(health_of(e), 100);  // tagged "Enemy", not listed
  e.object().set_tag("Pedestrian");
  player->WeaponFire();
  EXPECT_EQ(health_of(e), 90);
  // Two of the five rounds are gone: the shot that did no damage cost one as well.
  EXPECT_EQ(pistol.roundLeft, 3);
}

// The gun's damage is 35, so a car left at 80 and not 65 shows that the fixed 20 was used.
TEST_F(GunTest, ACarTakesTwentyWhateverTheGunsDamage) {
  start();
  gun("Pistol", true, 5, 35);
  player->NextRangedWeapon();
  auto& car = world.create_object("Car");
  car.set_tag("PlayerCar");
  car.transform().set_position({0, 1, 6});
  car.add_component<bt::BoxCollider>().size = {2, 2, 4};
  auto& health = car.add_component<HealthManager>();
  health.health = 100;
  // The car's health is kept in a separate component, which has to be linked by hand here.
  car.add_component<CarCustomHealth>().hm = &health;
  frame();
  player->WeaponFire();
  EXPECT_EQ(health.health, 80);
}

// Covers both sides of the 1.5 limit. 11.5 leaves a reach of 10 and 2.5 leaves 1, multiplied by
// 9.8 under the root; at the limit and below it, negative distances included, the speed is 0.
TEST(ThrowSpeed, CarriesTheExplosiveToTheAimLessItsLostReach) {
  struct Case {
    float distance, speed;
  };
  for (Case c : {Case{11.5f, std::sqrt(98.0f)}, Case{2.5f, std::sqrt(9.8f)}, Case{1.5f, 0}, Case{0, 0}, Case{-4, 0}})
    EXPECT_NEAR(PlayerWeaponScript::throw_speed(c.distance), c.speed, 1e-4f) << c.distance;
}

// Replaces the world's spawner, so a throw yields a projectile built in code and the test can
// inspect it.
class ThrowTest : public ::testing::Test, public testing::CombatFixture {
 public:
  // Spawning makes a light body with a small trigger sphere and the projectile component C,
  // set up by `dress`.
  template <class C>
  void projectile(std::function<void(C&)> dress = {}) {
    // The lambda captures this in order to store the spawned object, and copies dress because it
    // runs long after projectile has returned.
    world.set_spawner([this, dress](bt::World& w, const bt::TemplateRef& t, bt::Vec3 at, bt::Quat rot, bt::SceneObject*) {
      bt::World::LoadBatch batch(w);
      auto& copy = w.create_object(t.name);
      copy.transform().set_position_and_rotation(at, rot);
      // With a mass of 1 an impulse and the velocity it gives are the same number, so throw_speed
      // can be compared directly.
      copy.add_component<bt::Rigidbody>().mass = 1;
      auto& sphere = copy.add_component<bt::SphereCollider>();
      sphere.radius = 0.1f;
      sphere.is_trigger = true;
      auto& c = copy.add_component<C>();
      if (dress) dress(c);
      spawned = &copy;
      return &copy;
    });
  }
  // Null until a throw spawns something, which is what the ASSERT_TRUE checks rely on.
  bt::SceneObject* spawned = nullptr;
};

// The aimed distance of 10 plays no part for a blade; its speed is fixed.
TEST_F(ThrowTest, ABladeFliesStraightAheadAtTwenty) {
  start();
  projectile<NinjaBlades>();
  auto& blades = throwable("Blades", true, "Blade", 3);
  player->NextThrowableWeapon();
  blades.ThrowBladeAttack(10);
  ASSERT_TRUE(spawned);
  EXPECT_TRUE(bt::testing::near(spawned->transform().position(), bt::Vec3(0, 1.5f, 1), 1e-4f));
  // Exact without running a frame, because the velocity is set directly and not through a force.
  EXPECT_TRUE(bt::testing::near(spawned->get_component<bt::Rigidbody>()->velocity(), bt::Vec3(0, 0, 20), 1e-4f));
  EXPECT_EQ(blades.roundLeft, 2);
  EXPECT_EQ(text_of(&ui->throw_Count_UI->object()), "2");
}

// An aim of 11.5 gives a speed of about 9.9, which at 45 degrees splits into 7 forwards and 7
// upwards.
TEST_F(ThrowTest, AGrenadeLeavesUpwardsAtFortyFiveDegreesAndTheReleasePointIsLevelAgain) {
  start();
  projectile<GenericExplosion>([](GenericExplosion& g) { g.detonateDelay = 5; });
  auto& grenades = throwable("Grenades", true, "Grenade", 3);
  grenades.ThrowBladeAttack(11.5f);
  ASSERT_TRUE(spawned);
  frame();  // the impulse applies at the next step
  bt::Vec3 v = spawned->get_component<bt::Rigidbody>()->velocity();
  EXPECT_NEAR(v.x, 0, 1e-3f);
  EXPECT_NEAR(v.z, 7, 0.05f);
  EXPECT_NEAR(v.y, 7, 0.4f);  // less a step or two of gravity
  // The release point was tilted for the throw, and a leftover tilt would show here.
  EXPECT_TRUE(bt::testing::near(grenades.fireRaycastOrigin->transform().local_rotation(), bt::Quat::identity()));
}

// A smoke bomb skips the launch impulse, so gravity alone may move it: no sideways speed and none
// upwards.
TEST_F(ThrowTest, ASmokeBombDropsAtTheReleasePoint) {
  start();
  projectile<GenericExplosion>([](GenericExplosion& g) {
    g.itemType = ItemType::SmokeBomb;
    g.detonateDelay = 5;
  });
  auto& smoke = throwable("SmokeBombs", true, "Smoke", 1);
  smoke.ThrowBladeAttack(8);
  ASSERT_TRUE(spawned);
  frame();
  bt::Vec3 v = spawned->get_component<bt::Rigidbody>()->velocity();
  EXPECT_NEAR(v.x, 0, 1e-4f);
  EXPECT_NEAR(v.z, 0, 1e-4f);
  EXPECT_LE(v.y, 0);
  // The single bomb is spent even though it was not pushed.
  EXPECT_EQ(smoke.roundLeft, 0);
}

}  // namespace
}  // namespace game
