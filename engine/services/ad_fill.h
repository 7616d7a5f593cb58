#pragma once
// The fill model of the ad-network stand-ins: per network and ad kind, when an ad becomes
// ready and how a shown rewarded video ends. Read from a content file (content/ads/fill.json):
//
//   {"ad_networks": {
//     "admob":      {"interstitial":   {"fill": "after_load", "load_seconds": 3},
//                    "rewarded_video": {"fill": "at_once", "ending": "finished"},
//                    "banner":         {"fill": "at_once"},
//                    "big_banner":     {"fill": "never"}},
//     "ironsource": {"interstitial":   {"fill": "at_once"},
//                    "rewarded_video": {"fill": "after_load", "load_seconds": 5,
//                                       "ending": ["skipped", "finished"]}},
//     "engine_ads": {"interstitial":   {"fill": "at_once", "show_seconds": 2},
//                    "rewarded_video": {"fill": "never"}}}}
//
// Per entry:
//  - "fill" (required): "at_once" (ready as soon as the load starts), "after_load" (ready
//    "load_seconds" seconds of real time after the load starts, so also while the time scale
//    is 0) or "never" (the load never fills).
//  - "load_seconds": a number >= 0, required with "after_load" and refused otherwise.
//  - "show_seconds": real seconds the ad stays on screen before it ends (default 0: it ends in
//    the first frame step after the show).
//  - "ending" (rewarded_video only): "finished", "skipped" or "failed", or a non-empty list of
//    them used in turn, one per show, starting again at the end (default "finished").
// AdMob has all four kinds; ironSource and the engine vendor's network have interstitial and
// rewarded_video. A network or kind the file leaves out is ready at once and finishes.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace bt {

class LoadContext;

enum class AdNetwork { AdMob, IronSource, EngineAds };
enum class AdKind { Interstitial, RewardedVideo, Banner, BigBanner };
enum class AdFill { AtOnce, AfterLoad, Never };
enum class RewardedEnding { Finished, Skipped, Failed };

std::string_view ad_network_name(AdNetwork n);   // "AdMob", "ironSource", "engine ads"
std::string_view ad_kind_name(AdKind k);         // "interstitial", "rewarded video", "banner", "big banner"
std::string_view rewarded_ending_name(RewardedEnding e);  // "finished", "skipped", "failed"

struct AdFillRule {
  AdFill fill = AdFill::AtOnce;
  double load_seconds = 0;  // real seconds, with AfterLoad
  double show_seconds = 0;  // real seconds on screen
  std::vector<RewardedEnding> endings = {RewardedEnding::Finished};  // used in turn
};

class AdFillModel {
 public:
  // Every ad ready at once; every rewarded video finished.
  AdFillModel() = default;

  // Reads the document; faults (one per line, "file: /pointer: what") go to `ctx`, and the
  // result is empty when there was any.
  static std::optional<AdFillModel> from_json(const nlohmann::json& doc, LoadContext& ctx);
  // Reads a fill file; faults are appended to `errors`.
  static std::optional<AdFillModel> load(const std::filesystem::path& file, std::vector<std::string>& errors);

  const AdFillRule& rule(AdNetwork network, AdKind kind) const;
  void set_rule(AdNetwork network, AdKind kind, AdFillRule rule);
  static bool has_kind(AdNetwork network, AdKind kind);  // banners are AdMob's only

 private:
  std::array<std::array<AdFillRule, 4>, 3> rules_{};
};

}  // namespace bt
