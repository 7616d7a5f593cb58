// The ad manager against the ad-network stand-ins: the per-placement rotation, the one fall-back,
// the failure latch in scaled time, the consent extra and the reward path.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/services/ad_networks.h"
#include "engine/services/analytics.h"
#include "engine/services/memory_store.h"
#include "game/front_end/main_menu_controller.h"
#include "game/services/ads_manager.h"

namespace game {
namespace {

using bt::AdFill;
using bt::AdKind;
using bt::AdNetwork;

bt::AdFillRule rule(AdFill fill) {
  bt::AdFillRule r;
  r.fill = fill;
  return r;
}

// A world with the three networks and one manager whose placement 3 rotates through `rotation`
// and falls back on `fall_back`. `empty` networks never fill their interstitials and videos.
struct AdsWorld {
  // Places the fill rules in the model before the networks are installed, so a network named in
  // `empty` has nothing to show from the start. The list gets eight placements, positions 0 to 7,
  // which is why the tests can use 9 and 12 as placements that do not exist.
  AdsWorld(std::vector<InterstitialAdNetwork> rotation, InterstitialAdNetwork fall_back,
           std::initializer_list<AdNetwork> empty = {}) {
    world.set_store(&store);
    bt::AdFillModel model;
    for (AdNetwork n : empty) {
      model.set_rule(n, AdKind::Interstitial, rule(AdFill::Never));
      model.set_rule(n, AdKind::RewardedVideo, rule(AdFill::Never));
    }
    networks = &bt::AdNetworks::install(world, model);
    auto& o = world.create_object("AdsManager");
    ads = &o.add_component<AdsManager>();
    ads->adPlaceholdersList.resize(8);
    ads->adPlaceholdersList[3].interstitialAds = std::move(rotation);
    ads->adPlaceholdersList[3].interstitialFailAd = fall_back;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.run_frame(1.0f / 60);
  }
  // What the manager asked of which network, in order: "AdMob", "ironSource (fall-back)", ...
  std::vector<std::string> asked() {
    // Keeps the text from the mark to the end of the entry: "placement 6: rewarded video asked of
    // ironSource" yields "ironSource", and a fall-back keeps its suffix. Entries without the mark
    // are left out.
    std::vector<std::string> out;
    const std::string mark = "asked of ";
    for (const auto* e : world.trace().of_kind("ad"))
      if (auto at = e->text.find(mark); at != std::string::npos) out.push_back(e->text.substr(at + mark.size()));
    return out;
  }
  int shown(const std::string& what) { return world.trace().count("ad", what); }

  // The world is given this store's address, so the store is declared first: members are destroyed
  // in reverse order, and the world goes before what it points to.
  bt::MemoryStore store;
  bt::World world;
  bt::AdNetworks* networks = nullptr;
  AdsManager* ads = nullptr;
};

// With two entries, three calls move the index from 0 to 1, back to 0 and to 1 again. A fall-back
// of None is still recorded as asked, which is how the two misses show in the list; the third call
// finds an AdMob ad and adds no such entry.
TEST(AdRotation, AdvancesOnEveryCallWhateverEachAchieved) {
  AdsWorld w({InterstitialAdNetwork::Admob, InterstitialAdNetwork::Ironsource}, InterstitialAdNetwork::None);
  for (int i = 0; i < 3; ++i) {
    w.ads->ShowInterstitial(3);
    // 40 frames are 0.67 s. Within 0.5 s the second miss would find the latch set and end without
    // its fall-back entry.
    w.frames(40);  // past the latch
  }
  EXPECT_EQ(w.asked(), (std::vector<std::string>{"AdMob", "None (fall-back)", "ironSource", "None (fall-back)", "AdMob"}))
      << "the first AdMob and ironSource calls of a run find nothing loaded";
  EXPECT_EQ(w.ads->adPlaceholdersList[3].interstitialAdCallIndex, 1);
}

TEST(AdRotation, AnIndexOutsideTheListShowsNothingAndStartsAgainAtZero) {
  AdsWorld w({InterstitialAdNetwork::EngineAds}, InterstitialAdNetwork::None);
  // The list has one entry, so 5 points past its end: the call gives up without asking a network
  // and resets the index.
  w.ads->adPlaceholdersList[3].interstitialAdCallIndex = 5;
  w.ads->ShowInterstitial(3);
  EXPECT_TRUE(w.asked().empty());
  EXPECT_EQ(w.ads->adPlaceholdersList[3].interstitialAdCallIndex, 0);
  w.ads->ShowInterstitial(9);  // no such placement
  EXPECT_FALSE(w.ads->ShowRewardedVideo(12));
}

TEST(AdFallBack, AReadyFallBackShowsWithinTheSameCallAndClearsTheLatch) {
  AdsWorld w({InterstitialAdNetwork::Ironsource}, InterstitialAdNetwork::EngineAds);
  // Initialised directly and not through the manager, so that the engine ads are ready when
  // ironSource is asked and misses.
  w.networks->engine_ads().initialize("1", false);
  w.frames(2);
  ASSERT_TRUE(w.networks->engine_ads().is_ready());
  w.ads->ShowInterstitial(3);
  EXPECT_EQ(w.shown("engine ads placement \"video\" shown"), 1);
  // No frame has run since the miss, so the successful fall-back cleared the latch, not the
  // passing of its half second.
  EXPECT_FALSE(w.ads->adfail);
}

// Within the first call the engine ads' miss sets the latch and allows the fall-back; ironSource's
// miss then finds the latch set and ends the call.
TEST(AdFallBack, IsTriedOnceAndTheLatchHoldsHalfASecondOfGameTime) {
  AdsWorld w({InterstitialAdNetwork::EngineAds}, InterstitialAdNetwork::Ironsource,
             {AdNetwork::EngineAds, AdNetwork::IronSource});
  w.ads->ShowInterstitial(3);
  EXPECT_EQ(w.asked(), (std::vector<std::string>{"engine ads", "ironSource (fall-back)"}));
  EXPECT_TRUE(w.ads->adfail);
  w.frames(20);  // 0.33 s
  w.ads->ShowInterstitial(3);
  EXPECT_EQ(w.asked().size(), 3u) << "latched: no fall-back";
  w.world.time().time_scale = 0;
  // Two seconds' worth of frames, but at scale 0 they add no game time.
  w.frames(120);
  EXPECT_TRUE(w.ads->adfail) << "the latch waits for game time";
  w.world.time().time_scale = 1;
  // 20 and 12 frames make 0.53 s of game time since the first miss. The miss at 0.33 s must not
  // start the half second anew, or the latch would hold until 0.83 s.
  w.frames(12);
  EXPECT_FALSE(w.ads->adfail);
  w.ads->ShowInterstitial(3);
  EXPECT_EQ(w.asked().back(), "ironSource (fall-back)") << "after 0.5 s the fall-back is tried again";
}

TEST(AdFallBack, TwoRequestsInOneFrameUseTwoRotationEntries) {
  AdsWorld w({InterstitialAdNetwork::EngineAds, InterstitialAdNetwork::Admob}, InterstitialAdNetwork::Ironsource,
             {AdNetwork::EngineAds, AdNetwork::IronSource});
  // Stopped time keeps the latch from running out. The first call takes entry 0 and the fall-back;
  // the second takes entry 1, AdMob, whose miss is latched, so no second fall-back follows.
  w.world.time().time_scale = 0;
  w.ads->ShowInterstitial(3);
  w.ads->ShowInterstitial(3);
  EXPECT_EQ(w.asked(), (std::vector<std::string>{"engine ads", "ironSource (fall-back)", "AdMob"}));
}

// The load request must carry the extra that matches the consent given to Initialize, and
// ironSource must have received the same answer. In AdMob requests npa = 1 asks for
// non-personalised ads.
TEST(AdConsent, AdMobRequestsCarryTheConsentExtra) {
  struct Case {
    bool consent;
    const char* extra;
  } cases[] = {{true, "with extra color_bg = \"9B30FF\""}, {false, "with extra npa = \"1\""}};
  for (const auto& c : cases) {
    AdsWorld w({InterstitialAdNetwork::Admob}, InterstitialAdNetwork::None);
    w.ads->Initialize(c.consent);
    w.ads->ShowInterstitial(3);
    EXPECT_TRUE(w.world.trace().contains("ad", std::string("AdMob interstitial load requested for unit \"\" ") + c.extra))
        << "consent " << c.consent;
    EXPECT_EQ(w.networks->iron_source().consent(), c.consent);
  }
}

// Initialize runs again at later menu starts on the same kept manager. A handler added by each run
// would be called that many times for one watched video, so the count must stay at 1 while the
// consent is replaced.
TEST(AdConsent, RepeatedInitialisationKeepsOneRewardHandlerPerEvent) {
  AdsWorld w({}, InterstitialAdNetwork::None);
  w.ads->Initialize(true);
  w.ads->Initialize(false);
  EXPECT_EQ(w.networks->iron_source().on_rewarded_video_ad_rewarded.handler_count(), 1);
  EXPECT_EQ(w.networks->admob().rewarded_video().on_ad_rewarded.handler_count(), 1);
  EXPECT_FALSE(AdsManager::shared(w.world).userConsent) << "the newest consent counts";
}

TEST(AdManagerLife, TheFirstManagerIsKeptAndALaterCopyRemovesItself) {
  AdsWorld w({}, InterstitialAdNetwork::None);
  EXPECT_EQ(AdsManager::Instance(w.world), w.ads);
  auto& copy = w.world.create_object("AdsManager");
  copy.add_component<AdsManager>();
  w.frames(1);
  EXPECT_EQ(AdsManager::Instance(w.world), w.ads);
  EXPECT_EQ(w.world.find_components<AdsManager>(true).size(), 1u);
}

// A menu controller that counts its rewards.
struct RewardWorld : AdsWorld {
  // Placement 6 asks the engine ads alone and has no fall-back, so the outcome depends on one
  // network. Initialize and two frames come first to give the video time to load.
  RewardWorld() : AdsWorld({}, InterstitialAdNetwork::None) {
    bt::Analytics::install(world).add_memory_sink();
    auto& p = ads->adPlaceholdersList[6];
    p.rewardedAds = {RewardedAdNetwork::EngineAds};
    p.rewardedFailAd = RewardedAdNetwork::None;
    ads->Initialize(true);
    frames(2);
  }
  // Kept out of the constructor so that a test can run the reward path in a world without a menu.
  void with_menu() {
    auto& o = world.create_object("Menu");
    menu = &o.add_component<MainMenuController>();
    menu->LevelsUnlocked = 3;
    menu->allLevels.resize(10);
  }
  MainMenuController* menu = nullptr;
};

TEST(AdReward, AVideoWatchedToTheEndInTheMenuUnlocksALevelAndASkippedOneDoesNot) {
  struct Case {
    bt::RewardedEnding ending;
    int unlocked;
  } cases[] = {{bt::RewardedEnding::Finished, 2}, {bt::RewardedEnding::Skipped, 0}};
  for (const auto& c : cases) {
    RewardWorld w;
    bt::AdFillModel model;
    bt::AdFillRule r;
    r.endings = {c.ending};
    model.set_rule(AdNetwork::EngineAds, AdKind::RewardedVideo, r);
    // Replaced before the video is asked for, so that this case's ending applies. The cases differ
    // in nothing else, which ties the stored 2 to the finished video.
    w.networks->set_fill_model(model);
    w.with_menu();
    EXPECT_TRUE(w.ads->ShowRewardedVideo(6));
    w.frames(3);
    EXPECT_EQ(w.store.get_int("LevelsUnlocked"), c.unlocked);
  }
}

TEST(AdReward, AVideoFinishedOutsideTheMenuGrantsNothing) {
  RewardWorld w;
  EXPECT_TRUE(w.ads->ShowRewardedVideo(6));
  w.frames(3);
  // The default of -1 tells a key that was never written from a stored 0. The true result above
  // says only that a video was shown, not that it earned anything.
  EXPECT_EQ(w.store.get_int("LevelsUnlocked", -1), -1);
  EXPECT_TRUE(w.world.trace().contains("ad", "nothing granted"));
}

// ironSource is the only rotation entry and is empty in both cases, so the result hangs on the
// fall-back: true when the engine ads have a video, false when they have none.
TEST(AdReward, ShowRewardedVideoIsTrueForTheFallBackAndFalseWhenNeitherHasOne) {
  struct Case {
    std::initializer_list<AdNetwork> empty;
    bool shown;
  } cases[] = {{{AdNetwork::IronSource}, true}, {{AdNetwork::IronSource, AdNetwork::EngineAds}, false}};
  for (const auto& c : cases) {
    AdsWorld w({}, InterstitialAdNetwork::None, c.empty);
    auto& p = w.ads->adPlaceholdersList[6];
    p.rewardedAds = {RewardedAdNetwork::Ironsource};
    p.rewardedFailAd = RewardedAdNetwork::EngineAds;
    w.ads->Initialize(false);
    w.frames(2);
    EXPECT_EQ(w.ads->ShowRewardedVideo(6), c.shown);
  }
}

}  // namespace
}  // namespace game
