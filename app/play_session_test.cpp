// A run's end: a script whose section never starts does not pass for a finished one.
#include "app/play_session.h"
#include "engine/core/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace bt::app {
namespace {

class PlaySessionTest : public ::testing::Test {
 protected:
  // Plays `script` from level 1 for at most `until` seconds; the status, and stderr in `errors`.
  int play(const std::string& script, double until, std::string& errors) {
    // The temporary stream closes at the end of the statement, so the script is fully written
    // before the session reads it.
    std::ofstream(dir_ / "walk.txt") << script;
    PlayOptions options;
    options.level = 1;
    options.input = (dir_ / "walk.txt").string();
    // A save folder inside the scratch folder keeps the test away from the default save.
    options.save_dir = (dir_ / "save").string();
    options.until = until;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    int status = 0;
    auto session = PlaySession::open(options, "playing", true, status);
    // When the session cannot start, the status set by open is the one returned.
    if (session) {
      while (!session->step(static_cast<float>(options.frame))) {
      }
      status = session->status();
    }
    timeline_ = ::testing::internal::GetCapturedStdout();
    errors = ::testing::internal::GetCapturedStderr();
    return status;
  }
  // Must stay declared before dir_, which refers to the path this object holds.
  const bt::testing::ScratchFolder scratch_{"bt-play-session"};
  const std::filesystem::path& dir_ = scratch_.path();
  std::string timeline_;
};

TEST_F(PlaySessionTest, ASectionWaitingForALineThatNeverComesRunsToTheLimitAndFails) {
  std::string errors;
  // The press at 6 s plays, but the second section waits for a zone that is never entered. Its
  // event stays pending, so the script does not count as done and the run goes on to the 12 s
  // limit.
  EXPECT_EQ(play("at 6 press TutorialOK\nafter trace zone Nowhere entered\nat 0 press EngineButton\n", 12, errors), 1);
  // The 2 is the script's line with the waiting condition, not the line of the event behind it.
  EXPECT_EQ(errors, (dir_ / "walk.txt").string() +
                        ":2: 'after trace zone Nowhere entered' still waited when the run ended: no such timeline "
                        "line came\n");
  EXPECT_NE(timeline_.find("ended: the time limit passed; simulated 12.0 s"), std::string::npos) << timeline_;
  EXPECT_EQ(timeline_.find("EngineButton pressed"), std::string::npos);
}

TEST_F(PlaySessionTest, ASectionWhoseLineComesPlaysAndTheRunEnds) {
  std::string errors;
  // The second section is timed from the awaited line, so its press comes about half a second
  // after the first, far inside the 60 s limit.
  EXPECT_EQ(play("at 6 press TutorialOK\nafter trace button TutorialOK pressed\nat 0.5 press EngineButton\n"
                 "expect trace button EngineButton pressed\n",
                 60, errors),
            0)
      << errors;
  EXPECT_NE(timeline_.find("TutorialOK pressed seen: 1 events timed from here"), std::string::npos) << timeline_;
  EXPECT_NE(timeline_.find("ended: everything the script expects holds"), std::string::npos) << timeline_;
}

}  // namespace
}  // namespace bt::app
