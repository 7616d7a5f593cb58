/*
 * Forwards ad requests to the world's AdsManager; without one, an interstitial request is dropped
 * and a video request answers false.
 */
#include "game/services/ads.h"

#include "engine/core/world.h"
#include "game/services/ads_manager.h"

namespace game::ads {

void show_interstitial(bt::World& world, int placement) {
  if (AdsManager* manager = AdsManager::Instance(world)) manager->ShowInterstitial(placement);
}

bool show_rewarded_video(bt::World& world, int placement) {
  AdsManager* manager = AdsManager::Instance(world);
  return manager && manager->ShowRewardedVideo(placement);
}

}  // namespace game::ads
