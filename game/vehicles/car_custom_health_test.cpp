/*
 * Checks the vehicle's damage stages by hitting a small car and reading back its health, bar,
 * effects and event count. DamagedCar wires the whole setup in its constructor and runs one frame,
 * so a test starts with a car that is ready to be hit. Each hit() also runs a frame, and live()
 * then counts the effects by the names of their templates.
 */
#include "game/vehicles/car_custom_health.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "game/npc/health_manager.h"
#include "game/testing/named_spawner.h"

namespace game {
namespace {

// A car with health, a bar and a damage point; templates spawn empty objects named after them.
struct DamagedCar {
  explicit DamagedCar(int max_health, bool particles = true) {
    testing::spawn_empty_objects_named_after_templates(world);
    bt::World::LoadBatch batch(world);
    auto& car_obj = world.create_object("Car");
    car_obj.transform().set_position({10, 0, 5});
    hm = &car_obj.add_component<HealthManager>();
    hm->health = max_health;
    car = &car_obj.add_component<CarCustomHealth>();
    car->showdamageParticles = particles;
    point = &world.create_object("DamagePoint", &car_obj);
    point->transform().set_local_position({0, 1, 2});
    car->DamangeParticlePosition = point;
    car->LiteSmoke.name = "LiteSmoke";
    car->DarkSmoke.name = "DarkSmoke";
    car->FireWithSmoke.name = "FireWithSmoke";
    bar = &world.create_object("Bar").add_component<bt::Image>();
    // An odd starting fill, so that a bar reading 1 after the first frame shows that start()
    // filled it.
    bar->set_fill_amount(0.3f);
    car->_TrainHealth = bar;
    // The listener captures this, so a DamagedCar must stay where it was built and not be copied
    // or moved.
    car->OnHealthFinish.add_listener([this] { ++finished; });
    batch.commit();
    world.run_frame(1.0f / 60);
  }
  int live(const char* name) {
    int n = 0;
    // Objects already marked for destruction do not count, even if the world still lists them.
    for (auto& o : world.objects())
      if (o->name() == name && !o->destroy_pending()) ++n;
    return n;
  }
  void hit(int damage) {
    car->GetHitOnCarBody(damage);
    world.run_frame(1.0f / 60);  // destruction is deferred to the frame's end
  }

  bt::World world;
  HealthManager* hm = nullptr;
  CarCustomHealth* car = nullptr;
  bt::SceneObject* point = nullptr;
  bt::Image* bar = nullptr;
  int finished = 0;
};

TEST(CarCustomHealth, GoesFromLightSmokeToDarkSmokeToFireWithOneEvent) {
  DamagedCar c(100);
  EXPECT_EQ(c.hm->maxHealth, 100);
  EXPECT_FLOAT_EQ(c.bar->fill_amount(), 1);

  c.hit(20);
  EXPECT_EQ(c.hm->health, 80);
  EXPECT_FLOAT_EQ(c.bar->fill_amount(), 0.8f);
  EXPECT_EQ(c.live("LiteSmoke"), 1);
  EXPECT_EQ(c.live("DarkSmoke"), 0);
  ASSERT_TRUE(c.car->pr_LiteSmoke);
  EXPECT_EQ(c.car->pr_LiteSmoke->parent(), c.point) << "smoke rides with the damage point";

  // These take the health to 60, 40 and 20. At 60 the light smoke is already there, 40 is the
  // first value at or below 50 and starts the dark smoke, and 20 finds it running.
  c.hit(20);
  c.hit(20);
  c.hit(20);
  EXPECT_EQ(c.hm->health, 20);
  EXPECT_EQ(c.live("LiteSmoke"), 1) << "light smoke stays beside the dark";
  EXPECT_EQ(c.live("DarkSmoke"), 1) << "one dark smoke for two hits at or below half";
  EXPECT_EQ(c.finished, 0);

  c.hit(20);
  EXPECT_EQ(c.hm->health, 0);
  EXPECT_FLOAT_EQ(c.bar->fill_amount(), 0);
  EXPECT_EQ(c.live("LiteSmoke"), 0);
  EXPECT_EQ(c.live("DarkSmoke"), 0);
  ASSERT_TRUE(c.car->pr_FireWithSmoke);
  EXPECT_EQ(c.car->pr_FireWithSmoke->parent(), nullptr);
  // The damage point is at (10, 0, 5) + (0, 1, 2) = (10, 1, 7), and the fire stands 1.7 above it,
  // at y = 2.7.
  bt::Vec3 fire = c.car->pr_FireWithSmoke->transform().position();
  EXPECT_NEAR(fire.x, 10, 1e-4f);
  EXPECT_NEAR(fire.y, 1 + CarCustomHealth::kFireRise, 1e-4f);
  EXPECT_NEAR(fire.z, 7, 1e-4f);
  EXPECT_EQ(c.finished, 1);
  EXPECT_TRUE(c.car->HealthFinished);

  c.hit(20);
  EXPECT_EQ(c.hm->health, 0) << "no damage taken once the health is gone";
  EXPECT_EQ(c.live("FireWithSmoke"), 2) << "each hit of a wreck adds a fire";
  EXPECT_EQ(c.finished, 1) << "the end-of-health event fires once";
}

TEST(CarCustomHealth, HalfIsTheWholeNumberHalfAndHealthMayEndBelowZero) {
  struct Case {
    int max_health, damage;
    int health;
    const char* smoke;
  } cases[] = {{101, 50, 51, "LiteSmoke"}, {101, 51, 50, "DarkSmoke"}, {100, 50, 50, "DarkSmoke"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.max_health * 1000 + k.damage);
    DamagedCar c(k.max_health);
    c.hit(k.damage);
    EXPECT_EQ(c.hm->health, k.health);
    EXPECT_EQ(c.live(k.smoke), 1);
    // One hit starts one kind of smoke: a car that drops straight to half never gets the light
    // one.
    EXPECT_EQ(c.live(k.smoke == std::string("LiteSmoke") ? "DarkSmoke" : "LiteSmoke"), 0);
  }
  // The bar would be at -15 / 30 = -0.5, yet it must read back as 0.
  DamagedCar c(30);
  c.hit(45);
  EXPECT_EQ(c.hm->health, -15);
  EXPECT_FLOAT_EQ(c.bar->fill_amount(), 0);
  EXPECT_EQ(c.finished, 1);
}

TEST(CarCustomHealth, WithoutParticlesOrHealthNothingSpawns) {
  // The two hits leave 40 and then -20, so the car passes the dark smoke stage and the wreck with
  // particles off.
  DamagedCar quiet(100, false);
  quiet.hit(60);
  quiet.hit(60);
  EXPECT_EQ(quiet.live("LiteSmoke") + quiet.live("DarkSmoke") + quiet.live("FireWithSmoke"), 0);
  EXPECT_EQ(quiet.finished, 1) << "the event does not depend on the particles";

  bt::World w;
  auto& o = w.create_object("Van");
  auto& car = o.add_component<CarCustomHealth>();
  w.run_frame(1.0f / 60);
  car.GetHitOnCarBody(20);  // a vehicle without the integer health takes no damage
  EXPECT_FALSE(car.HealthFinished);
}

}  // namespace
}  // namespace game
