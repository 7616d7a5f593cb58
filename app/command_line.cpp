/*
 * Builds the CLI11 parser for the three subcommands, binds their options to the fields of one
 * CommandLine, and turns the result of parsing into that object or an exit status. A leading bare
 * word is checked against the registered subcommands first, then the parser fills the bound
 * fields, and only afterwards are the screenshot pairs copied over and the Command chosen. Number
 * options pass a check of their raw text before any range check, so the ranges see only plain,
 * finite numbers.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace bt::app {

namespace {

// Whole numbers in plain decimal: "0x1" or "1e3" would otherwise be read as some other number.
const CLI::Validator kDecimal(
    [](std::string& s) -> std::string {
      // Unsigned and 64 bits wide, so --seed can use its full range. from_chars takes no minus
      // sign for an unsigned type, so "-1" fails at its first character.
      std::uint64_t v = 0;
      auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
      // from_chars stops at the first character it can't use: "0x1" reads as 0 with end at the
      // "x", and the comparison with the end of the text refuses it. A number that overflows still
      // has all its digits consumed, so it passes here and gets the message below.
      if (s.empty() || ec == std::errc::invalid_argument || end != s.data() + s.size())
        return "expected a whole number in decimal, got " + s;
      if (ec == std::errc::result_out_of_range) return "the number " + s + " is too large";
      return {};
    },
    "DECIMAL");

// Range checks let "nan" through, and a run measured in it would never end.
const CLI::Validator kFinite(
    [](std::string& s) -> std::string {
      double v = 0;
      auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
      // from_chars reads "nan" and "inf" without an error, so isfinite has to refuse them. "1e999"
      // fails through ec, and "1.5s" through the leftover "s".
      if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return "expected a number, got " + s;
      return {};
    },
    "NUMBER");

// The longest --until: a day of the run's clock, already millions of frames.
constexpr double kLongestRun = 24 * 60 * 60;

// What a run is made of, alike for `play` and `window`.
void add_run_options(CLI::App* cmd, PlayOptions& o) {
  // The option is kept in a variable so that --campaign can exclude it; giving both is a parse
  // error.
  auto* level = cmd->add_option("--level", o.level, "Start at this scene (0 the menu, 1 to 10 the levels)")
                    ->check(kDecimal)
                    ->check(CLI::Range(0, 99));
  cmd->add_flag("--campaign", o.campaign,
                "Play the whole game from a fresh install (walkthroughs/campaign.txt, a fresh save unless --save) "
                "and report each level")
      ->excludes(level);
  cmd->add_option("--save", o.save_dir, "Save folder (default: $XDG_DATA_HOME/bullet-train)");
  cmd->add_option("--seed", o.seed, "Seed of the run's random numbers (0 to 18446744073709551615)")->check(kDecimal);
  cmd->add_option("--frame", o.frame, "Frame length in seconds")->check(kFinite)->check(CLI::Range(0.001, 1.0 / 3));
  cmd->add_flag("--json", o.json, "Print the trace as JSON lines");
  // Zero lies inside the closed range, so PositiveNumber is what refuses it. The upper end, 86400
  // seconds, is still accepted.
  cmd->add_option("--until", o.until, "Stop after this many seconds of the run's clock (real time as simulated)")
      ->check(kFinite)
      ->check(CLI::PositiveNumber)
      ->check(CLI::Range(0.0, kLongestRun));
  cmd->add_option("--content", o.content_root, "Content folder");
}

}  // namespace

std::variant<CommandLine, int> parse_command_line(int argc, const char* const* argv, std::ostream& out,
                                                  std::ostream& err) {
  CLI::App app{"bullet-train: the bullet-train game, headless and deterministic, or in a window"};
  // Exactly one subcommand must be given. The choice of Command at the end relies on it.
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("bullet-train ") + BT_VERSION);

  // The options keep references to these fields and write to them during app.parse, so this object
  // must stay in place until parsing is over. Fields whose option is absent keep their defaults.
  CommandLine line;
  auto* validate = app.add_subcommand("validate", "Check content files; exit 0 when all are sound, 1 otherwise");
  validate->add_option("files", line.validate.files, "Scene, template, build-settings or other content files")
      ->required();
  validate->add_option("--content", line.validate.content_root, "Content folder (for templates, tags and layers)");

  auto* play = app.add_subcommand("play", "Play the game headless and print the timeline a player would follow");
  add_run_options(play, line.play);
  play->add_option("--input", line.play.input, "Input script (JSON or line form); default: the walkthrough");

  std::vector<std::pair<double, std::string>> screenshots;
  auto* window = app.add_subcommand("window", "Play the game in a 1280 x 720 window (the timeline as with play)");
  add_run_options(window, line.window.play);
  window->add_option("--input", line.window.play.input, "Input script to replay in the window; default: none, you play");
  window->add_option("--screenshot-at", screenshots, "Write what the window shows at SECONDS of the run to FILE.png (repeatable)")
      ->type_name("SECONDS FILE");
  window->add_option("--exit-after", line.window.window.exit_after, "Close the window after this many seconds of the run")
      ->check(kFinite)
      ->check(CLI::PositiveNumber);
  window->add_option("--record", line.window.window.record, "Write what you do as an input script (line form)");
  window->add_option("--speed", line.window.window.speed, "Run time per wall time (2: twice as fast)")
      ->check(kFinite)
      ->check(CLI::Range(0.1, 1000.0));
  window->add_option("--events", line.window.window.events, "Made-up mouse and key events to drive the window (for tests)")
      ->group("");

  // Only a first word without a leading dash is checked; "--version" and other options go straight
  // to the parser.
  if (argc > 1 && argv[1][0] != '-') {
    bool known = false;
    // The filter makes CLI11 list the registered subcommands. Without one it returns those already
    // parsed, and before app.parse there are none.
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
      known |= sub->get_name() == argv[1];
    if (!known) {
      // Otherwise only "a subcommand is required" would be said, not which word was wrong.
      err << "bullet-train: unknown subcommand '" << argv[1]
          << "'; expected validate, play or window (see bullet-train --help)\n";
      return 2;
    }
  }
  // Help and version requests are thrown too, as classes derived from ParseError. They must be
  // caught before it, or asking for help would end as a fault with status 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e, out, err);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::ParseError& e) {
    // One line, and the status that says "you called me wrongly".
    err << "bullet-train: " << e.what() << " (see bullet-train --help)\n";
    return 2;
  }
  for (auto& [at, file] : screenshots) line.window.window.screenshots.push_back({at, file});
  // A CLI::App converts to true when it was given on the command line. With one subcommand
  // required, neither validate nor window leaves play.
  line.command = *validate ? Command::Validate : *window ? Command::Window : Command::Play;
  return line;
}

}  // namespace bt::app
