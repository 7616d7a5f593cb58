#pragma once
// The run's one ad manager. It shows interstitials and rewarded videos by placement number,
// choosing the network from the placement's rotation and trying one fall-back network when the
// chosen one has nothing to show; a failure latches for 0.5 s of game time, during which a
// network with nothing does not fall back. It initialises the networks with the player's
// consent and turns a finished rewarded video into the menu's level unlock.
//
// The first manager created is kept across scene loads (world.kept<AdsManager>()); a copy in a
// scene loaded later removes itself. Every request is in the timeline (kind "ad"): which
// network was asked, and why nothing was shown when nothing was.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {
class AdMobInterstitial;
class AdMobBannerView;
class AdNetworks;
enum class ShowResult;
}  // namespace bt

namespace game {

enum class AdScene { Mainmenu = 0, Loading1, Loading2, Pause, Complete, Fail, Rewarded, AppExit, SelectionScene };
// The two enumerations order ironSource and the engine vendor's network differently; the
// numbers are what placements store.
enum class InterstitialAdNetwork { None = 0, Admob = 1, Ironsource = 2, EngineAds = 3, Applovin = 4 };
enum class RewardedAdNetwork { None = 0, Admob = 1, EngineAds = 2, Ironsource = 3, Applovin = 4 };
enum class BannerAdNetwork { None = 0, Admob = 1 };
enum class BigBannerAdNetwork { None = 0, Admob = 1 };

// One placement: its rotations, fall-backs and banner choices. Found by its position in the
// manager's list, not by its label.
struct AdPlaceholder {
  BT_RECORD(AdPlaceholder)
  AdScene adScene = AdScene::Mainmenu;
  std::vector<InterstitialAdNetwork> interstitialAds;
  InterstitialAdNetwork interstitialFailAd = InterstitialAdNetwork::None;
  int interstitialAdCallIndex = 0;
  std::vector<RewardedAdNetwork> rewardedAds;
  RewardedAdNetwork rewardedFailAd = RewardedAdNetwork::None;
  int rewardedAdCallIndex = 0;
  BannerAdNetwork bannerAd = BannerAdNetwork::None;
  BigBannerAdNetwork bigBannerAd = BigBannerAdNetwork::None;
};

class AdsManager : public bt::Component {
  BT_COMPONENT(AdsManager, bt::Component)
 public:
  // Class-wide values: one copy per run, kept across scene loads.
  struct Shared {
    bool userConsent = false;
    std::shared_ptr<bt::AdMobInterstitial> interstitial;
    std::shared_ptr<bt::AdMobBannerView> admobBanner;
    std::shared_ptr<bt::AdMobBannerView> admobBigBanner;
  };
  static Shared& shared(bt::World& world);
  // The live manager, or null before one was created.
  static AdsManager* Instance(bt::World& world);

  bool adfail = false;
  std::vector<AdPlaceholder> adPlaceholdersList;
  std::string AdmobInterstitialId;
  std::string AdmobBannerId;
  std::string AdmobBigBannerId;
  std::string AdmobRewardedVideoId;
  std::string EngineAdsId;
  std::string IronSourceappKey;
  std::string IronSourceUserId = "demo-user";  // the fixed demo user id ironSource is given

  void Initialize(bool usercon);
  void ShowInterstitial(int sceneIndex);
  bool ShowRewardedVideo(int sceneIndex);
  void RewardedAdCompletedCallback();
  void ShowBanner(int sceneIndex);
  void HideBanner();
  void ShowBigBanner(int sceneIndex);
  void HideBigBanner();
  void RequestBanner();
  void RequestBigBanner();
  void LoadInterstitialButtonClicked();
  void ShowInterstitialButtonClicked();
  void ShowApplovinAd(int sceneIndex);
  void onAppLovinEventReceived(std::string event);
  void AdCallbackhanler(bt::ShowResult result);

  bt::Routine LoadIronSouce(int tme);
  bt::Routine waitToCallFail();

  void awake() override;

 private:
  bt::AdNetworks* networks() const;
  AdPlaceholder* placement(int sceneIndex);
  void CallInterstitialAd(int sceneIndex, bool isFailCall);
  void InterstitialCallByEnumIndex(InterstitialAdNetwork adIndex, int sceneIndex);
  bool CallRewardedAd(int sceneIndex, bool isFailCall);
  bool RewardedCallByEnumIndex(RewardedAdNetwork adIndex, int sceneIndex);
  void ShowAdmobInterstitial(int sceneIndex);
  void ShowIronsourceInterstitial(int sceneIndex);
  void ShowEngineAd(int sceneIndex);
  bool ShowRewardedAdmob(int sceneIndex);
  bool ShowAdRewardedEngine(int sceneIndex);
  bool ShowRewardedAdIronsource(int sceneIndex);
  void RequestInterstitial();
  void RequestRewardBasedVideo();
  void InitializeEngineAd();
  void IronSourceInit();
  void IronsourceRewardedEventsRegister();
  void RewardedEvents();
  void LoadIronsourceInterstitial();
  // The first miss latches; a miss while latched ends the call. True when the caller should
  // fall back.
  bool latch_miss(int sceneIndex, const char* network, const char* kind);
  void record(const std::string& text) const;
};

}  // namespace game
