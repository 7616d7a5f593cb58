/*
 * Picks an ad network for a numbered placement and shows its interstitial, rewarded video or
 * banner. For the first two, a Show call asks the network at the placement's rotation index, then
 * moves the index on. A network with nothing ready goes through latch_miss, which allows one
 * fall-back and stops at a second miss. Interstitials and videos share the adfail latch, while
 * consent, the AdMob interstitial and the banner views sit in the world's Shared state. Initialize
 * should come first: it stores the consent and subscribes the handlers that pass a reward to the
 * main menu.
 */
#include "game/services/ads_manager.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/services/ad_networks.h"
#include "game/front_end/main_menu_controller.h"

// These numbers line up with the placement numbers callers pass, but placement() goes by position
// in adPlaceholdersList and does not read adScene. The list therefore has to follow this order:
// the entry for Pause belongs at position 3.
BT_ENUM_NAMES(game::AdScene, {"Mainmenu", 0}, {"Loading1", 1}, {"Loading2", 2}, {"Pause", 3}, {"Complete", 4},
              {"Fail", 5}, {"Rewarded", 6}, {"AppExit", 7}, {"SelectionScene", 8})
BT_ENUM_NAMES(game::InterstitialAdNetwork, {"None", 0}, {"Admob", 1}, {"Ironsource", 2}, {"EngineAds", 3},
              {"Applovin", 4})
BT_ENUM_NAMES(game::RewardedAdNetwork, {"None", 0}, {"Admob", 1}, {"EngineAds", 2}, {"Ironsource", 3},
              {"Applovin", 4})
BT_ENUM_NAMES(game::BannerAdNetwork, {"None", 0}, {"Admob", 1})
BT_ENUM_NAMES(game::BigBannerAdNetwork, {"None", 0}, {"Admob", 1})

namespace game {

BT_REGISTER_RECORD(AdPlaceholder)
void AdPlaceholder::reflect(bt::RecordBuilder<AdPlaceholder>& r) {
  // The two call indices are registered too, so a rotation can start from an editor value; that is
  // why holds and advance check their range.
  r.field("adScene", &AdPlaceholder::adScene)
      .field("interstitialAds", &AdPlaceholder::interstitialAds)
      .field("interstitialFailAd", &AdPlaceholder::interstitialFailAd)
      .field("interstitialAdCallIndex", &AdPlaceholder::interstitialAdCallIndex)
      .field("rewardedAds", &AdPlaceholder::rewardedAds)
      .field("rewardedFailAd", &AdPlaceholder::rewardedFailAd)
      .field("rewardedAdCallIndex", &AdPlaceholder::rewardedAdCallIndex)
      .field("bannerAd", &AdPlaceholder::bannerAd)
      .field("bigBannerAd", &AdPlaceholder::bigBannerAd);
}

BT_REGISTER_COMPONENT(AdsManager)
void AdsManager::reflect(bt::ClassBuilder<AdsManager>& c) {
  // The two routines are started by the names given here, "LoadIronSouce" and "waitToCallFail", so
  // a rename has to change both places.
  c.field("adPlaceholdersList", &AdsManager::adPlaceholdersList)
      .field("AdmobInterstitialId", &AdsManager::AdmobInterstitialId)
      .field("AdmobBannerId", &AdsManager::AdmobBannerId)
      .field("AdmobBigBannerId", &AdsManager::AdmobBigBannerId)
      .field("AdmobRewardedVideoId", &AdsManager::AdmobRewardedVideoId)
      .field("EngineAdsId", &AdsManager::EngineAdsId)
      .field("IronSourceappKey", &AdsManager::IronSourceappKey)
      .field("IronSourceUserId", &AdsManager::IronSourceUserId)
      .method("Initialize", &AdsManager::Initialize)
      .method("ShowInterstitial", &AdsManager::ShowInterstitial)
      .method("ShowRewardedVideo", &AdsManager::ShowRewardedVideo)
      .method("RewardedAdCompletedCallback", &AdsManager::RewardedAdCompletedCallback)
      .method("ShowBanner", &AdsManager::ShowBanner)
      .method("HideBanner", &AdsManager::HideBanner)
      .method("ShowBigBanner", &AdsManager::ShowBigBanner)
      .method("HideBigBanner", &AdsManager::HideBigBanner)
      .method("RequestBanner", &AdsManager::RequestBanner)
      .method("RequestBigBanner", &AdsManager::RequestBigBanner)
      .method("LoadInterstitialButtonClicked", &AdsManager::LoadInterstitialButtonClicked)
      .method("ShowInterstitialButtonClicked", &AdsManager::ShowInterstitialButtonClicked)
      .method("ShowApplovinAd", &AdsManager::ShowApplovinAd)
      .method("onAppLovinEventReceived", &AdsManager::onAppLovinEventReceived)
      .method("LoadIronSouce", &AdsManager::LoadIronSouce)
      .method("waitToCallFail", &AdsManager::waitToCallFail);
}

namespace {

// The switch has no default case, so a compiler that checks enum switches can point out a network
// left out. The last return covers a number outside the enum.
const char* name_of(InterstitialAdNetwork n) {
  switch (n) {
    case InterstitialAdNetwork::None: return "None";
    case InterstitialAdNetwork::Admob: return "AdMob";
    case InterstitialAdNetwork::Ironsource: return "ironSource";
    case InterstitialAdNetwork::EngineAds: return "engine ads";
    case InterstitialAdNetwork::Applovin: return "AppLovin";
  }
  return "?";
}

// This enum numbers the networks in another order than the interstitial one: EngineAds is 2 here
// and 3 there. A cast from one to the other would name the wrong network.
const char* name_of(RewardedAdNetwork n) {
  switch (n) {
    case RewardedAdNetwork::None: return "None";
    case RewardedAdNetwork::Admob: return "AdMob";
    case RewardedAdNetwork::EngineAds: return "engine ads";
    case RewardedAdNetwork::Ironsource: return "ironSource";
    case RewardedAdNetwork::Applovin: return "AppLovin";
  }
  return "?";
}

// The consent extra every AdMob interstitial and banner request carries.
bt::AdRequest consent_request(bool consent) {
  // For AdMob, "npa" set to "1" asks for non-personalised ads, so that extra must stay on the
  // branch without consent.
  return consent ? bt::AdRequest::build("color_bg", "9B30FF") : bt::AdRequest::build("npa", "1");
}

// The rotation's next position: wraps at the end, and an editor value outside the list starts
// again at 0 rather than staying outside for good.
int advance(int index, std::size_t size) { return index + 1 >= static_cast<int>(size) || index < 0 ? 0 : index + 1; }

// Bounds test made before a rotation index is used. With two networks 0 and 1 pass while -1 and 2
// fail; an empty list fails every index.
template <class List>
bool holds(const List& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size());
}

}  // namespace

// Kept with the world rather than in the component, so the consent, the interstitial and the
// banner views do not depend on which manager object asks.
AdsManager::Shared& AdsManager::shared(bt::World& world) { return world.state<Shared>(); }
AdsManager* AdsManager::Instance(bt::World& world) { return world.kept<AdsManager>(); }

void AdsManager::awake() {
  if (!world().keep_across_loads(*this)) {
    world().destroy(object());  // a copy from a scene loaded again
  }
}

// Null when the world has no ad system. Callers test for it: a show request then counts as a miss,
// and the other calls do nothing.
bt::AdNetworks* AdsManager::networks() const { return world().system<bt::AdNetworks>(); }

void AdsManager::record(const std::string& text) const { world().trace().record("ad", text); }

// Returns a pointer into the list, so it must not be held across a change to that list. With nine
// entries 0 to 8 are valid; other numbers give null, which callers have to handle.
AdPlaceholder* AdsManager::placement(int sceneIndex) {
  if (sceneIndex < 0 || sceneIndex >= static_cast<int>(adPlaceholdersList.size())) return nullptr;
  return &adPlaceholdersList[sceneIndex];
}

// ---- Initialisation ---------------------------------------------------------------------

void AdsManager::Initialize(bool usercon) {
  // Stored before the set-up calls because IronSourceInit reads it; later AdMob interstitial and
  // banner requests read the same value.
  shared(world()).userConsent = usercon;
  record(std::string("networks initialised ") + (usercon ? "with consent" : "without consent"));
  InitializeEngineAd();
  IronSourceInit();
  IronsourceRewardedEventsRegister();
  RewardedEvents();
  start_routine("LoadIronSouce", 5);
}

// Does nothing once the network reports itself initialised, so the show methods can call it again
// after a miss.
void AdsManager::InitializeEngineAd() {
  if (auto* n = networks())
    if (!n->engine_ads().is_initialized()) n->engine_ads().initialize(EngineAdsId, false);
}

// Consent and user id are handed over before init, so that they are in place when the network
// starts. It also runs again after an interstitial is shown and before a fall-back is tried.
void AdsManager::IronSourceInit() {
  auto* n = networks();
  if (!n) return;
  n->iron_source().set_consent(shared(world()).userConsent);
  n->iron_source().set_user_id(IronSourceUserId);
  n->iron_source().init(IronSourceappKey);
}

void AdsManager::IronsourceRewardedEventsRegister() {
  auto* n = networks();
  if (!n) return;
  auto& is = n->iron_source();
  // Only the reward acts; the others are subscribed as the SDK expects and do nothing.
  is.on_rewarded_video_ad_opened.subscribe(*this, "RewardedVideoAdOpenedEvent", [] {});
  is.on_rewarded_video_ad_closed.subscribe(*this, "RewardedVideoAdClosedEvent", [] {});
  is.on_rewarded_video_availability_changed.subscribe(*this, "RewardedVideoAvailabilityChangedEvent",
                                                      [](const bool&) {});
  is.on_rewarded_video_ad_started.subscribe(*this, "RewardedVideoAdStartedEvent", [] {});
  is.on_rewarded_video_ad_ended.subscribe(*this, "RewardedVideoAdEndedEvent", [] {});
  // The placement that comes with the reward is ignored: what is granted does not depend on it.
  is.on_rewarded_video_ad_rewarded.subscribe(*this, "RewardedVideoAdRewardedEvent",
                                             [this](const bt::IronSourcePlacement&) { RewardedAdCompletedCallback(); });
  is.on_rewarded_video_ad_show_failed.subscribe(*this, "RewardedVideoAdShowFailedEvent",
                                                [](const bt::IronSourceError&) {});
}

// The AdMob rewarded-video handlers: subscribed once per manager (a repeated initialisation
// adds nothing); only the reward acts.
void AdsManager::RewardedEvents() {
  auto* n = networks();
  if (!n) return;
  auto& v = n->admob().rewarded_video();
  v.on_ad_loaded.subscribe(*this, "HandleRewardBasedVideoLoaded", [] {});
  v.on_ad_failed_to_load.subscribe(*this, "HandleRewardBasedVideoFailedToLoad", [](const std::string&) {});
  v.on_ad_opening.subscribe(*this, "HandleRewardBasedVideoOpened", [] {});
  v.on_ad_started.subscribe(*this, "HandleRewardBasedVideoStarted", [] {});
  v.on_ad_closed.subscribe(*this, "HandleRewardBasedVideoClosed", [] {});
  v.on_ad_rewarded.subscribe(*this, "HandleRewardBasedVideoRewarded",
                             [this](const bt::AdReward&) { RewardedAdCompletedCallback(); });
  v.on_ad_left_application.subscribe(*this, "HandleRewardBasedVideoLeftApplication", [] {});
}

// The argument is the delay in seconds before the load: 5 from Initialize, 3 after an ironSource
// interstitial was shown or first missed.
bt::Routine AdsManager::LoadIronSouce(int tme) {
  co_await bt::wait_real_seconds(tme);
  LoadIronsourceInterstitial();
}

void AdsManager::LoadIronsourceInterstitial() {
  if (auto* n = networks()) n->iron_source().load_interstitial();
}

// Releases the latch half a second after the miss that set it, so a later request gets its own
// fall-back even if this one showed nothing.
bt::Routine AdsManager::waitToCallFail() {
  co_await bt::wait_seconds(0.5);
  adfail = false;
}

// Decides whether a miss may go on to the fall-back. Say AdMob has nothing: the latch is clear, so
// it is set and the answer is true. If the fall-back has nothing either, its miss finds the latch
// set and the answer is false, which ends the chain. Without this, a fall-back that names the same
// network would call itself without end.
bool AdsManager::latch_miss(int sceneIndex, const char* network, const char* kind) {
  std::string what = "placement " + std::to_string(sceneIndex) + ": " + network + " has no " + kind;
  if (adfail) {
    record(what + ", and a failure is latched: nothing shown");
    return false;
  }
  record(what + ", trying the fall-back");
  // Set before returning, because the caller tries the fall-back within the same call and a miss
  // there must already find it.
  adfail = true;
  start_routine("waitToCallFail");
  return true;
}

// ---- Interstitials ----------------------------------------------------------------------

void AdsManager::ShowInterstitial(int sceneIndex) {
  AdPlaceholder* p = placement(sceneIndex);
  if (!p) {
    record("placement " + std::to_string(sceneIndex) + ": no such placement, nothing shown");
    return;
  }
  if (p->interstitialAds.empty()) return;
  // The call reads the current index, so the advance has to come after it; the other way round the
  // first network in the list would be passed over.
  CallInterstitialAd(sceneIndex, false);
  // The index moves on whether or not an ad appeared. With two networks it runs 0, 1, 0; an index
  // of 5 shows nothing this time and becomes 0 for the next request.
  p->interstitialAdCallIndex = advance(p->interstitialAdCallIndex, p->interstitialAds.size());
}

// A fall-back call takes the placement's single fail network and leaves the rotation index alone.
// An ordinary call with an index outside the list ends here without an ad.
void AdsManager::CallInterstitialAd(int sceneIndex, bool isFailCall) {
  AdPlaceholder* p = placement(sceneIndex);
  if (!p) return;
  InterstitialAdNetwork network;
  if (isFailCall) network = p->interstitialFailAd;
  else if (holds(p->interstitialAds, p->interstitialAdCallIndex)) network = p->interstitialAds[p->interstitialAdCallIndex];
  else return;
  record("placement " + std::to_string(sceneIndex) + ": interstitial asked of " + name_of(network) +
         (isFailCall ? " (fall-back)" : ""));
  InterstitialCallByEnumIndex(network, sceneIndex);
}

// None and Applovin end the request without a miss, so no fall-back is tried and the latch is not
// touched. Such an entry in a list is a turn without an ad.
void AdsManager::InterstitialCallByEnumIndex(InterstitialAdNetwork adIndex, int sceneIndex) {
  switch (adIndex) {
    case InterstitialAdNetwork::Admob: ShowAdmobInterstitial(sceneIndex); break;
    case InterstitialAdNetwork::Ironsource: ShowIronsourceInterstitial(sceneIndex); break;
    case InterstitialAdNetwork::EngineAds: ShowEngineAd(sceneIndex); break;
    case InterstitialAdNetwork::None:
    case InterstitialAdNetwork::Applovin: break;
  }
}

// Shows the interstitial requested earlier. On a first miss it requests a new one for a later call
// and goes straight on to the fall-back without looking at that request again.
void AdsManager::ShowAdmobInterstitial(int sceneIndex) {
  auto& current = shared(world()).interstitial;
  if (current && current->is_loaded()) {
    current->show();
    adfail = false;
    return;
  }
  if (!latch_miss(sceneIndex, "AdMob", "interstitial")) return;
  RequestInterstitial();
  CallInterstitialAd(sceneIndex, true);
}

void AdsManager::RequestInterstitial() {
  auto* n = networks();
  if (!n) return;
  // Bound by reference, so the assignment below replaces the shared interstitial that
  // ShowAdmobInterstitial looks at.
  auto& current = shared(world()).interstitial;
  current = n->admob().create_interstitial(AdmobInterstitialId);
  current->load_ad(consent_request(shared(world()).userConsent));
}

// Both a showing and a first miss set the network up again and plan a new load 3 s later, so that
// a later request can find an ad. A miss under the latch does neither.
void AdsManager::ShowIronsourceInterstitial(int sceneIndex) {
  auto* n = networks();
  if (n && n->iron_source().is_interstitial_ready()) {
    n->iron_source().show_interstitial();
    adfail = false;
    IronSourceInit();
    start_routine("LoadIronSouce", 3);
    return;
  }
  if (!latch_miss(sceneIndex, "ironSource", "interstitial")) return;
  IronSourceInit();
  start_routine("LoadIronSouce", 3);
  CallInterstitialAd(sceneIndex, true);
}

// On a first miss the network is initialised if it was not yet, then the fall-back is asked; this
// request does not wait for the initialisation.
void AdsManager::ShowEngineAd(int sceneIndex) {
  auto* n = networks();
  if (n && n->engine_ads().is_ready()) {
    n->engine_ads().show();
    adfail = false;
    return;
  }
  if (!latch_miss(sceneIndex, "engine ads", "interstitial")) return;
  InitializeEngineAd();
  CallInterstitialAd(sceneIndex, true);
}

void AdsManager::LoadInterstitialButtonClicked() { LoadIronsourceInterstitial(); }

// Goes straight to ironSource, past placements, rotation and latch: if nothing is ready, no
// fall-back follows.
void AdsManager::ShowInterstitialButtonClicked() {
  if (auto* n = networks())
    if (n->iron_source().is_interstitial_ready()) n->iron_source().show_interstitial();
}

void AdsManager::ShowApplovinAd(int) {}
void AdsManager::onAppLovinEventReceived(std::string) {}

// ---- Rewarded videos --------------------------------------------------------------------

bool AdsManager::ShowRewardedVideo(int sceneIndex) {
  AdPlaceholder* p = placement(sceneIndex);
  if (!p) {
    record("placement " + std::to_string(sceneIndex) + ": no such placement, no video shown");
    return false;
  }
  // Having no networks listed is answered with false before the rotation index is touched.
  if (p->rewardedAds.empty()) return false;
  bool shown = CallRewardedAd(sceneIndex, false);
  // Advances after a failure too. With AdMob and ironSource listed and the index at 0, this
  // request asks AdMob and leaves 1, the next asks ironSource and wraps to 0.
  p->rewardedAdCallIndex = advance(p->rewardedAdCallIndex, p->rewardedAds.size());
  return shown;
}

// The result travels back through the fall-back: true means that the chosen network or its
// fall-back was told to show a video, not that the reward was earned.
bool AdsManager::CallRewardedAd(int sceneIndex, bool isFailCall) {
  AdPlaceholder* p = placement(sceneIndex);
  if (!p) return false;
  RewardedAdNetwork network;
  if (isFailCall) network = p->rewardedFailAd;
  else if (holds(p->rewardedAds, p->rewardedAdCallIndex)) network = p->rewardedAds[p->rewardedAdCallIndex];
  else return false;
  record("placement " + std::to_string(sceneIndex) + ": rewarded video asked of " + name_of(network) +
         (isFailCall ? " (fall-back)" : ""));
  return RewardedCallByEnumIndex(network, sceneIndex);
}

bool AdsManager::RewardedCallByEnumIndex(RewardedAdNetwork adIndex, int sceneIndex) {
  switch (adIndex) {
    case RewardedAdNetwork::Admob: return ShowRewardedAdmob(sceneIndex);
    case RewardedAdNetwork::EngineAds: return ShowAdRewardedEngine(sceneIndex);
    case RewardedAdNetwork::Ironsource: return ShowRewardedAdIronsource(sceneIndex);
    case RewardedAdNetwork::None:
    case RewardedAdNetwork::Applovin: return false;
  }
  return false;
}

// A first miss requests a video for a later call, then returns whatever the fall-back achieves.
// When the latch is already set it returns false without a new request.
bool AdsManager::ShowRewardedAdmob(int sceneIndex) {
  auto* n = networks();
  if (n && n->admob().rewarded_video().is_loaded()) {
    n->admob().rewarded_video().show();
    adfail = false;
    return true;
  }
  if (!latch_miss(sceneIndex, "AdMob", "rewarded video")) return false;
  RequestRewardBasedVideo();
  return CallRewardedAd(sceneIndex, true);
}

void AdsManager::RequestRewardBasedVideo() {
  if (auto* n = networks()) n->admob().rewarded_video().load_ad(bt::AdRequest::build(), AdmobRewardedVideoId);
}

bool AdsManager::ShowAdRewardedEngine(int sceneIndex) {
  auto* n = networks();
  if (n && n->engine_ads().is_ready(bt::EngineAds::kRewardedPlacement)) {
    // This network reports the outcome through a callback given with the show call, whereas AdMob
    // and ironSource use the handlers subscribed during Initialize.
    n->engine_ads().show(bt::EngineAds::kRewardedPlacement,
                         bt::ShowOptions(*this, [this](bt::ShowResult r) { AdCallbackhanler(r); }));
    adfail = false;
    return true;
  }
  if (!latch_miss(sceneIndex, "engine ads", "rewarded video")) return false;
  InitializeEngineAd();
  return CallRewardedAd(sceneIndex, true);
}

// Unlike the other two video methods, a miss here starts no request or set-up before the fall-back
// is tried.
bool AdsManager::ShowRewardedAdIronsource(int sceneIndex) {
  auto* n = networks();
  if (n && n->iron_source().is_rewarded_video_available()) {
    n->iron_source().show_rewarded_video();
    adfail = false;
    return true;
  }
  if (!latch_miss(sceneIndex, "ironSource", "rewarded video")) return false;
  return CallRewardedAd(sceneIndex, true);
}

// Results other than Finished end here, so a video that was not watched through brings no reward.
void AdsManager::AdCallbackhanler(bt::ShowResult result) {
  if (result == bt::ShowResult::Finished) RewardedAdCompletedCallback();
}

// The point where the rewards of all three video networks meet. The grant is left to the main
// menu, so it depends on a MainMenuController being in the world when the video finishes;
// otherwise the event is just recorded.
void AdsManager::RewardedAdCompletedCallback() {
  if (auto* menu = world().find_component<MainMenuController>()) {
    menu->RewardComplete();
    return;
  }
  record("rewarded video finished outside the menu: nothing granted");
}

// ---- Banners ----------------------------------------------------------------------------

void AdsManager::RequestBanner() {
  // Creates the view and stores it in the shared state, without loading an ad; ShowBanner does
  // that. With no ad system the stored view stays as it was.
  if (auto* n = networks())
    shared(world()).admobBanner = n->admob().create_banner_view(AdmobBannerId, bt::AdSize::Banner, bt::AdPosition::Top);
}

void AdsManager::RequestBigBanner() {
  if (auto* n = networks())
    shared(world()).admobBigBanner =
        n->admob().create_banner_view(AdmobBigBannerId, bt::AdSize::MediumRectangle, bt::AdPosition::BottomRight);
}

// Needs an earlier RequestBanner, since without a view it does nothing. The placement must also
// name AdMob, so None switches the banner off for that scene.
void AdsManager::ShowBanner(int sceneIndex) {
  AdPlaceholder* p = placement(sceneIndex);
  auto& banner = shared(world()).admobBanner;
  if (!p || p->bannerAd != BannerAdNetwork::Admob || !banner) return;
  // A fresh ad is loaded at each showing, with the consent as it stands at that moment.
  banner->load_ad(consent_request(shared(world()).userConsent));
  banner->show();
}

// Hides the view but keeps it, so ShowBanner can bring it back without another RequestBanner.
void AdsManager::HideBanner() {
  if (auto& banner = shared(world()).admobBanner) banner->hide();
}

// Follows the same rules as ShowBanner, but with its own view and its own placement field, so a
// scene can have one banner without the other.
void AdsManager::ShowBigBanner(int sceneIndex) {
  AdPlaceholder* p = placement(sceneIndex);
  auto& banner = shared(world()).admobBigBanner;
  if (!p || p->bigBannerAd != BigBannerAdNetwork::Admob || !banner) return;
  banner->load_ad(consent_request(shared(world()).userConsent));
  banner->show();
}

void AdsManager::HideBigBanner() {
  if (auto& banner = shared(world()).admobBigBanner) banner->hide();
}

}  // namespace game
