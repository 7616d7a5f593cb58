/*
 * Sets up a run of the game, steps it and decides when it is over. Opening goes from the script to
 * the save, the runtime, the trace listeners and the start scene, and returns null with a status
 * when the run cannot start. Each step runs a frame, lets the printer release settled lines, then
 * tests for load faults, a quit, a fulfilled script and the time limit, in that order. Endings
 * other than a load fault pass through one function that prints the summary, and the flag set at
 * the end silences the listeners.
 */
#include "app/play_session.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "engine/input/input_system.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/content.h"
#include "engine/services/analytics.h"
#include "engine/services/progress_store.h"
#include "engine/services/sqlite_store.h"

namespace bt::app {

namespace {

constexpr double kDefaultLimit = 900;  // seconds of the run's clock, when nothing else ends it
constexpr double kCampaignLimit = 3600;  // the whole game, every level and the menu between

// The shipped walkthrough of a start: the first session from the launch (scene 0), or the
// level's own.
std::filesystem::path walkthrough_for(const std::filesystem::path& content, int scene) {
  char name[32];
  // A negative scene stands for the campaign. Level numbers are padded to two digits, so 3 looks
  // for level03 and 12 for level12.
  if (scene < 0) std::snprintf(name, sizeof name, "campaign");
  else if (scene == 0) std::snprintf(name, sizeof name, "first-session");
  else std::snprintf(name, sizeof name, "level%02d", scene);
  // The text form wins when both exist. With neither the path is empty, which the caller takes as
  // no script.
  for (const char* ext : {".txt", ".json"}) {
    auto p = content / "walkthroughs" / (std::string(name) + ext);
    if (std::filesystem::exists(p)) return p;
  }
  return {};
}

std::string seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f s", s);
  return buf;
}

}  // namespace

PlaySession::~PlaySession() {
  // Without a folder to remove, the members are destroyed in reverse order of declaration, which
  // also takes the runtime before the store it was given.
  if (fresh_save_.empty()) return;
  runtime_.reset();  // the save is closed before its folder goes
  store_.reset();
  // With an error code a folder that cannot be removed is passed over, rather than throwing out of
  // the destructor.
  std::error_code ec;
  std::filesystem::remove_all(fresh_save_, ec);
}

World& PlaySession::world() { return runtime_->world(); }

// An early return destroys the half-built session, and with it a campaign folder made by then.
std::unique_ptr<PlaySession> PlaySession::open(const PlayOptions& options, const std::string& command,
                                              bool walkthrough_by_default, int& status) {
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<PlaySession> s(new PlaySession);
  s->options_ = options;
  // Without a level the game starts as the device would: at the launch, in the menu scene.
  int start_scene = options.level.value_or(0);

  // The script is checked before the save is touched: bad input leaves everything as it was.
  std::vector<std::string> errors;
  // An input given by the user wins over a walkthrough, in a campaign too; -1 asks for the
  // campaign's script.
  std::filesystem::path script_path =
      !options.input.empty()                   ? std::filesystem::path(options.input)
      : walkthrough_by_default || options.campaign ? walkthrough_for(options.content_root, options.campaign ? -1 : start_scene)
                                               : std::filesystem::path();
  // Only a campaign insists on its walkthrough. A level without one runs with no input until the
  // game quits or the time is up.
  if (options.campaign && script_path.empty()) {
    std::cerr << "bullet-train: --campaign: " << (std::filesystem::path(options.content_root) / "walkthroughs")
              << " has no campaign.txt or campaign.json\n";
    status = 2;
    return nullptr;
  }
  if (!script_path.empty()) {
    s->script_ = load_input_script(script_path, errors);
    if (s->script_) {
      auto faults = check_expectation_forms(s->script_->expectations);
      errors.insert(errors.end(), faults.begin(), faults.end());
      // Dropping the script sends malformed expectations through the same exit as a file that does
      // not load.
      if (!faults.empty()) s->script_.reset();
    }
    if (!s->script_) {
      for (const auto& e : errors) std::cerr << e << "\n";
      status = 2;
      return nullptr;
    }
  }

  std::filesystem::path save_dir = options.save_dir.empty() ? default_save_dir() : std::filesystem::path(options.save_dir);
  if (options.campaign && options.save_dir.empty()) {
    // A fresh install, and the player's own progress left alone.
    std::string pattern = (std::filesystem::temp_directory_path() / "bullet-train-campaign-XXXXXX").string();
    // mkdtemp fills in the X's in place, so the pattern holds the real folder name afterwards.
    if (!mkdtemp(pattern.data())) {
      std::cerr << "bullet-train: --campaign: cannot make a fresh save folder in "
                << std::filesystem::temp_directory_path() << ": " << std::strerror(errno) << "\n";
      status = 2;
      return nullptr;
    }
    // Recording the folder here makes the destructor responsible for removing it.
    save_dir = s->fresh_save_ = pattern;
  }
  SqliteStore::OpenResult opened = SqliteStore::open(save_dir);
  // A message from the store is only printed; it does not stop the run.
  if (!opened.message.empty()) std::cerr << "bullet-train: " << opened.message << "\n";
  s->store_ = std::move(opened.store);

  RuntimeOptions rt_options;
  rt_options.seed = options.seed;
  rt_options.content_root = options.content_root;
  rt_options.store = s->store_.get();
  s->runtime_ = Runtime::create(rt_options, errors);
  if (!s->runtime_) {
    for (const auto& e : errors) std::cerr << e << "\n";
    status = 1;
    return nullptr;
  }
  World& world = s->runtime_->world();
  // Scenes count from 0: with 5 scenes the last valid start is 4.
  if (start_scene >= s->runtime_->content().scene_count()) {
    std::cerr << "bullet-train: --level " << start_scene << ": the build has scenes 0 to "
              << s->runtime_->content().scene_count() - 1 << "\n";
    status = 2;
    return nullptr;
  }

  if (auto* analytics = world.system<Analytics>()) {
    std::string error;
    // The analytics file is written only beside a store that persists, and failing to open it does
    // not stop the run.
    if (s->store_->persistent() && !analytics->add_file_sink(save_dir / "analytics.jsonl", error))
      std::cerr << "bullet-train: " << error << "\n";
  }

  if (s->script_)
    if (auto* input = world.system<InputSystem>()) input->add_script(*s->script_);

  s->printer_ = std::make_unique<TimelinePrinter>(std::cout, options.json);
  TimelinePrinter* printer = s->printer_.get();
  // The listeners take pointers into the session, so they see later changes. The session lives on
  // the heap and its members keep their addresses when the unique_ptr is moved.
  const bool* ended = &s->ended_;
  world.trace().add_listener([printer, ended](const TraceEntry& e) {
    if (!*ended) printer->add(e);
  });
  if (options.campaign) {
    // The balance is read before the first scene loads, so coins already saved are not counted as
    // earned.
    s->level_report_ = std::make_unique<LevelReport>(world.store().get_int("EarnedCoins", 0));
    LevelReport* report = s->level_report_.get();
    // Taken by pointer because the start time is only set further down, just before the scene
    // loads.
    const auto* wall_start = &s->wall_start_;
    world.trace().add_listener([report, ended, wall_start](const TraceEntry& e) {
      if (!*ended)
        report->add(e, std::chrono::duration<double>(std::chrono::steady_clock::now() - *wall_start).count());
    });
  }
  printer->header("bullet-train: " + command + " scene " + std::to_string(start_scene) +
                  (s->script_ ? " with " + script_path.string() : std::string(" without input")) + ", seed " +
                  std::to_string(options.seed));

  // Starting at a level is choosing it in the level selection: the level's number is stored.
  s->baseline_ = s->script_ ? capture_baseline(world, s->script_->expectations) : StoreBaseline{};
  // The baseline is captured before this write, so expectations compare against the store as the
  // run found it.
  if (start_scene >= 1) world.store().set_int("currLevel", start_scene);
  // The wall clock starts after the setup, so opening the save and the content does not lower the
  // reported speed.
  s->wall_start_ = std::chrono::steady_clock::now();
  // The listeners are attached by now, so what the start scene records while loading reaches the
  // timeline.
  world.load_scene_now(start_scene);
  auto load_faults = s->runtime_->take_load_errors();
  for (const auto& e : load_faults) std::cerr << e << "\n";
  if (!load_faults.empty()) {
    status = 1;
    return nullptr;
  }
  // An explicit limit wins over both defaults; it is compared with the run's real_time, not its
  // game time.
  s->limit_ = options.until.value_or(options.campaign ? kCampaignLimit : kDefaultLimit);
  status = 0;
  return s;
}

bool PlaySession::step(float frame_seconds) {
  World& world = runtime_->world();
  world.run_frame(frame_seconds);
  // The frame above has already run, so the world keeps moving after the end while nothing more is
  // printed or judged.
  if (ended_) return true;
  printer_->tick(world.time().real_time);
  auto faults = runtime_->take_load_errors();
  if (!faults.empty()) {
    for (const auto& e : faults) std::cerr << e << "\n";
    // As a load fault at the start: no summary, the faults are the run's last word.
    status_ = 1;
    ended_ = true;
    return true;
  }
  if (world.quit_requested()) {
    // Quitting ends the run; what the script expects must hold by then.
    report_waiting_section();
    report_failed_expectations();
    end("the game quit");
    return true;
  }
  const auto* input = world.system<InputSystem>();
  bool script_done = !script_ || !input || input->pending_events() == 0;
  // A script without expectations ends the run once its events are played. With some unmet, they
  // are tested again each frame until they hold or the limit comes.
  if (script_done && script_) {
    bool all_hold = true;
    // check_expectation returns the reason for a failure, so a value means the expectation does
    // not hold.
    for (const auto& e : script_->expectations)
      if (check_expectation(world, e, baseline_)) {
        all_hold = false;
        break;
      }
    if (all_hold) {
      end(script_->expectations.empty() ? "the script ended" : "everything the script expects holds");
      return true;
    }
  }
  // Tested after the script, so a run whose expectations come true on the last frame still passes.
  if (world.time().real_time >= limit_) {
    report_waiting_section();
    report_failed_expectations();
    end(options_.until ? "the time limit passed" : "the run's time ran out");
    return true;
  }
  return false;
}

void PlaySession::report_waiting_section() {
  const auto* input = runtime_->world().system<InputSystem>();
  const InputSection* waiting = input ? input->waiting_section() : nullptr;
  if (!waiting) return;
  std::cerr << waiting->place << ": '" << waiting->line() << "' still waited when the run ended: "
            << (waiting->waits_for_trace() ? "no such timeline line came" : "that scene did not load") << "\n";
  // The run fails even if every expectation holds, because part of the script was never played.
  status_ = 1;
}

void PlaySession::report_failed_expectations() {
  if (!script_) return;
  // Goes on past the first failure, unlike the test in step, so that each failed expectation gets
  // its line.
  for (const auto& e : script_->expectations)
    if (auto why = check_expectation(runtime_->world(), e, baseline_)) {
      std::cerr << e.place << ": expected " << e.kind;
      for (const auto& w : e.words) std::cerr << " " << w;
      std::cerr << ", but " << *why << "\n";
      status_ = 1;
    }
}

void PlaySession::finish(const std::string& ending) {
  // A run that has already ended keeps its first ending and its one summary.
  if (!ended_) end(ending);
}

void PlaySession::end(const std::string& ending) {
  ended_ = true;
  World& world = runtime_->world();
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start_).count();
  double simulated = world.time().real_time;
  char ratio[64];
  // 12 s simulated in 0.04 s prints 300×; a wall time of zero prints 0× instead of dividing by it.
  std::snprintf(ratio, sizeof ratio, "%.0f× real time", wall > 0 ? simulated / wall : 0.0);
  if (level_report_) {
    // Must come before the lines are read, so that a level still being played is closed as
    // unfinished. Each summary call flushes the held timeline first, which puts the report after
    // the last entry.
    level_report_->finish(simulated, world.time().time, wall);
    for (const auto& line : level_report_->lines()) printer_->summary(line);
  }
  printer_->summary("ended: " + ending + "; simulated " + seconds(simulated) + " (game time " +
                    seconds(world.time().time) + ") in " + seconds(wall) + " of wall time, " + ratio);
}

}  // namespace bt::app
