#include "app/window_command.h"

#include "app/play_session.h"

namespace bt::app {

int run_window(const WindowOptions& options) {
  const PlayOptions& play = options.play;
  int status = 0;
  // A window without a script is the player's: no walkthrough plays for them.
  auto session = PlaySession::open(play, "showing", false, status);
  if (!session) return status;
  window::WindowSettings settings = options.window;
  settings.frame = play.frame;
  window::WindowGame game;
  game.world = &session->world();
  game.step = [&session](float frame) { session->step(frame); };
  game.close = [&session](const std::string& why) { session->finish(why); };
  int shown = window::run_window(settings, game);
  if (shown != 0) {
    session->finish("the window failed");
    return shown;
  }
  return session->status();
}

}  // namespace bt::app
