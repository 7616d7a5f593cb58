/*
 * Plays one session headless, stepping frames of fixed length with no pause between them until a
 * step reports the end.
 */
#include "app/play_command.h"

#include "app/play_session.h"

namespace bt::app {

int run_play(const PlayOptions& options) {
  int status = 0;
  auto session = PlaySession::open(options, "playing", true, status);
  if (!session) return status;
  while (!session->step(static_cast<float>(options.frame))) {
  }
  return session->status();
}

}  // namespace bt::app
