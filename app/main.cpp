// bullet-train: runs the game headless from its built-in content, shows it in a window, and
// checks content files.
#include <CLI/CLI.hpp>

#include <iostream>
#include <utility>

#include "app/play_command.h"
#include "app/validate_command.h"
#include "app/window_command.h"

namespace {

// What a run is made of, alike for `play` and `window`.
void add_run_options(CLI::App* cmd, bt::app::PlayOptions& o) {
  cmd->add_option("--level", o.level, "Start at this scene (0 the menu, 1 to 10 the levels)")->check(CLI::Range(0, 99));
  cmd->add_option("--save", o.save_dir, "Save folder (default: $XDG_DATA_HOME/bullet-train)");
  cmd->add_option("--seed", o.seed, "Seed of the run's random numbers");
  cmd->add_option("--frame", o.frame, "Frame length in seconds")->check(CLI::Range(0.001, 1.0 / 3));
  cmd->add_flag("--json", o.json, "Print the trace as JSON lines");
  cmd->add_option("--until", o.until, "Stop after this many seconds of the run's clock (real time as simulated)")
      ->check(CLI::PositiveNumber);
  cmd->add_option("--content", o.content_root, "Content folder");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"bullet-train: the bullet-train game, headless and deterministic, or in a window"};
  app.require_subcommand(1);

  bt::app::ValidateOptions validate_options;
  auto* validate = app.add_subcommand("validate", "Check content files; exit 0 when all are sound, 1 otherwise");
  validate->add_option("files", validate_options.files, "Scene, template, build-settings or other content files")
      ->required();
  validate->add_option("--content", validate_options.content_root, "Content folder (for templates, tags and layers)");

  bt::app::PlayOptions play_options;
  auto* play = app.add_subcommand("play", "Play the game headless and print the timeline a player would follow");
  add_run_options(play, play_options);
  play->add_option("--input", play_options.input, "Input script (JSON or line form); default: the walkthrough");

  bt::app::WindowOptions window_options;
  std::vector<std::pair<double, std::string>> screenshots;
  auto* window = app.add_subcommand("window", "Play the game in a 1280 x 720 window (the timeline as with play)");
  add_run_options(window, window_options.play);
  window->add_option("--input", window_options.play.input, "Input script to replay in the window; default: none, you play");
  window->add_option("--screenshot-at", screenshots, "Write what the window shows at SECONDS of the run to FILE.png (repeatable)")
      ->type_name("SECONDS FILE");
  window->add_option("--exit-after", window_options.window.exit_after, "Close the window after this many seconds of the run")
      ->check(CLI::PositiveNumber);
  window->add_option("--record", window_options.window.record, "Write what you do as an input script (line form)");
  window->add_option("--speed", window_options.window.speed, "Run time per wall time (2: twice as fast)")
      ->check(CLI::Range(0.1, 1000.0));
  window->add_option("--events", window_options.window.events, "Made-up mouse and key events to drive the window (for tests)")
      ->group("");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // One line, and the status that says "you called me wrongly".
    std::cerr << "bullet-train: " << e.what() << " (see bullet-train --help)\n";
    return 2;
  }
  if (*validate) return bt::app::run_validate(validate_options);
  if (*window) {
    for (auto& [at, file] : screenshots) window_options.window.screenshots.push_back({at, file});
    return bt::app::run_window(window_options);
  }
  return bt::app::run_play(play_options);
}
