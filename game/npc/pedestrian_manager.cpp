/*
 * Keeps a pool of inactive pedestrians and hands them out one at a time. start() fills
 * pooledObjects with randomly picked templates parked under the manager; Shoot then takes a random
 * free one from GetPooledObject, sets it up and activates it as the last step. No list of
 * pedestrians in use is kept: one that is active or dead is passed over, so a living one becomes
 * available again as soon as it is deactivated.
 */
#include "game/npc/pedestrian_manager.h"

#include "engine/core/load_context.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/common/pool_size.h"
#include "game/npc/enemy_ai_alternate.h"
#include "game/npc/pedestrian_behaviour.h"

namespace game {

BT_REGISTER_COMPONENT(PedestrianManager)
void PedestrianManager::reflect(bt::ClassBuilder<PedestrianManager>& c) {
  c.field("pedsToPool", &PedestrianManager::pedsToPool)
      .field("noOfPeds", &PedestrianManager::noOfPeds)
      .field("pooledObjects", &PedestrianManager::pooledObjects)
      .method("GetPooledObject", &PedestrianManager::GetPooledObject)
      .method("Shoot", &PedestrianManager::Shoot)
      .method("AddExtraPed", &PedestrianManager::AddExtraPed)
      .check(&PedestrianManager::check_content);
}

void PedestrianManager::check_content(bt::LoadContext& ctx) const {
  auto fields = ctx.at("fields");
  auto at = ctx.at("noOfPeds");
  check_pool_size(ctx, noOfPeds);
}

bool pedestrian_is_dead(const bt::SceneObject& character) {
  const EnemyAI_Alternate* brain = character.get_component<EnemyAI_Alternate>();
  return brain && brain->isDead;
}

void PedestrianManager::start() {
  if (pedsToPool.empty()) return;
  const int count = static_cast<int>(pedsToPool.size());
  // Every slot draws on its own, so with 3 templates and noOfPeds 5 a template can appear several
  // times or not at all.
  for (int i = 0; i < noOfPeds; ++i) {
    const bt::TemplateRef& pick = pedsToPool[static_cast<std::size_t>(world().random().range(0, count))];
    bt::SceneObject* ped = world().instantiate(pick, transform().position(), transform().rotation());
    // A failed instantiation is skipped without a retry, which leaves the pool smaller than
    // noOfPeds.
    if (!ped) continue;
    ped->set_active(false);
    ped->set_parent(&object());
    pooledObjects.emplace_back(ped);
  }
}

bt::SceneObject* PedestrianManager::GetPooledObject() {
  std::vector<bt::SceneObject*> free;
  for (const bt::Ref<bt::SceneObject>& p : pooledObjects)
    if (bt::SceneObject* ped = p.get(); ped && !ped->active_in_hierarchy() && !pedestrian_is_dead(*ped))
      free.push_back(ped);
  if (free.empty()) return nullptr;
  return free[static_cast<std::size_t>(world().random().range(0, static_cast<int>(free.size())))];
}

void PedestrianManager::Shoot(bt::SceneObject* node) {
  bt::SceneObject* ped = GetPooledObject();
  if (!ped) return;
  // With a null node the pedestrian keeps its present position and gets a null ParentNode, but it
  // is still activated.
  if (node) ped->transform().set_position(node->transform().position());
  auto* walker = ped->get_component<PedestrianBehaviour>();
  if (walker) {
    walker->ParentNode = node;
    walker->Select_Target_Node();
  }
  // The agent the walker already refers to comes first; the lookup on the object covers a
  // pedestrian without a walker or with an unset nma.
  bt::NavMeshAgent* agent = walker && walker->nma ? walker->nma.get() : ped->get_component<bt::NavMeshAgent>();
  if (agent) {
    agent->speed = kPlacedSpeed;
    agent->stopping_distance = kPlacedStoppingDistance;
  }
  ped->set_active(true);
}

}  // namespace game
