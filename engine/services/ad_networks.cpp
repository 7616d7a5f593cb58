/*
 * Simulates three ad networks on top of one shared, time-ordered queue, with a fill model deciding
 * whether loads succeed and how rewarded videos end. A load or show call changes its object's
 * state at once where it can, writes to the trace, and leaves the rest as an action in the
 * runtime's queue. AdNetworks runs that queue from apply_input, and the actions then flip the
 * ready and showing flags and fire the events. AdNetworks owns the runtime and the networks hold
 * it weakly, so most calls do nothing once it is gone. Loads carry a generation number, which lets
 * a late action notice that a newer load or a show has overtaken it.
 */
#include "engine/services/ad_networks.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/trace.h"
#include "engine/core/world.h"

namespace bt {

namespace detail {

// The queue the three networks share: loads that fill later and events waiting for the next
// frame step, with the trace and the clocks.
class AdRuntime {
 public:
  // Keeps a reference to the world for its clocks and trace, so the world must outlive the
  // runtime.
  AdRuntime(World& world, AdFillModel model) : world_(world), model_(std::move(model)) {}

  World& world() { return world_; }
  const AdFillModel& model() const { return model_; }
  // Queued actions are left alone: they carry their own due times and endings, so a replaced model
  // affects only what reads a rule afterwards.
  void set_model(AdFillModel model) { model_ = std::move(model); }
  const AdFillRule& rule(AdNetwork n, AdKind k) const { return model_.rule(n, k); }
  double now() const { return world_.time().real_time; }

  // Runs `action` in the first frame step of a later frame whose real time has reached `due`.
  void schedule(double due, std::function<void()> action) {
    // Stamps the item with the current frame, which is what keeps an action with due == now() from
    // running in the frame that queued it.
    items_.push_back({due, next_seq_++, world_.time().frame_count, std::move(action)});
  }

  // Moves the due items out of the queue before running them, because an action may call
  // schedule() and grow items_, which would break an iteration still in progress.
  void run_due() {
    // Small slack, so that N frames of 1/N s reach a due time of 1 s despite rounding.
    const double now = this->now() + 1e-9;
    const std::int64_t frame = world_.time().frame_count;
    std::vector<Item> due;
    std::erase_if(items_, [&](Item& item) {
      // Both conditions must hold. An item queued in frame 7 with due 3.0 stays put for the rest
      // of frame 7 even when the clock already reads 3.0, and runs in frame 8 at the earliest.
      if (item.due > now || item.frame >= frame) return false;
      due.push_back(std::move(item));
      return true;
    });
    // A long frame can make several items due together, so they run in order of due time, then of
    // queueing. With a video opening at 30 s and closing at 35 s, a jump to 36 s still delivers
    // the opening first; with a show length of 0 the sequence number decides.
    std::sort(due.begin(), due.end(), [](const Item& a, const Item& b) {
      return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    // What these actions queue waits for a later frame (their frame is this one).
    for (Item& item : due) item.action();
  }

  // Counts overtaken loads too: they stay in the queue until they fall due and then do nothing.
  int pending() const { return static_cast<int>(items_.size()); }

  // Takes data by value and adds network and kind to it, so a caller's own object is unchanged and
  // those two keys are overwritten if already present.
  void record(AdNetwork network, AdKind kind, std::string what, nlohmann::json data = nlohmann::json::object()) {
    data["network"] = ad_network_name(network);
    data["kind"] = ad_kind_name(kind);
    world_.trace().record("ad", std::string(ad_network_name(network)) + " " + std::string(ad_kind_name(kind)) + " " + what,
                          std::move(data));
  }
  // For entries that belong to the network as a whole, such as init and consent, or that name a
  // placement instead of an ad kind.
  void record(AdNetwork network, std::string what, nlohmann::json data = nlohmann::json::object()) {
    data["network"] = ad_network_name(network);
    world_.trace().record("ad", std::string(ad_network_name(network)) + " " + what, std::move(data));
  }

 private:
  struct Item {
    double due;
    // Grows by one per schedule() call and breaks ties between equal due times.
    std::int64_t seq;
    std::int64_t frame;  // queued in this frame; runs in a later one
    std::function<void()> action;
  };
  World& world_;
  AdFillModel model_;
  std::vector<Item> items_;
  std::int64_t next_seq_ = 0;
};

}  // namespace detail

namespace {

using json = nlohmann::json;

// Keys and user ids are recorded by their last four characters only.
std::string masked(std::string_view secret) {
  if (secret.empty()) return "(empty)";
  // Short values are hidden whole, since four visible characters would give away half or more of
  // them. From nine characters on the tail shows: "abcdefghij" becomes "****ghij".
  if (secret.size() <= 8) return "****";
  return "****" + std::string(secret.substr(secret.size() - 4));
}

std::string describe_request(const AdRequest& r) {
  return r.has_extra() ? "with extra " + r.extra_key + " = " + trace_quoted(r.extra_value) : "with no extra";
}

// Without an extra both keys are still present, as null, so load entries in the trace have the
// same shape either way.
json request_data(const AdRequest& r) {
  return r.has_extra() ? json{{"extra_key", r.extra_key}, {"extra_value", r.extra_value}}
                       : json{{"extra_key", nullptr}, {"extra_value", nullptr}};
}

// Cycles through the rule's endings by the caller's own show counter: with the list Finished,
// Skipped, shows 0, 1, 2 give Finished, Skipped, Finished. The list must not be empty, because its
// size is the divisor. The counter survives a change of model, so after three shows a new list of
// two starts at index 1.
RewardedEnding next_ending(const AdFillRule& rule, std::size_t& shows) {
  RewardedEnding e = rule.endings[shows % rule.endings.size()];
  ++shows;
  return e;
}

std::string_view position_name(AdPosition p) {
  switch (p) {
    case AdPosition::Top: return "top";
    case AdPosition::Bottom: return "bottom";
    case AdPosition::TopLeft: return "top left";
    case AdPosition::TopRight: return "top right";
    case AdPosition::BottomLeft: return "bottom left";
    case AdPosition::BottomRight: return "bottom right";
    case AdPosition::Center: return "centre";
  }
  return "?";
}

// The size selects the fill rule as well as the name in the trace, so the two banner sizes can
// fill differently.
AdKind banner_kind(AdSize size) { return size == AdSize::MediumRectangle ? AdKind::BigBanner : AdKind::Banner; }

}  // namespace

std::string_view show_result_name(ShowResult r) {
  switch (r) {
    case ShowResult::Failed: return "Failed";
    case ShowResult::Skipped: return "Skipped";
    case ShowResult::Finished: return "Finished";
  }
  return "?";
}

// ---- AdMob ------------------------------------------------------------------------------

AdMob::AdMob(std::weak_ptr<detail::AdRuntime> runtime) : runtime_(runtime), rewarded_video_(runtime) {}

std::shared_ptr<AdMobInterstitial> AdMob::create_interstitial(std::string unit_id) {
  if (auto rt = runtime_.lock())
    rt->record(AdNetwork::AdMob, AdKind::Interstitial, "created for unit " + trace_quoted(unit_id), {{"unit_id", unit_id}});
  // The object has to live in a shared_ptr, because its load and show take weak_from_this() for
  // their queued actions. Nothing is loaded yet.
  return std::make_shared<AdMobInterstitial>(runtime_, std::move(unit_id));
}

std::shared_ptr<AdMobBannerView> AdMob::create_banner_view(std::string unit_id, AdSize size, AdPosition position) {
  // The unit id is moved into the view here, so the trace entry below reads it back from the view.
  auto view = std::make_shared<AdMobBannerView>(runtime_, std::move(unit_id), size, position);
  if (auto rt = runtime_.lock())
    rt->record(AdNetwork::AdMob, banner_kind(size),
               "created for unit " + trace_quoted(view->unit_id()) + " at the " + std::string(position_name(position)),
               {{"unit_id", view->unit_id()}, {"position", position_name(position)}});
  return view;
}

AdMobInterstitial::AdMobInterstitial(std::weak_ptr<detail::AdRuntime> runtime, std::string unit_id)
    : runtime_(std::move(runtime)), unit_id_(std::move(unit_id)) {}

// Starts a new load and gives up the ad already held, if there is one. With AdFill::Never nothing
// is queued and the ad simply stays unloaded; this class has no failure event.
void AdMobInterstitial::load_ad(const AdRequest& request) {
  auto rt = runtime_.lock();
  if (!rt) return;
  json data = request_data(request);
  data["unit_id"] = unit_id_;
  rt->record(AdNetwork::AdMob, AdKind::Interstitial,
             "load requested for unit " + trace_quoted(unit_id_) + " " + describe_request(request), data);
  loaded_ = false;
  // Overtakes a load still in the queue. If load 1 is due at 12 s and load 2 is requested at 11 s
  // and due at 14 s, the action at 12 s finds 1 != 2 and leaves loaded_ false until 14 s.
  int generation = ++load_generation_;
  const AdFillRule& rule = rt->rule(AdNetwork::AdMob, AdKind::Interstitial);
  // Captures the runtime as a plain pointer because the action is stored in the runtime's own
  // queue; a shared_ptr there would make the runtime keep itself alive.
  auto ready = [this, generation, rt = rt.get()] {
    if (generation != load_generation_) return;
    loaded_ = true;
    rt->record(AdNetwork::AdMob, AdKind::Interstitial, "ready for unit " + trace_quoted(unit_id_), {{"unit_id", unit_id_}});
  };
  if (rule.fill == AdFill::AtOnce) {
    ready();
  } else if (rule.fill == AdFill::AfterLoad) {
    // The caller owns the interstitial and may release it before the load is due, so the queued
    // action locks a weak pointer first and holds the object while ready() uses its captured this.
    rt->schedule(rt->now() + rule.load_seconds, [weak = weak_from_this(), ready] {
      if (auto self = weak.lock()) ready();
    });
  }
}

void AdMobInterstitial::show() {
  auto rt = runtime_.lock();
  if (!rt) return;
  // Also refuses while an earlier show of this object is still running, even if the next ad has
  // loaded meanwhile; the trace uses the same wording for both cases.
  if (!loaded_ || showing_) {
    rt->record(AdNetwork::AdMob, AdKind::Interstitial, "show refused for unit " + trace_quoted(unit_id_) + ": not loaded",
               {{"unit_id", unit_id_}});
    return;
  }
  loaded_ = false;
  showing_ = true;
  rt->record(AdNetwork::AdMob, AdKind::Interstitial, "shown for unit " + trace_quoted(unit_id_), {{"unit_id", unit_id_}});
  const AdFillRule& rule = rt->rule(AdNetwork::AdMob, AdKind::Interstitial);
  // If the caller drops the object during the show, the action ends quietly and no "closed" entry
  // is written.
  rt->schedule(rt->now() + rule.show_seconds, [weak = weak_from_this(), rt = rt.get()] {
    auto self = weak.lock();
    if (!self) return;
    self->showing_ = false;
    rt->record(AdNetwork::AdMob, AdKind::Interstitial, "closed for unit " + trace_quoted(self->unit_id_),
               {{"unit_id", self->unit_id_}});
  });
}

AdMobBannerView::AdMobBannerView(std::weak_ptr<detail::AdRuntime> runtime, std::string unit_id, AdSize size,
                                 AdPosition position)
    : runtime_(std::move(runtime)), unit_id_(std::move(unit_id)), size_(size), position_(position) {}

std::string AdMobBannerView::describe() const { return "for unit " + trace_quoted(unit_id_); }

void AdMobBannerView::load_ad(const AdRequest& request) {
  auto rt = runtime_.lock();
  if (!rt) return;
  const AdKind kind = banner_kind(size_);
  json data = request_data(request);
  data["unit_id"] = unit_id_;
  rt->record(AdNetwork::AdMob, kind, "load requested " + describe() + " " + describe_request(request), data);
  // A reload blanks a banner that is on screen until the new load fills, since on_screen() needs
  // both loaded_ and shown_.
  loaded_ = false;
  int generation = ++load_generation_;
  // Reads shown_ when the load fills, not when it was requested, so a show or hide made in between
  // is reflected in the trace entry.
  auto ready = [this, generation, kind, rt = rt.get()] {
    if (generation != load_generation_) return;
    loaded_ = true;
    rt->record(AdNetwork::AdMob, kind, "ready " + describe() + (shown_ ? ", on screen" : ""),
               {{"unit_id", unit_id_}, {"on_screen", shown_}});
  };
  const AdFillRule& rule = rt->rule(AdNetwork::AdMob, kind);
  if (rule.fill == AdFill::AtOnce) {
    ready();
  } else if (rule.fill == AdFill::AfterLoad) {
    rt->schedule(rt->now() + rule.load_seconds, [weak = weak_from_this(), ready] {
      if (auto self = weak.lock()) ready();
    });
  }
}

// Only sets the wish to be visible and may come before or after the load; it does not start one.
void AdMobBannerView::show() {
  auto rt = runtime_.lock();
  if (!rt) return;
  shown_ = true;
  rt->record(AdNetwork::AdMob, banner_kind(size_), "shown " + describe() + (loaded_ ? "" : " (empty until it loads)"),
             {{"unit_id", unit_id_}, {"on_screen", loaded_}});
}

// Leaves loaded_ and any pending load alone, so a later show can bring the banner back without
// another request.
void AdMobBannerView::hide() {
  auto rt = runtime_.lock();
  if (!rt) return;
  shown_ = false;
  rt->record(AdNetwork::AdMob, banner_kind(size_), "hidden " + describe(), {{"unit_id", unit_id_}});
}

template <class... A>
void AdMobRewardedVideo::deliver(AdEvent<A...>& event, const std::string& what, const A&... args) {
  // Recorded before firing, so the entry precedes whatever the handlers themselves record, and it
  // is written even when the count of live handlers is 0.
  if (auto rt = runtime_.lock())
    rt->record(AdNetwork::AdMob, AdKind::RewardedVideo, "event " + what,
               {{"event", what}, {"handlers", event.handler_count()}});
  event.fire(args...);
}

void AdMobRewardedVideo::load_ad(const AdRequest& request, const std::string& unit_id) {
  auto rt = runtime_.lock();
  if (!rt) return;
  unit_id_ = unit_id;
  json data = request_data(request);
  data["unit_id"] = unit_id;
  rt->record(AdNetwork::AdMob, AdKind::RewardedVideo,
             "load requested for unit " + trace_quoted(unit_id) + " " + describe_request(request), data);
  loaded_ = false;
  int generation = ++load_generation_;
  const AdFillRule& rule = rt->rule(AdNetwork::AdMob, AdKind::RewardedVideo);
  // Filling and announcing are separate steps because a load at once needs the first now and the
  // second in a later frame. The plain this is enough here: the object is a member of AdMob, and
  // AdNetworks drops the queue before it destroys the networks.
  auto fill = [this, generation, rt = rt.get()] {
    if (generation != load_generation_) return;
    loaded_ = true;
    rt->record(AdNetwork::AdMob, AdKind::RewardedVideo, "ready for unit " + trace_quoted(unit_id_), {{"unit_id", unit_id_}});
  };
  auto loaded_event = [this, generation] {
    // Drops the event if load_ad has been called again since. A show does not change the
    // generation, so an ad shown before the next frame step still gets its loaded event.
    if (generation == load_generation_) deliver(on_ad_loaded, "loaded");
  };
  switch (rule.fill) {
    case AdFill::AtOnce:
      fill();
      rt->schedule(rt->now(), loaded_event);
      break;
    case AdFill::AfterLoad:
      rt->schedule(rt->now() + rule.load_seconds, [fill, loaded_event] {
        // Fills first, so a handler of the loaded event already sees is_loaded() return true and
        // can call show().
        fill();
        loaded_event();
      });
      break;
    case AdFill::Never:
      rt->schedule(rt->now(), [this, generation] {
        // The explicit std::string is needed: the argument types are deduced from both the event
        // and the arguments, and a bare literal would not match AdEvent<std::string>.
        if (generation == load_generation_) deliver(on_ad_failed_to_load, "failed to load (\"No fill\")", std::string("No fill"));
      });
      break;
  }
}

void AdMobRewardedVideo::show() {
  auto rt = runtime_.lock();
  if (!rt) return;
  if (!loaded_ || showing_) {
    rt->record(AdNetwork::AdMob, AdKind::RewardedVideo, "show refused: not loaded", {{"unit_id", unit_id_}});
    return;
  }
  loaded_ = false;
  showing_ = true;
  const AdFillRule& rule = rt->rule(AdNetwork::AdMob, AdKind::RewardedVideo);
  // Taken only after the refusal check, so refused shows do not use up an ending from the rule's
  // list.
  RewardedEnding ending = next_ending(rule, shows_);
  rt->record(AdNetwork::AdMob, AdKind::RewardedVideo, "shown for unit " + trace_quoted(unit_id_),
             {{"unit_id", unit_id_}, {"ending", rewarded_ending_name(ending)}});
  if (ending == RewardedEnding::Failed) {
    rt->schedule(rt->now(), [this] {
      deliver(on_ad_opening, "opening");
      // Cleared before the closed event, so a handler that loads again with a fill at once can
      // also show again straight away.
      showing_ = false;
      deliver(on_ad_closed, "closed");
    });
    return;
  }
  rt->schedule(rt->now(), [this] {
    deliver(on_ad_opening, "opening");
    deliver(on_ad_started, "started");
  });
  // Captures the chosen ending, not the rule, because the model may be replaced while the video
  // runs. It is queued after the opening action, so even a show length of 0 keeps opening and
  // started ahead of closed.
  rt->schedule(rt->now() + rule.show_seconds, [this, ending] {
    if (ending == RewardedEnding::Finished) {
      AdReward reward;
      deliver(on_ad_rewarded, "rewarded (" + reward.type + " x1)", reward);
    }
    showing_ = false;
    deliver(on_ad_closed, "closed");
  });
}

// ---- ironSource -------------------------------------------------------------------------

template <class... A>
void IronSource::deliver(AdEvent<A...>& event, const std::string& what, const A&... args) {
  if (auto rt = runtime_.lock())
    rt->record(AdNetwork::IronSource, AdKind::RewardedVideo, "event " + what,
               {{"event", what}, {"handlers", event.handler_count()}});
  event.fire(args...);
}

// Stores the flag and traces it. Loads and shows here do not read it; init writes the value set by
// then into its own entry.
void IronSource::set_consent(bool consent) {
  consent_ = consent;
  if (auto rt = runtime_.lock())
    rt->record(AdNetwork::IronSource, std::string("consent set to ") + (consent ? "true" : "false"), {{"consent", consent}});
}

// The id is not kept; only its masked form reaches the trace.
void IronSource::set_user_id(std::string user_id) {
  if (auto rt = runtime_.lock())
    rt->record(AdNetwork::IronSource, "user id set to " + trace_quoted(masked(user_id)), {{"user_id", masked(user_id)}});
}

void IronSource::init(std::string app_key) {
  auto rt = runtime_.lock();
  if (!rt) return;
  json data = {{"app_key", masked(app_key)}, {"consent", consent_}};
  // Returns before start_rewarded_load(), so a repeated init neither restarts a pending rewarded
  // load nor announces availability again.
  if (initialized_) {
    rt->record(AdNetwork::IronSource, "init again with app key " + trace_quoted(masked(app_key)) + " (already initialised)", data);
    return;
  }
  initialized_ = true;
  rt->record(AdNetwork::IronSource, "initialised with app key " + trace_quoted(masked(app_key)) + ", consent " +
                                        (consent_ ? "true" : "false"), data);
  start_rewarded_load();
}

void IronSource::load_interstitial() {
  auto rt = runtime_.lock();
  if (!rt) return;
  if (!initialized_) {
    rt->record(AdNetwork::IronSource, AdKind::Interstitial, "load ignored: not initialised");
    return;
  }
  rt->record(AdNetwork::IronSource, AdKind::Interstitial, "load requested");
  // Unlike an AdMob load, a request does not discard a ready ad. A request made while a load is
  // still pending does restart the wait: with 3 s loads, calls at 10 s and 12 s give an ad at 15
  // s, not 13 s.
  if (interstitial_ready_) return;  // the one it has stays
  int generation = ++interstitial_generation_;
  auto ready = [this, generation, rt = rt.get()] {
    if (generation != interstitial_generation_) return;
    interstitial_ready_ = true;
    rt->record(AdNetwork::IronSource, AdKind::Interstitial, "ready");
  };
  const AdFillRule& rule = rt->rule(AdNetwork::IronSource, AdKind::Interstitial);
  if (rule.fill == AdFill::AtOnce) ready();
  else if (rule.fill == AdFill::AfterLoad) rt->schedule(rt->now() + rule.load_seconds, ready);
}

void IronSource::show_interstitial() {
  auto rt = runtime_.lock();
  if (!rt) return;
  if (!interstitial_ready_ || interstitial_showing_) {
    rt->record(AdNetwork::IronSource, AdKind::Interstitial, "show refused: not ready");
    return;
  }
  interstitial_ready_ = false;
  interstitial_showing_ = true;
  ++interstitial_generation_;
  rt->record(AdNetwork::IronSource, AdKind::Interstitial, "shown");
  const AdFillRule& rule = rt->rule(AdNetwork::IronSource, AdKind::Interstitial);
  rt->schedule(rt->now() + rule.show_seconds, [this, rt = rt.get()] {
    interstitial_showing_ = false;
    rt->record(AdNetwork::IronSource, AdKind::Interstitial, "closed");
  });
}

// Called from init and again when a rewarded show is over. With AdFill::Never it queues nothing,
// so the video stays unavailable and no availability event comes.
void IronSource::start_rewarded_load() {
  auto rt = runtime_.lock();
  if (!rt) return;
  int generation = ++rewarded_generation_;
  const AdFillRule& rule = rt->rule(AdNetwork::IronSource, AdKind::RewardedVideo);
  auto announce = [this, generation] {
    if (generation == rewarded_generation_) deliver(on_rewarded_video_availability_changed, "availability changed (true)", true);
  };
  if (rule.fill == AdFill::AtOnce) {
    // The flag is true as soon as this returns, while the event waits for a later frame, so code
    // that polls can see the video before the handlers hear of it.
    rewarded_available_ = true;
    rt->schedule(rt->now(), announce);
  } else if (rule.fill == AdFill::AfterLoad) {
    rt->schedule(rt->now() + rule.load_seconds, [this, generation, announce] {
      if (generation != rewarded_generation_) return;
      rewarded_available_ = true;
      announce();
    });
  }
}

// Needs no showing flag: the next load starts only after the closed or show-failed event, so no
// video can be available while one is running.
void IronSource::show_rewarded_video() {
  auto rt = runtime_.lock();
  if (!rt) return;
  if (!rewarded_available_) {
    rt->record(AdNetwork::IronSource, AdKind::RewardedVideo, "show refused: not available");
    rt->schedule(rt->now(), [this] {
      deliver(on_rewarded_video_ad_show_failed, "show failed (509 \"No ads to show\")",
              IronSourceError{509, "No ads to show"});
    });
    return;
  }
  rewarded_available_ = false;
  // Cancels an availability event still waiting. When a video that filled at once is shown in the
  // same frame, the queued "true" is dropped and handlers get only the "false" from this show.
  ++rewarded_generation_;
  const AdFillRule& rule = rt->rule(AdNetwork::IronSource, AdKind::RewardedVideo);
  RewardedEnding ending = next_ending(rule, rewarded_shows_);
  rt->record(AdNetwork::IronSource, AdKind::RewardedVideo, "shown", {{"ending", rewarded_ending_name(ending)}});
  rt->schedule(rt->now(), [this, ending] {
    deliver(on_rewarded_video_availability_changed, "availability changed (false)", false);
    if (ending == RewardedEnding::Failed) {
      deliver(on_rewarded_video_ad_show_failed, "show failed (510 \"Show failed\")", IronSourceError{510, "Show failed"});
      // Runs after the event, so a handler of the failure still finds no video available, even
      // under a rule that fills at once.
      start_rewarded_load();
      return;
    }
    deliver(on_rewarded_video_ad_opened, "opened");
    deliver(on_rewarded_video_ad_started, "started");
  });
  // The action above already covers a failed show from start to end, so no closing action is
  // queued for it.
  if (ending == RewardedEnding::Failed) return;
  rt->schedule(rt->now() + rule.show_seconds, [this, ending] {
    if (ending == RewardedEnding::Finished) {
      deliver(on_rewarded_video_ad_ended, "ended");
      IronSourcePlacement placement;
      deliver(on_rewarded_video_ad_rewarded, "rewarded (placement " + placement.placement_name + ")", placement);
    }
    deliver(on_rewarded_video_ad_closed, "closed");
    // Reloading after the closed event keeps the order fixed: closed comes first, and the
    // availability event for the next video follows in a later frame.
    start_rewarded_load();
  });
}

// ---- The engine vendor's network --------------------------------------------------------

void EngineAds::initialize(std::string game_id, bool test_mode) {
  auto rt = runtime_.lock();
  if (!rt) return;
  json data = {{"game_id", game_id}, {"test_mode", test_mode}};
  if (initialized_) {
    rt->record(AdNetwork::EngineAds, "initialise again with game id " + trace_quoted(game_id) + " (already initialised)", data);
    return;
  }
  initialized_ = true;
  rt->record(AdNetwork::EngineAds,
             "initialised with game id " + trace_quoted(game_id) + ", test mode " + (test_mode ? "on" : "off"), data);
  for (Placement& p : placements_) start_load(p);
}

EngineAds::Placement* EngineAds::find(std::string_view id) {
  for (Placement& p : placements_)
    if (p.id == id) return &p;
  return nullptr;
}

// An unknown id counts as not ready. The flag alone is enough, since a placement is not reloaded
// until its show has ended.
bool EngineAds::is_ready(std::string_view placement_id) const {
  for (const Placement& p : placements_)
    if (p.id == placement_id) return p.ready;
  return false;
}

void EngineAds::start_load(Placement& p) {
  auto rt = runtime_.lock();
  if (!rt) return;
  int generation = ++p.generation;
  // Holding a reference to the placement is sound because placements_ is a fixed array inside this
  // object, so its elements never move.
  auto ready = [&p, generation, rt = rt.get()] {
    if (generation != p.generation) return;
    p.ready = true;
    rt->record(AdNetwork::EngineAds, "placement " + trace_quoted(p.id) + " ready", {{"placement", p.id}});
  };
  const AdFillRule& rule = rt->rule(AdNetwork::EngineAds, p.kind);
  if (rule.fill == AdFill::AtOnce) ready();
  else if (rule.fill == AdFill::AfterLoad) rt->schedule(rt->now() + rule.load_seconds, ready);
}

void EngineAds::deliver_result(const std::string& placement_id, const ShowOptions& options, ShowResult result) {
  // A show without a callback leaves no result entry; the action queued by show() records a
  // "closed" entry in that case.
  if (!options.result_callback) return;
  // A null owner means no lifetime to check. If the owner has been destroyed, the result is still
  // traced, with delivered false, but the callback is not called.
  bool receiver_gone = options.owner && !options.owner->alive;
  if (auto rt = runtime_.lock())
    rt->record(AdNetwork::EngineAds,
               "show result " + std::string(show_result_name(result)) + " for placement " + trace_quoted(placement_id) +
                   (receiver_gone ? " (receiver gone)" : ""),
               {{"placement", placement_id}, {"result", show_result_name(result)}, {"delivered", !receiver_gone}});
  if (!receiver_gone) options.result_callback(result);
}

void EngineAds::show(std::string_view placement_id, ShowOptions options) {
  auto rt = runtime_.lock();
  if (!rt) return;
  // Copied because the view may point to text that is gone by the time the queued action runs.
  std::string id(placement_id);
  Placement* p = find(placement_id);
  if (!p || !p->ready || p->showing) {
    rt->record(AdNetwork::EngineAds, "placement " + trace_quoted(id) + " show refused: not ready", {{"placement", id}});
    // Reports Failed from a later frame step, for unknown ids as well, so a caller's callback does
    // not run inside its own show() call.
    rt->schedule(rt->now(), [this, id, options] { deliver_result(id, options, ShowResult::Failed); });
    return;
  }
  p->ready = false;
  p->showing = true;
  ++p->generation;
  const AdFillRule& rule = rt->rule(AdNetwork::EngineAds, p->kind);
  // An interstitial placement counts as finished and does not advance the show counter; only
  // rewarded videos follow the rule's endings.
  RewardedEnding ending = p->kind == AdKind::RewardedVideo ? next_ending(rule, p->shows) : RewardedEnding::Finished;
  rt->record(AdNetwork::EngineAds, "placement " + trace_quoted(id) + " shown",
             {{"placement", id}, {"ending", rewarded_ending_name(ending)}});
  // With a show length of 5 s, a show at 20 s reports at 25 s, while a failed one is due at once
  // and reports in the next frame's step.
  const double ends_at = ending == RewardedEnding::Failed ? rt->now() : rt->now() + rule.show_seconds;
  rt->schedule(ends_at, [this, p, id, options, ending, rt = rt.get()] {
    p->showing = false;
    if (!options.result_callback)
      rt->record(AdNetwork::EngineAds, "placement " + trace_quoted(id) + " closed", {{"placement", id}});
    ShowResult result = ending == RewardedEnding::Finished  ? ShowResult::Finished
                        : ending == RewardedEnding::Skipped ? ShowResult::Skipped
                                                            : ShowResult::Failed;
    deliver_result(id, options, result);
    // Reloads after the result is delivered, so inside the callback this placement is still not
    // ready, and showing it again from there yields another Failed.
    start_load(*p);
  });
}

// ---- The system -------------------------------------------------------------------------

AdNetworks::AdNetworks(World& world, AdFillModel model)
    : runtime_(std::make_shared<detail::AdRuntime>(world, std::move(model))),
      admob_(std::make_unique<AdMob>(runtime_)),
      iron_source_(std::make_unique<IronSource>(runtime_)),
      engine_ads_(std::make_unique<EngineAds>(runtime_)) {}

// The queue goes first: its actions point into the networks.
AdNetworks::~AdNetworks() { runtime_.reset(); }

AdNetworks& AdNetworks::install(World& world, AdFillModel model) {
  if (AdNetworks* existing = world.system<AdNetworks>()) {
    // Keeps the networks with their state, subscriptions and queue, so references obtained earlier
    // stay valid.
    existing->set_fill_model(std::move(model));
    return *existing;
  }
  return world.add_system(std::make_unique<AdNetworks>(world, std::move(model)));
}

AdNetworks* AdNetworks::install(World& world, const std::filesystem::path& fill_file, std::vector<std::string>& errors) {
  auto model = AdFillModel::load(fill_file, errors);
  // Returns before touching the world, so a bad file leaves an installed system with its present
  // model.
  if (!model) return nullptr;
  return &install(world, std::move(*model));
}

const AdFillModel& AdNetworks::fill_model() const { return runtime_->model(); }
// Does not retry a load that the old model refused, nor change the due time of one already queued.
void AdNetworks::set_fill_model(AdFillModel model) { runtime_->set_model(std::move(model)); }
int AdNetworks::pending_events() const { return runtime_->pending(); }

// The only place the queue is run, so without this step no delayed load fills, no show ends and no
// event is delivered.
void AdNetworks::apply_input(World&) { runtime_->run_due(); }

}  // namespace bt
