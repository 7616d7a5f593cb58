// Audio sources: what is recorded, and how long a source counts as playing.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace bt {
namespace {

// Frames are 1/60 s, so the frame counts below turn into clip lengths directly: 30 frames are the
// 0.5 s of "horn", 6 are the 0.1 s of "click" and 60 are the 1 s of "rolling".
constexpr float kFrame = 1.0f / 60;

// Gives every test a fresh world with three clips of known length. The world member is built
// before the constructor's body runs, so the library can be filled there.
class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    AudioSystem& audio = AudioSystem::install(world);
    audio.set_clip("horn", 0.5f);
    audio.set_clip("click", 0.1f);
    audio.set_clip("rolling", 1.0f);
  }
  // A source that does not play by itself, with `clip`.
  AudioSource& source(const char* object, const char* clip) {
    // The batch stays open while the fields are set. A source has play_on_awake on unless told
    // otherwise, so without the batch it could start before the flag is cleared.
    World::LoadBatch batch(world);
    auto& s = world.create_object(object).add_component<AudioSource>();
    s.clip = {clip};
    s.play_on_awake = false;
    return s;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.run_frame(kFrame);
  }
  std::vector<std::string> sound_lines() {
    std::vector<std::string> out;
    for (const TraceEntry* e : world.trace().of_kind("sound")) out.push_back(e->text);
    return out;
  }
  World world;
};

TEST_F(AudioTest, PlaysForTheClipsLengthOfGameTime) {
  AudioSource& s = source("Train1", "horn");
  s.play();
  EXPECT_TRUE(s.is_playing());
  // 29 frames are 0.483 s, just short of the 0.5 s clip; the thirtieth frame reaches its end. The
  // pair of checks pins the end to one frame.
  frames(29);
  EXPECT_TRUE(s.is_playing());
  frames(1);
  EXPECT_FALSE(s.is_playing());
  EXPECT_EQ(sound_lines(), std::vector<std::string>{"horn played on Train1"});
  EXPECT_EQ(world.trace().of_kind("sound")[0]->data["length"], 0.5);
}

TEST_F(AudioTest, AStoppedGameHoldsItsSounds) {
  AudioSource& s = source("Train1", "horn");
  s.play();
  world.time().time_scale = 0;
  // 120 frames would outlast the clip four times over, but at time scale 0 they add no game time.
  // The 30 frames afterwards are therefore the clip's whole length.
  frames(120);
  EXPECT_TRUE(s.is_playing());
  world.time().time_scale = 1;
  frames(30);
  EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioTest, ALoopingSourcePlaysUntilStopped) {
  AudioSource& s = source("Chukchuk", "rolling");
  s.loop = true;
  s.play();
  // 2.5 s of a 1 s clip: two full rounds and half of the third, so the place within the clip is
  // 0.5 and not 2.5.
  frames(150);
  EXPECT_TRUE(s.is_playing());
  EXPECT_NEAR(s.time(), 0.5f, 1e-3);
  s.stop();
  EXPECT_FALSE(s.is_playing());
  EXPECT_EQ(sound_lines(), (std::vector<std::string>{"rolling played on Chukchuk", "rolling stopped on Chukchuk"}));
}

TEST_F(AudioTest, StoppingASilentSourceIsNotRecorded) {
  // Covers both kinds of silence: a source that was never played, and one whose clip ended by
  // itself. The one expected line also shows that running out is not recorded as a stop.
  AudioSource& s = source("Brake", "horn");
  s.stop();
  s.play();
  frames(40);  // ran out
  s.stop();
  EXPECT_EQ(sound_lines(), std::vector<std::string>{"horn played on Brake"});
}

TEST_F(AudioTest, PlayRestartsFromTheBeginning) {
  AudioSource& s = source("Speaker", "horn");
  s.play();
  frames(20);
  s.play();
  // Both runs together are 40 frames, 0.667 s, which is past the clip's end. The source still
  // plays because the second play() put it back to 0, leaving it 0.333 s in.
  frames(20);
  EXPECT_TRUE(s.is_playing());
  EXPECT_EQ(world.trace().count("sound", "played"), 2);
}

TEST_F(AudioTest, PlayOnAwakePlaysEachTimeTheSourceIsEnabled) {
  // Builds its source without source(), since that helper turns play_on_awake off. The clip has to
  // be set before commit(), where the source wakes and plays it.
  World::LoadBatch batch(world);
  auto& o = world.create_object("Chukchuk");
  auto& s = o.add_component<AudioSource>();
  s.clip = {"rolling"};
  batch.commit();
  EXPECT_TRUE(s.is_playing());
  o.set_active(false);
  EXPECT_FALSE(s.is_playing());
  o.set_active(true);
  EXPECT_TRUE(s.is_playing());
  EXPECT_EQ(sound_lines(), (std::vector<std::string>{"rolling played on Chukchuk", "rolling stopped on Chukchuk",
                                                     "rolling played on Chukchuk"}));
}

TEST_F(AudioTest, AnInactiveOrDisabledSourceDoesNotStart) {
  AudioSource& s = source("Horn", "horn");
  // Tries play() with the object inactive, then with the object active but the component disabled.
  // Either one alone must block the sound and keep it out of the trace.
  s.object().set_active(false);
  s.play();
  s.play_one_shot({"click"});
  s.object().set_active(true);
  s.set_enabled(false);
  s.play();
  EXPECT_FALSE(s.is_playing());
  EXPECT_TRUE(sound_lines().empty());
}

TEST_F(AudioTest, ADestroyedSourceGoesQuietly) {
  AudioSource& s = source("Horn", "horn");
  s.play();
  world.destroy(s.object());
  // A frame runs after destroy() so that a stop recorded late, during the frame, would be counted
  // too.
  frames(1);
  EXPECT_EQ(world.trace().count("sound", "stopped"), 0);
}

TEST_F(AudioTest, AOneShotPlaysBesideTheClipAndStopEndsBoth) {
  AudioSource& s = source("UIController", "horn");
  s.play_one_shot({"click"});
  EXPECT_TRUE(s.is_playing());
  // 6 frames are the length of "click". The source counts as playing through its one-shot alone,
  // as "horn" has not been started yet.
  frames(6);
  EXPECT_FALSE(s.is_playing());
  s.play();
  s.play_one_shot({"click"});
  s.stop();
  EXPECT_FALSE(s.is_playing());
  frames(1);
  EXPECT_FALSE(s.is_playing());
  auto lines = world.trace().of_kind("sound");
  // Two one-shots, one play and a single stop line. stop() silences the clip and the one-shot
  // together but is recorded once, under the clip's name.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]->text, "click played on UIController");
  EXPECT_EQ(lines[0]->data["one_shot"], true);
  EXPECT_EQ(lines[3]->text, "horn stopped on UIController");
}

TEST_F(AudioTest, PauseHoldsThePlaceAndUnpauseGoesOn) {
  AudioSource& s = source("Radio", "horn");
  s.play();
  frames(15);
  s.pause();
  EXPECT_FALSE(s.is_playing());
  frames(60);
  // 15 frames put the place at 0.25 s and the 60 paused frames add nothing. 14 more make 29, still
  // playing; one more makes 30 and ends the clip.
  EXPECT_NEAR(s.time(), 0.25f, 1e-3);
  s.unpause();
  EXPECT_TRUE(s.is_playing());
  frames(14);
  EXPECT_TRUE(s.is_playing());
  frames(1);
  EXPECT_FALSE(s.is_playing());
  EXPECT_EQ(sound_lines(), (std::vector<std::string>{"horn played on Radio", "horn paused on Radio",
                                                     "horn resumed on Radio"}));
}

TEST_F(AudioTest, AClipMissingFromTheLibraryIsRecordedAndEndsAtOnce) {
  AudioSource& s = source("Horn", "nosuch");
  s.play();
  EXPECT_FALSE(s.is_playing());
  ASSERT_EQ(world.trace().count("sound", "nosuch played on Horn"), 1);
  // Reads the newest trace entry, so play() must record nothing after its own line.
  EXPECT_EQ(world.trace().entries().back().data["unknown_clip"], true);
}

TEST_F(AudioTest, MethodsAreCallableByName) {
  AudioSource& s = source("Horn", "horn");
  // call() reports whether the named method could be run; the state check after it shows that the
  // method really took effect.
  ASSERT_TRUE(s.call("play").ok);
  EXPECT_TRUE(s.is_playing());
  ASSERT_TRUE(s.call("stop").ok);
  EXPECT_FALSE(s.is_playing());
}

}  // namespace
}  // namespace bt
