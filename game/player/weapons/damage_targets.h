#pragma once
// What the weapons share about their targets: tag lists, and damage to a vehicle's body.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace bt {
class SceneObject;
}

namespace game {

inline bool tag_listed(const std::vector<std::string>& tags, std::string_view tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// The vehicle's GetHitOnCarBody(damage) on `target`; false when it has no vehicle health.
bool hit_car_body(bt::SceneObject& target, int damage);

}  // namespace game
