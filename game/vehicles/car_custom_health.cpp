/*
 * Turns hits into lost health and shows the result as smoke, fire, a bar and an event. start()
 * looks up the HealthManager on the same object, and GetHitOnCarBody then works in a fixed order:
 * subtract, redraw the bar, record the trace, and take either the wrecked path or the smoke path.
 * The pr_ fields hold the spawned effects and tell later hits which smoke is already there.
 */
#include "game/vehicles/car_custom_health.h"

#include <string>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "game/npc/health_manager.h"

namespace game {

BT_REGISTER_COMPONENT(CarCustomHealth)
void CarCustomHealth::reflect(bt::ClassBuilder<CarCustomHealth>& c) {
  c.field("OnHealthFinish", &CarCustomHealth::OnHealthFinish)
      .field("hm", &CarCustomHealth::hm)
      .field("ThisCar", &CarCustomHealth::ThisCar)
      .field("showdamageParticles", &CarCustomHealth::showdamageParticles)
      .field("DamangeParticlePosition", &CarCustomHealth::DamangeParticlePosition)
      .field("LiteSmoke", &CarCustomHealth::LiteSmoke)
      .field("DarkSmoke", &CarCustomHealth::DarkSmoke)
      .field("FireWithSmoke", &CarCustomHealth::FireWithSmoke)
      .field("_TrainHealth", &CarCustomHealth::_TrainHealth)
      .field("pr_LiteSmoke", &CarCustomHealth::pr_LiteSmoke)
      .field("pr_DarkSmoke", &CarCustomHealth::pr_DarkSmoke)
      .field("pr_FireWithSmoke", &CarCustomHealth::pr_FireWithSmoke)
      .field("HealthFinished", &CarCustomHealth::HealthFinished)
      .method("GetHitOnCarBody", &CarCustomHealth::GetHitOnCarBody);
}

void CarCustomHealth::start() {
  hm = get_component<HealthManager>();
  if (_TrainHealth) _TrainHealth->set_fill_amount(1);
}

void CarCustomHealth::show_health() {
  // Whole-number division would turn 80 of 100 into 0 instead of 0.8, hence the casts. The caller
  // has already checked hm.
  if (_TrainHealth) _TrainHealth->set_fill_amount(static_cast<float>(hm->health) / static_cast<float>(hm->maxHealth));
}

bt::SceneObject* CarCustomHealth::spawn_smoke(const bt::TemplateRef& smoke) {
  // A null result leaves the caller's pr_ field empty, so the next hit tries again.
  if (!DamangeParticlePosition || smoke.empty()) return nullptr;
  bt::Transform& at = DamangeParticlePosition->transform();
  return world().instantiate(smoke, at.position(), at.rotation(), DamangeParticlePosition.get());
}

void CarCustomHealth::GetHitOnCarBody(int damage) {
  // A vehicle without the integer health takes no damage.
  if (!hm) return;
  // The last hit is not clamped: 30 less 45 leaves -15, and the health then stays there.
  if (hm->health > 0) hm->health -= damage;
  show_health();
  world().trace().record("vehicle", object().name() + " hit for " + std::to_string(damage) + ": health " +
                                        std::to_string(hm->health),
                         {{"vehicle", object().name()}, {"damage", damage}, {"health", hm->health}});
  if (hm->health <= 0) {
    if (showdamageParticles) {
      // Unlike the smoke, the fire gets no parent, so it does not ride with the damage point.
      if (DamangeParticlePosition && !FireWithSmoke.empty())
        pr_FireWithSmoke = world().instantiate(
            FireWithSmoke, DamangeParticlePosition->transform().position() + bt::Vec3{0, kFireRise, 0}, bt::Quat{});
      if (pr_LiteSmoke) world().destroy(*pr_LiteSmoke);
      if (pr_DarkSmoke) world().destroy(*pr_DarkSmoke);
    }
    if (!HealthFinished) {
      // Set before the event, so a listener that hits the car again cannot fire it twice.
      HealthFinished = true;
      world().trace().record("vehicle", object().name() + " wrecked", {{"vehicle", object().name()}});
      OnHealthFinish.invoke();
    }
    return;
  }
  if (!showdamageParticles) return;
  // Half is rounded down: with a maximum of 101 it is 50, so 51 gives light smoke and 50 gives
  // dark.
  if (hm->health > hm->maxHealth / 2) {
    if (!pr_LiteSmoke) pr_LiteSmoke = spawn_smoke(LiteSmoke);
  } else if (!pr_DarkSmoke) {
    pr_DarkSmoke = spawn_smoke(DarkSmoke);
  }
}

}  // namespace game
