// The ad-network stand-ins: when ads become ready under each fill rule, how rewarded videos
// end, that events arrive in a later frame's step and never inside the call, and what the trace
// shows of requests and secrets.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/content_kinds.h"
#include "engine/core/load_context.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/services/ad_networks.h"

namespace bt {
namespace {

// run_seconds() converts seconds to frames with the same 60 per second, so the two must change
// together.
constexpr float kFrame = 1.0f / 60;

void run_seconds(World& world, double seconds) {
  int frames = static_cast<int>(seconds * 60 + 0.5);
  for (int i = 0; i < frames; ++i) world.run_frame(kFrame);
}

// Relies on a default-constructed rule meaning "ready at once", which is also what a network and
// kind left out of a fill file get.
AdFillRule at_once() { return {}; }
AdFillRule after(double seconds) {
  AdFillRule r;
  r.fill = AdFill::AfterLoad;
  r.load_seconds = seconds;
  return r;
}
AdFillRule never() {
  AdFillRule r;
  r.fill = AdFill::Never;
  return r;
}

// Sets a rule for one network and kind only. Every other pair keeps the default, so a test that
// meant to hold back one ad but asked about another would see it ready at once.
AdFillModel model_with(AdNetwork n, AdKind k, AdFillRule rule) {
  AdFillModel m;
  m.set_rule(n, k, std::move(rule));
  return m;
}

// ---- Readiness under each fill rule, for every network and ad kind -----------------------

// Starts whatever makes an ad of this kind load, and asks whether one is ready.
struct Target {
  const char* name;
  AdNetwork network;
  AdKind kind;
  // Makes the load begin and returns the question to ask later. The returned function outlives
  // this call, so the AdMob interstitial and banner entries capture their handle by value, while
  // the others capture the AdNetworks by reference and may be called only while the World exists.
  std::function<std::function<bool()>(AdNetworks&)> start;
};

const Target kTargets[] = {
    {"AdMobInterstitial", AdNetwork::AdMob, AdKind::Interstitial,
     [](AdNetworks& ads) {
       auto i = ads.admob().create_interstitial("ca-app-pub-1/1");
       i->load_ad(AdRequest::build());
       return std::function<bool()>([i] { return i->is_loaded(); });
     }},
    {"AdMobRewarded", AdNetwork::AdMob, AdKind::RewardedVideo,
     [](AdNetworks& ads) {
       ads.admob().rewarded_video().load_ad(AdRequest::build(), "ca-app-pub-1/2");
       return std::function<bool()>([&ads] { return ads.admob().rewarded_video().is_loaded(); });
     }},
    {"AdMobBanner", AdNetwork::AdMob, AdKind::Banner,
     [](AdNetworks& ads) {
       auto b = ads.admob().create_banner_view("ca-app-pub-1/3", AdSize::Banner, AdPosition::Top);
       b->load_ad(AdRequest::build());
       return std::function<bool()>([b] { return b->loaded(); });
     }},
    {"AdMobBigBanner", AdNetwork::AdMob, AdKind::BigBanner,
     [](AdNetworks& ads) {
       // The size decides which rule applies: MediumRectangle has to be looked up as BigBanner. If
       // it counted as Banner it would fall back to the default rule and be ready at once, and the
       // Never case would fail.
       auto b = ads.admob().create_banner_view("ca-app-pub-1/4", AdSize::MediumRectangle, AdPosition::BottomRight);
       b->load_ad(AdRequest::build());
       return std::function<bool()>([b] { return b->loaded(); });
     }},
    {"IronSourceInterstitial", AdNetwork::IronSource, AdKind::Interstitial,
     [](AdNetworks& ads) {
       // The init has to come first, because an interstitial load before it is ignored.
       ads.iron_source().init("app-key-0001");
       ads.iron_source().load_interstitial();
       return std::function<bool()>([&ads] { return ads.iron_source().is_interstitial_ready(); });
     }},
    {"IronSourceRewarded", AdNetwork::IronSource, AdKind::RewardedVideo,
     [](AdNetworks& ads) {
       // There is no load call for rewarded videos here: init alone starts that load, and the
       // availability flag follows the fill rule from then on.
       ads.iron_source().init("app-key-0001");
       return std::function<bool()>([&ads] { return ads.iron_source().is_rewarded_video_available(); });
     }},
    {"EngineInterstitial", AdNetwork::EngineAds, AdKind::Interstitial,
     [](AdNetworks& ads) {
       // Initialising starts the loads of this network too, so neither of its two entries asks for
       // an ad.
       ads.engine_ads().initialize("1234567", false);
       // Without a placement the question is about the interstitial; the rewarded video is asked
       // for by its placement name in the next entry.
       return std::function<bool()>([&ads] { return ads.engine_ads().is_ready(); });
     }},
    {"EngineRewarded", AdNetwork::EngineAds, AdKind::RewardedVideo,
     [](AdNetworks& ads) {
       ads.engine_ads().initialize("1234567", false);
       return std::function<bool()>([&ads] { return ads.engine_ads().is_ready(EngineAds::kRewardedPlacement); });
     }},
};

enum class Fill { AtOnce, AfterTwoSeconds, Never };

// The int is an index into kTargets rather than the Target itself, so one Range can cover the
// table and the name generator can look up the row.
class FillRules : public testing::TestWithParam<std::tuple<int, Fill>> {};

// Asks the same question at four moments around a two-second load. With time_scale 0 the game
// clock stands still, so a load that counted game time would never finish and the AfterTwoSeconds
// cases would fail.
TEST_P(FillRules, ReadyAtOnceAfterRealSecondsEvenAtTimeScaleZeroOrNever) {
  const Target& t = kTargets[std::get<0>(GetParam())];
  Fill fill = std::get<1>(GetParam());
  World world;
  world.time().time_scale = 0;  // loads count real time
  AdFillRule rule = fill == Fill::AtOnce ? at_once() : fill == Fill::Never ? never() : after(2);
  auto& ads = AdNetworks::install(world, model_with(t.network, t.kind, rule));
  world.run_frame(kFrame);

  auto ready = t.start(ads);
  // No frame has run since the start, so an at-once ad has to be ready as soon as the call that
  // loads it returns.
  EXPECT_EQ(ready(), fill == Fill::AtOnce) << "right after the call";
  // 114 frames of 1/60 s come to 1.9 s, just short of the two-second load.
  run_seconds(world, 1.9);
  EXPECT_EQ(ready(), fill == Fill::AtOnce) << "after 1.9 s";
  // Nine more frames make 123, or 2.05 s, which is past the load time by a margin wider than
  // rounding in the summed frame times.
  run_seconds(world, 0.15);
  EXPECT_EQ(ready(), fill != Fill::Never) << "after 2.05 s";
  // The long wait shows that Never does not turn into a late fill, and that an ad nobody shows
  // stays ready.
  run_seconds(world, 10);
  EXPECT_EQ(ready(), fill != Fill::Never) << "after 12 s";
  EXPECT_EQ(world.time().time, 0) << "no game time passed";
}

// Crosses the eight rows with the three fills for 24 tests. The upper end comes from std::size, so
// a new row in kTargets is covered without a change here.
INSTANTIATE_TEST_SUITE_P(AllNetworksAndKinds, FillRules,
                         testing::Combine(testing::Range(0, static_cast<int>(std::size(kTargets))),
                                          testing::Values(Fill::AtOnce, Fill::AfterTwoSeconds, Fill::Never)),
                         [](const auto& info) {
                           // Builds names such as AdMobBanner_AfterLoad. GoogleTest accepts only
                           // letters, digits and underscores here and needs each name to be
                           // unique, which also binds the name field of kTargets.
                           Fill f = std::get<1>(info.param);
                           return std::string(kTargets[std::get<0>(info.param)].name) +
                                  (f == Fill::AtOnce ? "_AtOnce" : f == Fill::Never ? "_Never" : "_AfterLoad");
                         });

// ---- Rewarded videos: the events of each ending, in a later frame -------------------------

struct EndingCase {
  const char* name;
  AdNetwork network;
  RewardedEnding ending;
  // These are the strings the test's own handlers write to its log, so a change of wording has to
  // be made in both places.
  std::vector<std::string> events;  // delivered after the show, in order
};

// The networks report the same ending differently. A failed AdMob video still opens and closes but
// never starts, ironSource replaces the whole sequence with error 510, and the engine's ads give a
// single result. ironSource also brackets each show with availability: false when the video is
// used, true when the next has loaded, which happens at once under the default fill.
const EndingCase kEndings[] = {
    {"AdMobFinished", AdNetwork::AdMob, RewardedEnding::Finished, {"opening", "started", "rewarded", "closed"}},
    {"AdMobSkipped", AdNetwork::AdMob, RewardedEnding::Skipped, {"opening", "started", "closed"}},
    {"AdMobFailed", AdNetwork::AdMob, RewardedEnding::Failed, {"opening", "closed"}},
    {"IronSourceFinished", AdNetwork::IronSource, RewardedEnding::Finished,
     {"available false", "opened", "started", "ended", "rewarded", "closed", "available true"}},
    {"IronSourceSkipped", AdNetwork::IronSource, RewardedEnding::Skipped,
     {"available false", "opened", "started", "closed", "available true"}},
    {"IronSourceFailed", AdNetwork::IronSource, RewardedEnding::Failed,
     {"available false", "show failed 510", "available true"}},
    {"EngineFinished", AdNetwork::EngineAds, RewardedEnding::Finished, {"result Finished"}},
    {"EngineSkipped", AdNetwork::EngineAds, RewardedEnding::Skipped, {"result Skipped"}},
    {"EngineFailed", AdNetwork::EngineAds, RewardedEnding::Failed, {"result Failed"}},
};

class RewardedEndings : public testing::TestWithParam<EndingCase> {};

// Subscribes to the events of AdMob and ironSource whichever network the case is about, then
// compares the whole log. An event from a network that was not shown, or one too many from the
// right one, therefore fails the test as surely as a missing one.
TEST_P(RewardedEndings, DeliverTheirEventsInLaterFramesNeverDuringTheShow) {
  const EndingCase& c = GetParam();
  World world;
  AdFillRule rule;
  // With a single entry in the list, the one show of this test can only end this way.
  rule.endings = {c.ending};
  auto& ads = AdNetworks::install(world, model_with(c.network, AdKind::RewardedVideo, rule));
  SceneObject& owner = world.create_object("AdsManager");
  std::vector<std::string> log;
  // Makes a handler that logs a fixed word. The variadic auto&& lets the same lambda serve events
  // with and without a payload, and the word is captured by value because the parameter is gone
  // when the event arrives.
  auto note = [&log](std::string what) { return [&log, what](auto&&...) { log.push_back(what); }; };

  auto& admob = ads.admob().rewarded_video();
  admob.on_ad_opening.subscribe(owner, "opening", note("opening"));
  admob.on_ad_started.subscribe(owner, "started", note("started"));
  admob.on_ad_rewarded.subscribe(owner, "rewarded", note("rewarded"));
  admob.on_ad_closed.subscribe(owner, "closed", note("closed"));
  // No expected list contains "loaded". It is subscribed so that an AdMob video that loaded its
  // successor by itself after closing would show up as a difference.
  admob.on_ad_loaded.subscribe(owner, "loaded", note("loaded"));
  auto& iron = ads.iron_source();
  iron.on_rewarded_video_availability_changed.subscribe(
      owner, "availability", [&log](const bool& a) { log.push_back(a ? "available true" : "available false"); });
  iron.on_rewarded_video_ad_opened.subscribe(owner, "opened", note("opened"));
  iron.on_rewarded_video_ad_started.subscribe(owner, "started", note("started"));
  iron.on_rewarded_video_ad_ended.subscribe(owner, "ended", note("ended"));
  iron.on_rewarded_video_ad_rewarded.subscribe(owner, "rewarded", note("rewarded"));
  iron.on_rewarded_video_ad_closed.subscribe(owner, "closed", note("closed"));
  iron.on_rewarded_video_ad_show_failed.subscribe(
      owner, "failed", [&log](const IronSourceError& e) { log.push_back("show failed " + std::to_string(e.code)); });

  // All three networks are made ready in every case, so the show below finds a video whichever one
  // is picked.
  admob.load_ad(AdRequest::build(), "ca-app-pub-1/2");
  iron.init("app-key-0001");
  ads.engine_ads().initialize("1234567", false);
  world.run_frame(kFrame);  // the load and availability events
  // Drops what the setup delivered, such as "loaded" and "available true", so the log starts at
  // the show.
  log.clear();

  bool shown = true;
  if (c.network == AdNetwork::AdMob) admob.show();
  if (c.network == AdNetwork::IronSource) iron.show_rewarded_video();
  if (c.network == AdNetwork::EngineAds)
    ads.engine_ads().show(EngineAds::kRewardedPlacement,
                          ShowOptions(owner, [&log](ShowResult r) {
                            log.push_back("result " + std::string(show_result_name(r)));
                          }));
  EXPECT_TRUE(shown);
  // Checked before any further frame runs; a handler called from inside show() would already have
  // written to the log.
  EXPECT_TRUE(log.empty()) << "an event was delivered inside the show call";

  // One frame has to bring at least the first event. The second that follows leaves room for the
  // rest, and for surplus events that would spoil the comparison.
  world.run_frame(kFrame);
  EXPECT_FALSE(log.empty()) << "nothing arrived in the next frame";
  run_seconds(world, 1);
  EXPECT_EQ(log, c.events);
}

INSTANTIATE_TEST_SUITE_P(AllNetworks, RewardedEndings, testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Delivery timing ---------------------------------------------------------------------

// Shows the AdMob rewarded video from its every-frame hook, as game code does.
class ShowsInUpdate : public Component {
  BT_COMPONENT(ShowsInUpdate, Component)
 public:
  // Limits the component to one show; without it every frame would subscribe, load and show again,
  // and the frame numbers below would no longer hold.
  bool done = false;
  // -1 stands for "no reward yet", which no real frame number can be mistaken for.
  std::int64_t rewarded_in_frame = -1;
  void update() override {
    if (done) return;
    done = true;
    auto& rv = world().system<AdNetworks>()->admob().rewarded_video();
    // Subscribed before the load and the show, so the handler is in place whenever the reward is
    // delivered. The component itself is the owner.
    rv.on_ad_rewarded.subscribe(*this, "rewarded",
                                [this](const AdReward&) { rewarded_in_frame = world().time().frame_count; });
    // Showing straight after loading works only because the test installs the networks without a
    // model, so the video is ready when load_ad returns.
    rv.load_ad(AdRequest::build(), "unit");
    rv.show();
  }
};
BT_REGISTER_COMPONENT(ShowsInUpdate)
void ShowsInUpdate::reflect(ClassBuilder<ShowsInUpdate>&) {}

// The show happens inside frame 1's update, so its events may not arrive until frame 2 begins its
// work. Both the component's own record and the trace are checked for this.
TEST(AdDelivery, EventsQueuedDuringAFrameArriveInTheNextFramesStep) {
  World world;
  AdNetworks::install(world);
  auto& shower = world.create_object("Shower").add_component<ShowsInUpdate>();
  world.run_frame(kFrame);  // frame 1: show
  EXPECT_EQ(shower.rewarded_in_frame, -1);
  world.run_frame(kFrame);  // frame 2: delivered
  EXPECT_EQ(shower.rewarded_in_frame, 2);
  auto ads = world.trace().of_kind("ad");
  ASSERT_FALSE(ads.empty());
  for (const TraceEntry* e : ads) {
    // Trace lines containing " event " record deliveries and belong to frame 2. The other "ad"
    // lines record the calls made from update() and belong to frame 1.
    bool is_event = e->text.find(" event ") != std::string::npos;
    EXPECT_EQ(e->frame, is_event ? 2 : 1) << e->text;
  }
}

// Follows a chain in which each handler causes the next event. The load is requested after frame
// 1, "loaded" arrives in frame 2 and shows the video, reward and close arrive in frame 3 and load
// again, and the second round takes frames 4 and 5. If events queued by a handler were delivered
// in the same step, these numbers would collapse into one frame.
TEST(AdDelivery, EventsQueuedByAHandlerWaitForTheFrameAfter) {
  World world;
  auto& ads = AdNetworks::install(world);
  SceneObject& owner = world.create_object("AdsManager");
  auto& rv = ads.admob().rewarded_video();
  std::vector<std::int64_t> loaded_frames, rewarded_frames;
  // A handler that shows at once when loaded, and loads the next after the reward.
  rv.on_ad_loaded.subscribe(owner, "loaded", [&] {
    loaded_frames.push_back(world.time().frame_count);
    rv.show();
  });
  rv.on_ad_rewarded.subscribe(owner, "rewarded", [&](const AdReward&) {
    rewarded_frames.push_back(world.time().frame_count);
  });
  rv.on_ad_closed.subscribe(owner, "closed", [&] {
    // Ends the chain after two rewards. The count is already up to date here because the reward is
    // delivered before the close.
    if (rewarded_frames.size() < 2) rv.load_ad(AdRequest::build(), "unit");
  });
  world.run_frame(kFrame);
  rv.load_ad(AdRequest::build(), "unit");
  // Four frames would be enough for both rounds; the others would reveal a third one.
  for (int i = 0; i < 10; ++i) world.run_frame(kFrame);
  EXPECT_EQ(loaded_frames, (std::vector<std::int64_t>{2, 4}));
  EXPECT_EQ(rewarded_frames, (std::vector<std::int64_t>{3, 5}));
}

TEST(AdDelivery, AVideoStaysOnScreenForItsRealSecondsWhileTimeIsStopped) {
  World world;
  world.time().time_scale = 0;
  AdFillRule rule;
  // Counted in real seconds: the stopped game clock must not keep the video on screen for ever.
  rule.show_seconds = 3;
  auto& ads = AdNetworks::install(world, model_with(AdNetwork::EngineAds, AdKind::RewardedVideo, rule));
  SceneObject& owner = world.create_object("AdsManager");
  ads.engine_ads().initialize("1234567", false);
  std::vector<ShowResult> results;
  ads.engine_ads().show(EngineAds::kRewardedPlacement, ShowOptions(owner, [&](ShowResult r) { results.push_back(r); }));
  // 174 frames, or 2.9 s, end just before the video does. The 12 frames added below bring the
  // total to 3.1 s.
  run_seconds(world, 2.9);
  EXPECT_TRUE(results.empty());
  EXPECT_FALSE(ads.engine_ads().is_ready(EngineAds::kRewardedPlacement)) << "used up by the show";
  run_seconds(world, 0.2);
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
  EXPECT_TRUE(ads.engine_ads().is_ready(EngineAds::kRewardedPlacement)) << "the next one loaded at once";
}

// Three shows against a list of two endings: skipped, finished, then skipped again as the list
// starts over. The running reward count is therefore 0, 1, 1.
TEST(AdDelivery, EndingsOfAListAreUsedInTurn) {
  World world;
  AdFillRule rule;
  rule.endings = {RewardedEnding::Skipped, RewardedEnding::Finished};
  auto& ads = AdNetworks::install(world, model_with(AdNetwork::IronSource, AdKind::RewardedVideo, rule));
  SceneObject& owner = world.create_object("AdsManager");
  int rewards = 0;
  ads.iron_source().on_rewarded_video_ad_rewarded.subscribe(owner, "r", [&](const IronSourcePlacement& p) {
    // The show below names no placement, so the reward has to carry the default name.
    EXPECT_EQ(p.placement_name, "DefaultRewardedVideo");
    ++rewards;
  });
  ads.iron_source().init("app-key-0001");
  std::vector<int> after_each;
  for (int i = 0; i < 3; ++i) {
    world.run_frame(kFrame);
    // From the second round on this also checks that the next video has loaded after the previous
    // show. It is an ASSERT because a show without a video would make the counts meaningless.
    ASSERT_TRUE(ads.iron_source().is_rewarded_video_available());
    ads.iron_source().show_rewarded_video();
    // Six frames, enough for the events of this show to arrive before the count is taken.
    run_seconds(world, 0.1);
    after_each.push_back(rewards);
  }
  EXPECT_EQ(after_each, (std::vector<int>{0, 1, 1}));
}

// The owner is destroyed after the show and the load but before any frame, so both deliveries are
// already under way when their receiver disappears. The handlers must not run, yet the trace still
// records the show result and marks that nobody received it.
TEST(AdDelivery, ADestroyedOwnerGetsNoEventsAndNoShowResult) {
  World world;
  auto& ads = AdNetworks::install(world);
  SceneObject& owner = world.create_object("AdsManager");
  int calls = 0;
  ads.admob().rewarded_video().on_ad_loaded.subscribe(owner, "loaded", [&] { ++calls; });
  ads.engine_ads().initialize("1234567", false);
  ads.engine_ads().show(EngineAds::kRewardedPlacement, ShowOptions(owner, [&](ShowResult) { ++calls; }));
  ads.admob().rewarded_video().load_ad(AdRequest::build(), "unit");
  world.destroy_immediate(owner);
  world.run_frame(kFrame);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(ads.admob().rewarded_video().on_ad_loaded.handler_count(), 0);
  EXPECT_TRUE(world.trace().contains("ad", "show result Finished for placement \"rewardedVideo\" (receiver gone)"));
}

// Owner and handler name together identify a subscription. Three subscriptions by the manager
// under one name count once, while the same name under another owner is separate, so the event
// ends with two handlers and one show calls each of them once.
TEST(AdDelivery, ASecondSubscriptionOfTheSameHandlerAddsNothing) {
  World world;
  auto& ads = AdNetworks::install(world);
  SceneObject& manager = world.create_object("AdsManager");
  SceneObject& other = world.create_object("Other");
  auto& iron = ads.iron_source();
  int manager_calls = 0, other_calls = 0;
  for (int i = 0; i < 3; ++i)  // as repeated initialisations subscribe again
    iron.on_rewarded_video_ad_rewarded.subscribe(manager, "RewardedVideoAdRewardedEvent",
                                                 [&](const IronSourcePlacement&) { ++manager_calls; });
  iron.on_rewarded_video_ad_rewarded.subscribe(other, "RewardedVideoAdRewardedEvent",
                                               [&](const IronSourcePlacement&) { ++other_calls; });
  EXPECT_EQ(iron.on_rewarded_video_ad_rewarded.handler_count(), 2);
  iron.init("app-key-0001");
  iron.show_rewarded_video();
  run_seconds(world, 0.1);
  EXPECT_EQ(manager_calls, 1);
  EXPECT_EQ(other_calls, 1);
}

// ---- What the networks do with their calls --------------------------------------------

TEST(AdNetworkCalls, AShownInterstitialIsUsedUpAndAShowWithoutOneIsRefused) {
  World world;
  auto& ads = AdNetworks::install(world);
  auto interstitial = ads.admob().create_interstitial("ca-app-pub-1/1");
  interstitial->show();
  EXPECT_TRUE(world.trace().contains("ad", "AdMob interstitial show refused for unit \"ca-app-pub-1/1\": not loaded"));
  interstitial->load_ad(AdRequest::build("color_bg", "9B30FF"));
  ASSERT_TRUE(interstitial->is_loaded());
  interstitial->show();
  EXPECT_FALSE(interstitial->is_loaded());
  EXPECT_TRUE(world.trace().contains("ad", "AdMob interstitial shown for unit \"ca-app-pub-1/1\""));
  world.run_frame(kFrame);
  EXPECT_TRUE(world.trace().contains("ad", "AdMob interstitial closed"));
}

// Each load request leaves a line with the unit and its extra pair, or "no extra" for an empty
// build(). The pair is also stored as separate data fields, so a reader of the trace need not take
// the text apart.
TEST(AdNetworkCalls, RequestsAreRecordedWithTheirExtra) {
  World world;
  auto& ads = AdNetworks::install(world);
  ads.admob().create_interstitial("ca-app-pub-1/1")->load_ad(AdRequest::build("npa", "1"));
  ads.admob().rewarded_video().load_ad(AdRequest::build(), "ca-app-pub-1/2");
  auto banner = ads.admob().create_banner_view("ca-app-pub-1/3", AdSize::Banner, AdPosition::Top);
  banner->load_ad(AdRequest::build("color_bg", "9B30FF"));
  banner->show();

  EXPECT_TRUE(world.trace().contains(
      "ad", "AdMob interstitial load requested for unit \"ca-app-pub-1/1\" with extra npa = \"1\""));
  EXPECT_TRUE(world.trace().contains(
      "ad", "AdMob rewarded video load requested for unit \"ca-app-pub-1/2\" with no extra"));
  EXPECT_TRUE(world.trace().contains("ad", "AdMob banner load requested for unit \"ca-app-pub-1/3\" with extra color_bg = \"9B30FF\""));
  const TraceEntry* request = nullptr;
  // Keeps the last match, which is unambiguous because only one interstitial load is requested in
  // this test.
  for (const TraceEntry* e : world.trace().of_kind("ad"))
    if (e->text.find("interstitial load requested") != std::string::npos) request = e;
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->data["extra_key"], "npa");
  EXPECT_EQ(request->data["extra_value"], "1");
  EXPECT_TRUE(banner->on_screen());
}

// The app key and user id may appear only as four asterisks and their last four characters, as in
// "****4711". The game id, by contrast, is expected in full.
TEST(AdNetworkCalls, TheAppKeyAndUserIdNeverAppearInFull) {
  World world;
  auto& ads = AdNetworks::install(world);
  // Set before init because the init line reports the consent in force at that moment.
  ads.iron_source().set_consent(true);
  ads.iron_source().set_user_id("demo-user-4711");
  ads.iron_source().init("85460dcd-secret-key");
  ads.engine_ads().initialize("3456789", false);
  // Goes through the entries of every kind, not just "ad", and joins the text with the JSON form
  // so that a value present only in the data fields is found too.
  for (const TraceEntry& e : world.trace().entries()) {
    std::string all = e.text + Trace::to_json(e).dump();
    EXPECT_EQ(all.find("85460dcd"), std::string::npos) << all;
    EXPECT_EQ(all.find("demo-user"), std::string::npos) << all;
  }
  EXPECT_TRUE(world.trace().contains("ad", "ironSource consent set to true"));
  EXPECT_TRUE(world.trace().contains("ad", "ironSource user id set to \"****4711\""));
  EXPECT_TRUE(world.trace().contains("ad", "ironSource initialised with app key \"****-key\", consent true"));
  EXPECT_TRUE(world.trace().contains("ad", "engine ads initialised with game id \"3456789\", test mode off"));
}

TEST(AdNetworkCalls, IronSourceIgnoresALoadBeforeInitAndASecondInit) {
  World world;
  auto& ads = AdNetworks::install(world, model_with(AdNetwork::IronSource, AdKind::RewardedVideo, after(2)));
  auto& iron = ads.iron_source();
  iron.load_interstitial();
  // Only the rewarded video has a delayed rule, so the interstitial would be ready at once had the
  // load been accepted. Not being ready is due to the missing init alone.
  EXPECT_FALSE(iron.is_interstitial_ready());
  EXPECT_TRUE(world.trace().contains("ad", "ironSource interstitial load ignored: not initialised"));
  iron.init("app-key-0001");
  run_seconds(world, 1.5);
  iron.init("app-key-0001");  // must not restart the rewarded load
  // By now 2.1 s have passed since the first init but only 0.6 s since the second. A restarted
  // two-second load would still be running.
  run_seconds(world, 0.6);
  EXPECT_TRUE(iron.is_rewarded_video_available());
  EXPECT_TRUE(world.trace().contains("ad", "(already initialised)"));
  // Exactly one change to true, so the second init neither started a second load nor announced the
  // first again.
  EXPECT_EQ(world.trace().count("ad", "availability changed (true)"), 1);
}

// Neither network has been initialised. Both failures must still arrive as events in the next
// frame, like any other outcome. ironSource gives 509 here, distinct from the 510 of a video that
// was ready and failed.
TEST(AdNetworkCalls, AShowWithNothingReadyFailsInTheNextFrame) {
  World world;
  auto& ads = AdNetworks::install(world, model_with(AdNetwork::EngineAds, AdKind::RewardedVideo, never()));
  SceneObject& owner = world.create_object("AdsManager");
  std::vector<ShowResult> results;
  std::vector<int> iron_errors;
  ads.engine_ads().show("noSuchPlacement", ShowOptions(owner, [&](ShowResult r) { results.push_back(r); }));
  ads.iron_source().on_rewarded_video_ad_show_failed.subscribe(
      owner, "failed", [&](const IronSourceError& e) { iron_errors.push_back(e.code); });
  ads.iron_source().show_rewarded_video();
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(iron_errors.empty());
  world.run_frame(kFrame);
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
  EXPECT_EQ(iron_errors, std::vector<int>{509});
}

// ---- The fill file -------------------------------------------------------------------------

TEST(AdFillFile, TheShippedFileReads) {
  std::vector<std::string> errors;
  auto model = AdFillModel::load(std::string(BT_CONTENT_DIR) + "/ads/fill.json", errors);
  ASSERT_TRUE(model) << (errors.empty() ? "" : errors[0]);
  EXPECT_EQ(model->rule(AdNetwork::AdMob, AdKind::Interstitial).fill, AdFill::AfterLoad);
}

TEST(AdFillFile, ReadsEveryField) {
  LoadContext ctx("fill.json");
  auto model = AdFillModel::from_json(nlohmann::json::parse(R"({"ad_networks": {
      "ironsource": {"rewarded_video": {"fill": "after_load", "load_seconds": 2.5, "show_seconds": 4,
                                        "ending": ["skipped", "failed", "finished"]}},
      "admob": {"big_banner": {"fill": "never"}}}})"),
                                      ctx);
  // The message is evaluated only when the assertion fails, so indexing the error list does no
  // harm after a good load.
  ASSERT_TRUE(model) << ctx.errors()[0];
  const AdFillRule& r = model->rule(AdNetwork::IronSource, AdKind::RewardedVideo);
  EXPECT_EQ(r.fill, AdFill::AfterLoad);
  EXPECT_EQ(r.load_seconds, 2.5);
  EXPECT_EQ(r.show_seconds, 4);
  // The order must be the file's order, since endings are used in turn.
  EXPECT_EQ(r.endings, (std::vector<RewardedEnding>{RewardedEnding::Skipped, RewardedEnding::Failed,
                                                     RewardedEnding::Finished}));
  EXPECT_EQ(model->rule(AdNetwork::AdMob, AdKind::BigBanner).fill, AdFill::Never);
  EXPECT_EQ(model->rule(AdNetwork::EngineAds, AdKind::Interstitial).fill, AdFill::AtOnce) << "left out: at once";
}

struct BadFill {
  const char* doc;
  const char* error;  // the whole one line
};

// Every document has exactly one fault, because the test allows exactly one error. The text after
// the file name is the path to the faulty value, with list items counted from 0: "watched" is the
// second ending and is reported at /ending/1.
const BadFill kBadFills[] = {
    {R"({"ad_networks": {"applovin": {}}})",
     "fill.json: /ad_networks/applovin: unknown network; expected admob, ironsource or engine_ads"},
    {R"({"ad_networks": {"ironsource": {"banner": {"fill": "at_once"}}}})",
     "fill.json: /ad_networks/ironsource/banner: ironSource has no banner ads"},
    {R"({"ad_networks": {"admob": {"video": {"fill": "at_once"}}}})",
     "fill.json: /ad_networks/admob/video: unknown ad kind; expected interstitial, rewarded_video, banner or big_banner"},
    {R"({"ad_networks": {"admob": {"interstitial": {"fill": "after_load"}}}})",
     "fill.json: /ad_networks/admob/interstitial: \"after_load\" needs \"load_seconds\""},
    {R"({"ad_networks": {"admob": {"interstitial": {"fill": "at_once", "load_seconds": 2}}}})",
     "fill.json: /ad_networks/admob/interstitial: \"load_seconds\" goes only with \"after_load\""},
    {R"({"ad_networks": {"admob": {"interstitial": {"fill": "after_load", "load_seconds": -1}}}})",
     "fill.json: /ad_networks/admob/interstitial/load_seconds: expected a number of seconds >= 0, got -1"},
    {R"({"ad_networks": {"admob": {"interstitial": {"fill": "sometimes"}}}})",
     "fill.json: /ad_networks/admob/interstitial/fill: 'sometimes' is not one of at_once, after_load, never"},
    {R"({"ad_networks": {"admob": {"interstitial": {"fill": "at_once", "ending": "finished"}}}})",
     "fill.json: /ad_networks/admob/interstitial/ending: only rewarded videos have an ending"},
    {R"({"ad_networks": {"engine_ads": {"rewarded_video": {"fill": "at_once", "ending": ["finished", "watched"]}}}})",
     "fill.json: /ad_networks/engine_ads/rewarded_video/ending/1: 'watched' is not one of finished, skipped, failed"},
    {R"({"ad_networks": {"engine_ads": {"rewarded_video": {"ending": "finished"}}}})",
     "fill.json: /ad_networks/engine_ads/rewarded_video: missing \"fill\""},
    {R"({"ad_networks": {"admob": {"interstitial": {"fill": "at_once", "delay": 1}}}})",
     "fill.json: /ad_networks/admob/interstitial/delay: unknown key; expected fill, load_seconds, show_seconds"},
    {R"({"ad_networks": {}, "networks": {}})",
     "fill.json: /networks: unknown key; an ad fill file holds only \"ad_networks\""},
    {R"({"ad_networks": []})", "fill.json: /ad_networks: expected an object of networks, got a list"},
};

class AdFillFaults : public testing::TestWithParam<BadFill> {};

TEST_P(AdFillFaults, AreOneLineNamingFileAndPlace) {
  // This name becomes the prefix of each message, which is why the expected lines start with
  // "fill.json: ".
  LoadContext ctx("fill.json");
  EXPECT_FALSE(AdFillModel::from_json(nlohmann::json::parse(GetParam().doc), ctx));
  // An ASSERT, so that the index in the next check is never applied to an empty list.
  ASSERT_EQ(ctx.errors().size(), 1u) << testing::PrintToString(ctx.errors());
  EXPECT_EQ(ctx.errors()[0], GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Table, AdFillFaults, testing::ValuesIn(kBadFills));

// The document has a wrong fill value on purpose. It must still be recognised as an ad fill model
// by its shape, so that the validator can report the fault instead of finding no kind for it.
TEST(AdFillFile, IsAKindOfContentTheValidatorKnows) {
  auto doc = nlohmann::json::parse(R"({"ad_networks": {"admob": {"banner": {"fill": "later"}}}})");
  const ContentKind* kind = nullptr;
  for (const ContentKind& k : content_kinds())
    if (k.matches(doc)) kind = &k;
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->name, "ad fill model");
  LoadContext ctx("content/ads/fill.json");
  kind->validate(doc, ctx);
  EXPECT_EQ(ctx.errors(), std::vector<std::string>{"content/ads/fill.json: /ad_networks/admob/banner/fill: 'later' is not one of at_once, after_load, never"});
}

// The overload that takes a path reports failure with a null pointer and adds no system, so the
// World does not end up with networks running on a default model.
TEST(AdFillFile, AMissingFileIsOneLine) {
  std::vector<std::string> errors;
  World world;
  EXPECT_EQ(AdNetworks::install(world, "/nonexistent/fill.json", errors), nullptr);
  EXPECT_EQ(errors, std::vector<std::string>{"/nonexistent/fill.json: cannot be read"});
  EXPECT_EQ(world.system<AdNetworks>(), nullptr);
}

}  // namespace
}  // namespace bt
