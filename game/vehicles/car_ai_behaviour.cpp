/*
 * Keeps a count and a list of the colliders that make the car wait. An arrival adds to both and
 * pauses the route. Departures come from the exit hook or from the sweep in fixed_update; both
 * take the collider off the list and call left, which lowers the count and resumes the route at
 * zero.
 */
#include "game/vehicles/car_ai_behaviour.h"

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/train/ho_move.h"

namespace game {

BT_REGISTER_COMPONENT(CarAIBehaviour)
void CarAIBehaviour::reflect(bt::ClassBuilder<CarAIBehaviour>& c) {
  c.field("playersEnemisAndPedds", &CarAIBehaviour::playersEnemisAndPedds).field("homove", &CarAIBehaviour::homove);
}

void CarAIBehaviour::start() {
  // The trigger sits on a child of the car, so the mover is looked up on the parent; with no
  // parent, the field keeps the value it had.
  if (bt::SceneObject* parent = object().parent()) homove = parent->get_component<hoMove>();
}

std::string CarAIBehaviour::car_name() const {
  return object().parent() ? object().parent()->name() : object().name();
}

bool CarAIBehaviour::stops_for(const bt::SceneObject& other) {
  return other.compare_tag("Player") || other.compare_tag("Pedestrian") || other.compare_tag("Enemy");
}

void CarAIBehaviour::on_trigger_enter(bt::Collider& other) {
  if (!stops_for(other.object())) return;
  if (homove) homove->Pause();
  // Tested before the count goes up, so the first arrival alone is traced as the start of the
  // wait.
  if (playersEnemisAndPedds == 0)
    world().trace().record("traffic", car_name() + " waits for " + other.object().name(),
                           {{"car", car_name()}, {"for", other.object().name()}});
  ++playersEnemisAndPedds;
  inside_.emplace_back(&other);
  if (auto* horn = get_component<bt::AudioSource>()) horn->set_enabled(true);
}

void CarAIBehaviour::on_trigger_exit(bt::Collider& other) {
  if (!stops_for(other.object())) return;
  // Compares colliders, not objects, and removes one entry at most.
  for (auto it = inside_.begin(); it != inside_.end(); ++it)
    if (it->get() == &other) {
      inside_.erase(it);
      break;
    }
  left();
}

void CarAIBehaviour::fixed_update() {
  for (std::size_t i = 0; i < inside_.size();) {
    bt::Collider* c = inside_[i].get();
    if (c && c->is_active_and_enabled()) {
      ++i;
      continue;
    }
    // The index stays put after an erase, because the next entry moves into this place; stepping
    // on would skip it.
    inside_.erase(inside_.begin() + static_cast<std::ptrdiff_t>(i));
    left();
  }
}

void CarAIBehaviour::left() {
  --playersEnemisAndPedds;
  if (playersEnemisAndPedds == 0) {
    if (homove) homove->Resume();
    world().trace().record("traffic", car_name() + " drives on", {{"car", car_name()}});
  }
  if (auto* horn = get_component<bt::AudioSource>()) horn->set_enabled(false);
}

}  // namespace game
