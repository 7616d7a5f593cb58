#include "game/services/ads.h"

#include "engine/core/world.h"

namespace game::ads {

void show_interstitial(bt::World& world, int placement) {
  // The ad manager lives for the whole run on a persistent object; it answers by name.
  if (bt::Component* manager = world.find_component("AdsManager", true)) manager->call("ShowInterstitial", placement);
}

}  // namespace game::ads
