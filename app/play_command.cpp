#include "app/play_command.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/expectations.h"
#include "app/timeline_printer.h"
#include "engine/input/input_system.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/content.h"
#include "engine/services/analytics.h"
#include "engine/services/progress_store.h"
#include "engine/services/sqlite_store.h"

namespace bt::app {

namespace {

constexpr double kDefaultLimit = 900;  // seconds of the run's clock, when nothing else ends it

std::filesystem::path walkthrough_for(const std::filesystem::path& content, int scene) {
  char name[32];
  std::snprintf(name, sizeof name, "level%02d", scene);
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

int run_play(const PlayOptions& options) {
  // The menu comes first once it exists; until then level 1 stands in for it.
  int start_scene = options.level.value_or(1);

  // The script is checked before the save is touched: bad input leaves everything as it was.
  std::vector<std::string> errors;
  std::filesystem::path script_path =
      options.input.empty() ? walkthrough_for(options.content_root, start_scene) : std::filesystem::path(options.input);
  std::optional<InputScript> script;
  if (!script_path.empty()) {
    script = load_input_script(script_path, errors);
    if (script) {
      auto faults = check_expectation_forms(script->expectations);
      errors.insert(errors.end(), faults.begin(), faults.end());
      if (!faults.empty()) script.reset();
    }
    if (!script) {
      for (const auto& e : errors) std::cerr << e << "\n";
      return 2;
    }
  }

  std::filesystem::path save_dir = options.save_dir.empty() ? default_save_dir() : std::filesystem::path(options.save_dir);
  SqliteStore::OpenResult opened = SqliteStore::open(save_dir);
  if (!opened.message.empty()) std::cerr << "bullet-train: " << opened.message << "\n";

  RuntimeOptions rt_options;
  rt_options.seed = options.seed;
  rt_options.content_root = options.content_root;
  rt_options.store = opened.store.get();
  auto runtime = Runtime::create(rt_options, errors);
  if (!runtime) {
    for (const auto& e : errors) std::cerr << e << "\n";
    return 1;
  }
  World& world = runtime->world();
  if (start_scene >= runtime->content().scene_count()) {
    std::cerr << "bullet-train: --level " << start_scene << ": the build has scenes 0 to "
              << runtime->content().scene_count() - 1 << "\n";
    return 2;
  }

  if (auto* analytics = world.system<Analytics>()) {
    std::string error;
    if (opened.store->persistent() && !analytics->add_file_sink(save_dir / "analytics.jsonl", error))
      std::cerr << "bullet-train: " << error << "\n";
  }

  if (script)
    if (auto* input = world.system<InputSystem>()) input->add_script(*script);

  TimelinePrinter printer(std::cout, options.json);
  world.trace().add_listener([&printer](const TraceEntry& e) { printer.add(e); });
  printer.header("bullet-train: playing scene " + std::to_string(start_scene) +
                 (script ? " with " + script_path.string() : std::string(" without input")) + ", seed " +
                 std::to_string(options.seed));

  // Starting at a level is choosing it in the level selection: the level's number is stored.
  StoreBaseline baseline = script ? capture_baseline(world, script->expectations) : StoreBaseline{};
  if (start_scene >= 1) world.store().set_int("currLevel", start_scene);
  auto wall_start = std::chrono::steady_clock::now();
  world.load_scene_now(start_scene);
  auto load_faults = runtime->take_load_errors();
  for (const auto& e : load_faults) std::cerr << e << "\n";
  if (!load_faults.empty()) return 1;

  double limit = options.until.value_or(kDefaultLimit);
  const auto* input = world.system<InputSystem>();
  int status = 0;
  std::string ending;
  for (;;) {
    world.run_frame(static_cast<float>(options.frame));
    printer.tick(world.time().real_time);
    auto faults = runtime->take_load_errors();
    if (!faults.empty()) {
      for (const auto& e : faults) std::cerr << e << "\n";
      return 1;
    }
    if (world.quit_requested()) {
      ending = "the game quit";
      break;
    }
    bool script_done = !script || !input || input->pending_events() == 0;
    if (script_done && script) {
      bool all_hold = true;
      for (const auto& e : script->expectations)
        if (check_expectation(world, e, baseline)) {
          all_hold = false;
          break;
        }
      if (all_hold) {
        ending = script->expectations.empty() ? "the script ended" : "everything the script expects holds";
        break;
      }
    }
    if (world.time().real_time >= limit) {
      ending = options.until ? "the time limit passed" : "the run's time ran out";
      if (script)
        for (const auto& e : script->expectations)
          if (auto why = check_expectation(world, e, baseline)) {
            std::cerr << e.place << ": expected " << e.kind;
            for (const auto& w : e.words) std::cerr << " " << w;
            std::cerr << ", but " << *why << "\n";
            status = 1;
          }
      break;
    }
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  double simulated = world.time().real_time;
  char ratio[64];
  std::snprintf(ratio, sizeof ratio, "%.0f× real time", wall > 0 ? simulated / wall : 0.0);
  printer.summary("ended: " + ending + "; simulated " + seconds(simulated) + " (game time " +
                  seconds(world.time().time) + ") in " + seconds(wall) + " of wall time, " + ratio);
  return status;
}

}  // namespace bt::app
