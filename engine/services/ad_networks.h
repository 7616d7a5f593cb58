#pragma once
// Stand-ins for the three ad networks the game mediates between: AdMob, ironSource and the
// engine vendor's network. Each offers the operations the ad manager uses and nothing more;
// whether an ad is ready and how a rewarded video ends come from the fill model (ad_fill.h).
//
// Callbacks are never delivered inside the call that causes them. Every event (a load that
// fills after its seconds of real time, an ad opening, a reward, a close, a show result) is
// queued and delivered in the AdNetworks system's frame step (the input step at the start of a
// frame), at the earliest in the frame after the one it was queued in. A load that is ready "at
// once" is ready when the call returns; its event, if the network has one, comes in the next
// frame. Real time counts, so loads fill and videos end while the time scale is 0.
//
// Every initialisation, load request (with its extra), show, close and delivered event is
// recorded in the trace (kind "ad"). Ad unit ids and the engine vendor's game id are public ids
// that ship inside the app, and are recorded as given; the ironSource app key and the user id
// are recorded masked (the last four characters) so that a trace can be shared.
//
//   auto& ads = bt::AdNetworks::install(world, model);
//   auto interstitial = ads.admob().create_interstitial(AdmobInterstitialId);
//   interstitial->load_ad(bt::AdRequest::build("npa", "1"));
//   ...
//   if (interstitial->is_loaded()) interstitial->show();

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/ref.h"
#include "engine/services/ad_fill.h"

namespace bt {

class World;
class AdMobRewardedVideo;
class IronSource;
class EngineAds;
namespace detail {
class AdRuntime;
}

// A network's event as the SDKs expose it. Handlers are subscribed under a name for an owner
// (a component or scene object); subscribing a name that the owner has on the event already
// adds nothing, so a repeated initialisation keeps one subscription per handler. Handlers of an
// owner that has been destroyed are skipped and dropped.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(const Args&...)>;

  void subscribe(const Lifetime& owner, std::string name, Handler handler) {
    for (const Entry& e : entries_)
      if (e.owner == owner.life_token() && e.name == name) return;
    entries_.push_back({owner.life_token(), std::move(name), std::move(handler)});
  }
  void unsubscribe(const Lifetime& owner, std::string_view name) {
    std::erase_if(entries_, [&](const Entry& e) { return e.owner == owner.life_token() && e.name == name; });
  }
  int handler_count() const {
    int n = 0;
    for (const Entry& e : entries_) n += e.owner->alive ? 1 : 0;
    return n;
  }

 private:
  friend class AdMobRewardedVideo;
  friend class IronSource;
  // Only the networks' frame step fires events. A handler may subscribe or unsubscribe.
  void fire(const Args&... args) {
    std::erase_if(entries_, [](const Entry& e) { return !e.owner->alive; });
    std::vector<Entry> now = entries_;
    for (const Entry& e : now)
      if (e.owner->alive) e.fn(args...);
  }
  struct Entry {
    std::shared_ptr<LifeToken> owner;
    std::string name;
    Handler fn;
  };
  std::vector<Entry> entries_;
};

// ---- AdMob ------------------------------------------------------------------------------

// An AdMob ad request: plain, or with one extra key/value pair (the consent extra).
struct AdRequest {
  std::string extra_key;  // empty: no extra
  std::string extra_value;
  static AdRequest build() { return {}; }
  static AdRequest build(std::string key, std::string value) { return {std::move(key), std::move(value)}; }
  bool has_extra() const { return !extra_key.empty(); }
};

enum class AdSize { Banner, MediumRectangle };  // the standard banner, the big banner
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// An AdMob interstitial for one ad unit. Showing uses it up; is_loaded() is true only while an
// ad can be shown at once.
class AdMobInterstitial : public std::enable_shared_from_this<AdMobInterstitial> {
 public:
  AdMobInterstitial(std::weak_ptr<detail::AdRuntime> runtime, std::string unit_id);
  const std::string& unit_id() const { return unit_id_; }
  void load_ad(const AdRequest& request);
  bool is_loaded() const { return loaded_; }
  void show();

 private:
  std::weak_ptr<detail::AdRuntime> runtime_;
  std::string unit_id_;
  bool loaded_ = false;
  bool showing_ = false;
  int load_generation_ = 0;
};

// An AdMob banner view: one ad unit, a size and a screen position. It is on screen while it
// is shown and has loaded.
class AdMobBannerView : public std::enable_shared_from_this<AdMobBannerView> {
 public:
  AdMobBannerView(std::weak_ptr<detail::AdRuntime> runtime, std::string unit_id, AdSize size, AdPosition position);
  const std::string& unit_id() const { return unit_id_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  void load_ad(const AdRequest& request);
  void show();
  void hide();
  // For tests and tools.
  bool loaded() const { return loaded_; }
  bool on_screen() const { return loaded_ && shown_; }

 private:
  std::string describe() const;
  std::weak_ptr<detail::AdRuntime> runtime_;
  std::string unit_id_;
  AdSize size_;
  AdPosition position_;
  bool loaded_ = false;
  bool shown_ = false;
  int load_generation_ = 0;
};

struct AdReward {
  std::string type = "Reward";
  double amount = 1;
};

// The SDK's one rewarded-video object: load with a request and a unit id, show, and its seven
// events. A video that ends finished fires on_ad_rewarded (once) before on_ad_closed; skipped:
// on_ad_closed without it; failed: on_ad_opening and on_ad_closed only. A load that never fills
// fires on_ad_failed_to_load("No fill").
class AdMobRewardedVideo {
 public:
  explicit AdMobRewardedVideo(std::weak_ptr<detail::AdRuntime> runtime) : runtime_(std::move(runtime)) {}
  void load_ad(const AdRequest& request, const std::string& unit_id);
  bool is_loaded() const { return loaded_; }
  void show();

  AdEvent<> on_ad_loaded;
  AdEvent<std::string> on_ad_failed_to_load;  // the failure message
  AdEvent<> on_ad_opening;
  AdEvent<> on_ad_started;
  AdEvent<AdReward> on_ad_rewarded;
  AdEvent<> on_ad_closed;
  AdEvent<> on_ad_left_application;  // a tap that leaves the app; a stand-in never has one

 private:
  template <class... A>
  void deliver(AdEvent<A...>& event, const std::string& what, const A&... args);
  std::weak_ptr<detail::AdRuntime> runtime_;
  std::string unit_id_;
  bool loaded_ = false;
  bool showing_ = false;
  int load_generation_ = 0;
  std::size_t shows_ = 0;
};

class AdMob {
 public:
  explicit AdMob(std::weak_ptr<detail::AdRuntime> runtime);
  std::shared_ptr<AdMobInterstitial> create_interstitial(std::string unit_id);
  std::shared_ptr<AdMobBannerView> create_banner_view(std::string unit_id, AdSize size, AdPosition position);
  AdMobRewardedVideo& rewarded_video() { return rewarded_video_; }

 private:
  std::weak_ptr<detail::AdRuntime> runtime_;
  AdMobRewardedVideo rewarded_video_;
};

// ---- ironSource -------------------------------------------------------------------------

struct IronSourcePlacement {
  std::string placement_name = "DefaultRewardedVideo";
  std::string reward_name = "Virtual Item";
  int reward_amount = 1;
};

struct IronSourceError {
  int code = 0;
  std::string description;
};

// ironSource: consent and user id before init; interstitials are loaded on request; rewarded
// videos load by themselves from the first init on, and again after every show, and their
// availability is announced through on_rewarded_video_availability_changed.
// A finished video fires opened, started, ended, rewarded (once), closed; a skipped one opened,
// started, closed; a failed one only show_failed. Showing with none available fires show_failed.
class IronSource {
 public:
  explicit IronSource(std::weak_ptr<detail::AdRuntime> runtime) : runtime_(std::move(runtime)) {}
  void set_consent(bool consent);
  void set_user_id(std::string user_id);
  void init(std::string app_key);  // a second init changes nothing but is recorded
  void load_interstitial();        // before init: ignored
  bool is_interstitial_ready() const { return interstitial_ready_; }
  void show_interstitial();
  bool is_rewarded_video_available() const { return rewarded_available_; }
  void show_rewarded_video();

  AdEvent<> on_rewarded_video_ad_opened;
  AdEvent<> on_rewarded_video_ad_closed;
  AdEvent<bool> on_rewarded_video_availability_changed;
  AdEvent<> on_rewarded_video_ad_started;
  AdEvent<> on_rewarded_video_ad_ended;
  AdEvent<IronSourcePlacement> on_rewarded_video_ad_rewarded;
  AdEvent<IronSourceError> on_rewarded_video_ad_show_failed;

  // For tests and tools.
  bool initialized() const { return initialized_; }
  bool consent() const { return consent_; }

 private:
  template <class... A>
  void deliver(AdEvent<A...>& event, const std::string& what, const A&... args);
  void start_rewarded_load();
  std::weak_ptr<detail::AdRuntime> runtime_;
  bool consent_ = false;
  bool initialized_ = false;
  bool interstitial_ready_ = false;
  bool interstitial_showing_ = false;
  int interstitial_generation_ = 0;
  bool rewarded_available_ = false;
  int rewarded_generation_ = 0;
  std::size_t rewarded_shows_ = 0;
};

// ---- The engine vendor's network --------------------------------------------------------

enum class ShowResult { Failed, Skipped, Finished };
std::string_view show_result_name(ShowResult r);  // "Failed", "Skipped", "Finished"

// What a show passes: the receiver of its result. The result is not delivered once `owner`
// has been destroyed; without an owner it is always delivered.
struct ShowOptions {
  ShowOptions() = default;
  ShowOptions(const Lifetime& owner, std::function<void(ShowResult)> callback)
      : owner(owner.life_token()), result_callback(std::move(callback)) {}
  std::shared_ptr<LifeToken> owner;
  std::function<void(ShowResult)> result_callback;
};

// The engine vendor's network: after initialise, its placements load by themselves, and again
// after every show. The default placement ("video") carries interstitials, "rewardedVideo"
// rewarded videos; any other placement is never ready.
class EngineAds {
 public:
  static constexpr std::string_view kDefaultPlacement = "video";
  static constexpr std::string_view kRewardedPlacement = "rewardedVideo";

  explicit EngineAds(std::weak_ptr<detail::AdRuntime> runtime) : runtime_(std::move(runtime)) {}
  bool is_initialized() const { return initialized_; }
  void initialize(std::string game_id, bool test_mode);
  bool is_ready() const { return is_ready(kDefaultPlacement); }
  bool is_ready(std::string_view placement_id) const;
  void show() { show(kDefaultPlacement); }  // the default placement, without a result
  // A placement that is not ready shows nothing and reports Failed.
  void show(std::string_view placement_id, ShowOptions options = {});

 private:
  struct Placement {
    std::string id;
    AdKind kind;
    bool ready = false;
    bool showing = false;
    int generation = 0;
    std::size_t shows = 0;
  };
  Placement* find(std::string_view id);
  void start_load(Placement& p);
  void deliver_result(const std::string& placement_id, const ShowOptions& options, ShowResult result);
  std::weak_ptr<detail::AdRuntime> runtime_;
  bool initialized_ = false;
  Placement placements_[2] = {{std::string(kDefaultPlacement), AdKind::Interstitial},
                              {std::string(kRewardedPlacement), AdKind::RewardedVideo}};
};

// ---- The system -------------------------------------------------------------------------

class AdNetworks final : public EngineSystem {
 public:
  AdNetworks(World& world, AdFillModel model);
  ~AdNetworks() override;
  // Adds the system to `world`, or gives the installed one the new model.
  static AdNetworks& install(World& world, AdFillModel model = {});
  // Reads the model from a fill file first; null, with one line per fault, when it is bad.
  static AdNetworks* install(World& world, const std::filesystem::path& fill_file, std::vector<std::string>& errors);

  AdMob& admob() { return *admob_; }
  IronSource& iron_source() { return *iron_source_; }
  EngineAds& engine_ads() { return *engine_ads_; }

  const AdFillModel& fill_model() const;
  void set_fill_model(AdFillModel model);  // loads started from now on follow it
  int pending_events() const;              // queued loads and events, for tests

  // The frame step: loads whose time has come fill, and queued events are delivered.
  void apply_input(World&) override;

 private:
  std::shared_ptr<detail::AdRuntime> runtime_;
  std::unique_ptr<AdMob> admob_;
  std::unique_ptr<IronSource> iron_source_;
  std::unique_ptr<EngineAds> engine_ads_;
};

}  // namespace bt
