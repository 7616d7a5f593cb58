#include "app/window_command.h"

#include <iostream>
#include <limits>

#include "app/play_session.h"

namespace bt::app {

int run_window(const WindowOptions& options) {
  PlayOptions play = options.play;
  // A player's session has no time limit of its own; --until still sets one.
  if (!play.until) play.until = std::numeric_limits<double>::infinity();
  window::WindowSettings settings = options.window;
  settings.frame = play.frame;
  std::string error;
  auto shown = window::GameWindow::open(settings, error);
  if (!shown) {
    std::cerr << "bullet-train: " << error << "\n";
    return 1;
  }
  int status = 0;
  // A window without a script is the player's: no walkthrough plays for them.
  auto session = PlaySession::open(play, "showing", false, status);
  if (!session) return status;
  window::WindowGame game;
  game.world = &session->world();
  game.step = [&session](float frame) { session->step(frame); };
  game.close = [&session](const std::string& why) { session->finish(why); };
  int ran = shown->run(game);
  return ran != 0 ? ran : session->status();
}

}  // namespace bt::app
