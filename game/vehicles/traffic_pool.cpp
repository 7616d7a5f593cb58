/*
 * Fills a pool with inactive copies of its templates in start() and hands them out by activity: a
 * copy is free while it is not active in the hierarchy, so launching means placing it and
 * switching it on, and switching it off gives it back. Shoot() and InitialTracks() both draw
 * through GetPooledObject(), and find nothing until start() has run.
 */
#include "game/vehicles/traffic_pool.h"

#include <string>

#include "engine/core/load_context.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/render/render_settings.h"
#include "game/common/pool_size.h"

namespace game {

BT_REGISTER_COMPONENT(TrafficPool)
void TrafficPool::reflect(bt::ClassBuilder<TrafficPool>& c) {
  c.field("pooledObjects", &TrafficPool::pooledObjects)
      .field("objectsToPool", &TrafficPool::objectsToPool)
      .field("amountToPool", &TrafficPool::amountToPool)
      .field("poolStartPos", &TrafficPool::poolStartPos)
      .field("temp", &TrafficPool::temp)
      .method("InitialTracks", &TrafficPool::InitialTracks)
      .check(&TrafficPool::check_content);
}

TrafficPool::Shared& TrafficPool::shared(bt::World& world) { return world.state<Shared>(); }

// A pool that wakes later in the same World replaces the earlier one here.
void TrafficPool::awake() { shared(world()).SharedInstance = this; }

void TrafficPool::start() {
  pooledObjects.clear();
  // A pool with no templates has nothing to copy; the lane stays empty.
  if (objectsToPool.empty()) return;
  for (int i = 0; i < amountToPool; ++i) {
    // temp is a reflected field and may arrive with any value; one outside the templates starts
    // again at the first. With two templates and five copies the indices run 0, 1, 0, 1, 0.
    if (temp < 0 || temp >= static_cast<int>(objectsToPool.size())) temp = 0;
    bt::SceneObject* copy = world().instantiate(objectsToPool[temp], transform().position(), transform().rotation());
    temp = (temp + 1) % static_cast<int>(objectsToPool.size());
    // temp has already moved on, so a template that yields nothing costs one copy and the next
    // turn tries the following template.
    if (!copy) continue;
    copy->set_parent(&object());
    copy->set_active(false);
    pooledObjects.emplace_back(copy);
  }
}

void TrafficPool::check_content(bt::LoadContext& ctx) const {
  auto fields = ctx.at("fields");
  {
    // The inner scope ends this path entry before the templates are checked, so each error names
    // its own field.
    auto at = ctx.at("amountToPool");
    check_pool_size(ctx, amountToPool);
  }
  if (amountToPool <= 0 || !objectsToPool.empty()) return;
  auto at = ctx.at("objectsToPool");
  ctx.error("a pool of " + std::to_string(amountToPool) + " copies needs at least one template");
}

bt::SceneObject* TrafficPool::GetPooledObject() {
  for (const bt::Ref<bt::SceneObject>& o : pooledObjects)
    if (o && !o->active_in_hierarchy()) return o.get();
  return nullptr;
}

std::string TrafficPool::copy_name(const bt::SceneObject& copy) const {
  std::size_t number = 0;
  for (std::size_t i = 0; i < pooledObjects.size(); ++i)
    if (pooledObjects[i].get() == &copy) number = i + 1;
  return copy.name() + " " + std::to_string(number) + " of " + std::to_string(pooledObjects.size());
}

void TrafficPool::Shoot(float moveDelta, float lanePosition) {
  bt::SceneObject* copy = GetPooledObject();
  if (!copy) {
    world().trace().record("pool", object().name() + " has no free copy: a gap in the lane", {{"pool", object().name()}});
    return;
  }
  // Without a start point the copy keeps the height it had.
  const float height = poolStartPos ? poolStartPos->transform().position().y : copy->transform().local_position().y;
  // The start point's world height serves as a local one: 1.25 there puts a copy under a lane at y
  // 2 at 3.25 in the world. Placing comes before switching on, so the copy is not active at its
  // old spot.
  copy->transform().set_local_position({lanePosition, height, moveDelta});
  copy->set_active(true);
  world().trace().record("pool", object().name() + " re-launches " + copy_name(*copy) + ", " + bt::format_number(moveDelta) + " into the lane",
                         {{"pool", object().name()}, {"copy", copy_name(*copy)}, {"lane", lanePosition}, {"overshoot", moveDelta}});
}

void TrafficPool::InitialTracks() {
  for (float offset : kInitialOffsets) {
    bt::SceneObject* copy = GetPooledObject();
    if (!copy) continue;
    // The shift is added to where the copy stands, which is the place start() made it if it has
    // not moved since. Activating it next makes the following GetPooledObject() return another
    // copy.
    copy->transform().translate({offset, 0, 0}, bt::Space::World);
    copy->set_active(true);
    world().trace().record("pool", object().name() + " lays " + copy_name(*copy) + " at " + bt::format_number(offset) + " along x",
                           {{"pool", object().name()}, {"copy", copy_name(*copy)}, {"offset", offset}});
  }
}

}  // namespace game
