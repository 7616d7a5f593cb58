#pragma once
// Requests to the run's ad manager by placement number (2 level loading, 3 pause, 4 level
// complete, 5 level failed, 6 rewarded video, 7 exit). Without an ad manager nothing happens.

namespace bt {
class World;
}

namespace game::ads {

inline constexpr int kLevelLoading = 2;
inline constexpr int kPause = 3;
inline constexpr int kLevelComplete = 4;
inline constexpr int kLevelFailed = 5;
inline constexpr int kRewardedVideo = 6;
inline constexpr int kExit = 7;

void show_interstitial(bt::World& world, int placement);
// True when a video is playing; the reward follows through the ad manager.
bool show_rewarded_video(bt::World& world, int placement);

}  // namespace game::ads
