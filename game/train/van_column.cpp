/*
 * Releases the waiting vans on a repeating timer and removes a van that reaches the end trigger.
 * The two components share no state: the remover knows a van by its object's name alone.
 */
#include "game/train/van_column.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace game {

BT_REGISTER_COMPONENT(CarReleaseManager)
void CarReleaseManager::reflect(bt::ClassBuilder<CarReleaseManager>& c) {
  c.field("CarReleaseRate", &CarReleaseManager::CarReleaseRate)
      .field("Van", &CarReleaseManager::Van)
      .method("CArLaojaldi", &CarReleaseManager::CArLaojaldi);
}

void CarReleaseManager::start() {
  instantiadedNo = 0;
  // The first van leaves after one full period, not at once.
  invoke_repeating("CArLaojaldi", CarReleaseRate, CarReleaseRate);
}

void CarReleaseManager::CArLaojaldi() {
  // The timer keeps firing after the last van; this turns the later calls into no-ops.
  if (instantiadedNo > kLastReleased) return;
  if (instantiadedNo < static_cast<int>(Van.size()) && Van[instantiadedNo]) {
    Van[instantiadedNo]->set_active(true);
    world().trace().record("vehicle", Van[instantiadedNo]->name() + " released", {{"van", instantiadedNo}});
  }
  // Counts up even when the slot is empty or past the list, so a gap costs one period and does not
  // hold up the vans behind it.
  ++instantiadedNo;
}

BT_REGISTER_COMPONENT(DestroyObjectCollision)
void DestroyObjectCollision::reflect(bt::ClassBuilder<DestroyObjectCollision>&) {}

void DestroyObjectCollision::on_trigger_enter(bt::Collider& other) {
  if (other.object().name() != kVanName) return;
  // Trigger hooks reach disabled components: the switched-off collider is the once-only mark.
  auto* own = get_component<bt::Collider>();
  if (own && !own->enabled()) return;
  world().destroy(other.object());
  if (own) own->set_enabled(false);
}

}  // namespace game
