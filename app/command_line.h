#pragma once
// The command line of bullet-train: its subcommands and their options.

#include <ostream>
#include <variant>

#include "app/play_command.h"
#include "app/validate_command.h"
#include "app/window_command.h"

namespace bt::app {

enum class Command { Play, Validate, Window };

struct CommandLine {
  Command command = Command::Play;
  PlayOptions play;
  ValidateOptions validate;
  WindowOptions window;
};

// The command to run, or the exit status when there is none: 0 after help or the version
// (printed on `out`), 2 after a fault in the arguments (one line on `err`).
std::variant<CommandLine, int> parse_command_line(int argc, const char* const* argv, std::ostream& out,
                                                  std::ostream& err);

}  // namespace bt::app
