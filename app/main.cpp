// bullet-train: runs the game headless from its built-in content, shows it in a window, and
// checks content files.
#include <iostream>

#include "app/command_line.h"

int main(int argc, char** argv) {
  auto parsed = bt::app::parse_command_line(argc, argv, std::cout, std::cerr);
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  const auto& line = std::get<bt::app::CommandLine>(parsed);
  switch (line.command) {
    case bt::app::Command::Validate: return bt::app::run_validate(line.validate);
    case bt::app::Command::Window: return bt::app::run_window(line.window);
    case bt::app::Command::Play: break;
  }
  return bt::app::run_play(line.play);
}
