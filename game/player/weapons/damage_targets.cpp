#include "game/player/weapons/damage_targets.h"

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace game {

namespace {
bool call_on(bt::SceneObject& target, std::string_view cls, std::string_view method, const bt::Value& arg) {
  bt::Component* c = target.get_component(cls);
  if (!c) return false;
  c->call(method, arg);
  return true;
}
}  // namespace

bool hit_car_body(bt::SceneObject& target, int damage) {
  return call_on(target, "CarCustomHealth", "GetHitOnCarBody", damage);
}

bool damage_prop(bt::SceneObject& target) { return call_on(target, "PropHealth", "GetDamage", {}); }

}  // namespace game
