// The train levels' walkthroughs brake, switch and stop by what the timeline shows, not by the
// clock, so each one plays out as it says with any of the three trains owned and selected (the
// walkthrough tests play them with train 1, a fresh install's).
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "app/play_session.h"
#include "engine/core/testing/scratch_folder.h"
#include "engine/services/sqlite_store.h"

namespace bt::app {
namespace {

struct TrainRun {
  const char* walkthrough;
  int level;
  int train;
};

void PrintTo(const TrainRun& run, std::ostream* os) { *os << run.walkthrough << " with train " << run.train; }

std::string name_of(const ::testing::TestParamInfo<TrainRun>& info) {
  std::string name = std::string(info.param.walkthrough) + "_train" + std::to_string(info.param.train);
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

class WalkthroughWithTrain : public ::testing::TestWithParam<TrainRun> {
 protected:
  const bt::testing::ScratchFolder scratch_{"bt-train-walk"};
  const std::filesystem::path& dir_ = scratch_.path();
};

TEST_P(WalkthroughWithTrain, PlaysOutAsItSays) {
  const TrainRun& run = GetParam();
  {
    // The save of a player who bought the train and chose it in the train selection.
    auto opened = SqliteStore::open(dir_);
    ASSERT_TRUE(opened.store->persistent()) << opened.message;
    opened.store->set_int("BulletTrains" + std::to_string(run.train), 0);
    opened.store->set_int("SelectedTrain", run.train);
  }
  PlayOptions options;
  options.level = run.level;
  options.input = std::string(BT_CONTENT_DIR) + "/walkthroughs/" + run.walkthrough + ".txt";
  options.save_dir = dir_.string();
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  int status = 0;
  auto session = PlaySession::open(options, "playing", true, status);
  ASSERT_NE(session, nullptr);
  while (!session->step(static_cast<float>(options.frame))) {
  }
  status = session->status();
  const std::string timeline = ::testing::internal::GetCapturedStdout();
  const std::string errors = ::testing::internal::GetCapturedStderr();
  const std::string on_track = "train " + std::to_string(run.train) + " on the track: Train" + std::to_string(run.train);
  EXPECT_NE(timeline.find(on_track), std::string::npos) << "the level drives another train";
  EXPECT_EQ(status, 0) << errors << timeline.substr(timeline.size() > 6000 ? timeline.size() - 6000 : 0);
}

// Trains 2 and 3: 1.3 and 1.55 times train 1's pace. The failure walkthroughs fail as they
// intend with them too. In levels 4 and 10 the walk on foot starts where the train stood: the
// yard's cash and brambles lie within half a unit of it, and the fight waits for the robot
// near the guards.
INSTANTIATE_TEST_SUITE_P(
    FasterTrains, WalkthroughWithTrain,
    ::testing::Values(TrainRun{"level01", 1, 2}, TrainRun{"level01", 1, 3},
                      TrainRun{"level01-overspeed", 1, 2}, TrainRun{"level01-overspeed", 1, 3},
                      TrainRun{"level02", 2, 2}, TrainRun{"level02", 2, 3},
                      TrainRun{"level03", 3, 2}, TrainRun{"level03", 3, 3},
                      TrainRun{"level03-obstacle", 3, 2}, TrainRun{"level03-obstacle", 3, 3},
                      TrainRun{"level03-oncoming", 3, 2}, TrainRun{"level03-oncoming", 3, 3},
                      TrainRun{"level04", 4, 2}, TrainRun{"level04", 4, 3},
                      TrainRun{"level09", 9, 2}, TrainRun{"level09", 9, 3},
                      TrainRun{"level09-overspeed", 9, 2}, TrainRun{"level09-overspeed", 9, 3},
                      TrainRun{"level10", 10, 2}, TrainRun{"level10", 10, 3},
                      TrainRun{"level10-siding", 10, 2}, TrainRun{"level10-siding", 10, 3}),
    name_of);

}  // namespace
}  // namespace bt::app
