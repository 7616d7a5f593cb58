// bullet-train: runs the game headless from its built-in content, and checks content files.
#include <CLI/CLI.hpp>

#include <iostream>

#include "app/play_command.h"
#include "app/validate_command.h"

int main(int argc, char** argv) {
  CLI::App app{"bullet-train: the bullet-train game, headless and deterministic"};
  app.require_subcommand(1);

  bt::app::ValidateOptions validate_options;
  auto* validate = app.add_subcommand("validate", "Check content files; exit 0 when all are sound, 1 otherwise");
  validate->add_option("files", validate_options.files, "Scene, template, build-settings or other content files")
      ->required();
  validate->add_option("--content", validate_options.content_root, "Content folder (for templates, tags and layers)");

  bt::app::PlayOptions play_options;
  auto* play = app.add_subcommand("play", "Play the game headless and print the timeline a player would follow");
  play->add_option("--level", play_options.level, "Start at this scene (0 the menu, 1 to 10 the levels)")
      ->check(CLI::Range(0, 99));
  play->add_option("--input", play_options.input, "Input script (JSON or line form); default: the walkthrough");
  play->add_option("--save", play_options.save_dir, "Save folder (default: $XDG_DATA_HOME/bullet-train)");
  play->add_option("--seed", play_options.seed, "Seed of the run's random numbers");
  play->add_option("--frame", play_options.frame, "Frame length in seconds")->check(CLI::Range(0.001, 1.0 / 3));
  play->add_flag("--json", play_options.json, "Print the trace as JSON lines");
  play->add_option("--until", play_options.until, "Stop after this many seconds of the run's clock (real time as simulated)")
      ->check(CLI::PositiveNumber);
  play->add_option("--content", play_options.content_root, "Content folder");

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
  return bt::app::run_play(play_options);
}
