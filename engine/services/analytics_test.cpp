// Analytics: both kinds of event reach the trace and every sink; the file sink writes one JSON
// line per event and keeps what was there.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "engine/core/world.h"
#include "engine/services/analytics.h"

namespace bt {
namespace {

std::filesystem::path fresh_dir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() /
             ("bt-analytics-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::vector<std::string> lines_of(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Analytics, BothKindsReachTheTraceAndTheMemorySinkExactlyAsGiven) {
  World world;
  auto& analytics = Analytics::install(world);
  auto& memory = analytics.add_memory_sink();
  world.run_frame(1.0f / 60);
  analytics.log_event("LevelProgression", "Started", "Level2");
  analytics.custom_event("ShowReward:RewardGive :RewardComplete");
  analytics.custom_event("Rating Ingame : 3", {{"stars", 3}});

  ASSERT_EQ(memory.events().size(), 3u);
  const AnalyticsEvent& sdk = memory.events()[0];
  EXPECT_EQ(sdk.source, "sdk");
  EXPECT_EQ(sdk.name, "LevelProgression");
  EXPECT_EQ(sdk.parameters, (nlohmann::json{{"Started", "Level2"}}));
  EXPECT_EQ(sdk.frame, 1);
  EXPECT_EQ(memory.events()[1].source, "engine");
  EXPECT_EQ(memory.events()[1].name, "ShowReward:RewardGive :RewardComplete");
  EXPECT_TRUE(memory.events()[1].parameters.empty());

  auto lines = world.trace().of_kind("analytics");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]->text, "event \"LevelProgression\" \"Started\" = \"Level2\"");
  EXPECT_EQ(lines[1]->text, "custom event \"ShowReward:RewardGive :RewardComplete\"");
  EXPECT_EQ(lines[2]->text, "custom event \"Rating Ingame : 3\" {\"stars\":3}");
  EXPECT_EQ(Analytics::install(world).events_sent(), 3) << "a second install returns the same system";
}

TEST(Analytics, TheFileSinkAppendsOneJsonLinePerEventAndFlushesEach) {
  auto dir = fresh_dir("lines");
  auto file = dir / "analytics.jsonl";
  { std::ofstream(file) << "{\"earlier\":\"run\"}\n"; }

  World world;
  auto& analytics = Analytics::install(world);
  std::string error;
  ASSERT_TRUE(analytics.add_file_sink(file, error)) << error;
  analytics.log_event("LevelProgression", "Failed", "Level0");
  // Written and flushed before the next event: readable now, by another reader.
  EXPECT_EQ(lines_of(file).size(), 2u);
  analytics.custom_event("NOT Agrees To Rate On Store");
  analytics.custom_event("line\nbreak \"quoted\"");

  auto lines = lines_of(file);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "{\"earlier\":\"run\"}");
  auto first = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(first["source"], "sdk");
  EXPECT_EQ(first["name"], "LevelProgression");
  EXPECT_EQ(first["parameters"], (nlohmann::json{{"Failed", "Level0"}}));
  EXPECT_EQ(nlohmann::json::parse(lines[2])["name"], "NOT Agrees To Rate On Store");
  EXPECT_EQ(nlohmann::json::parse(lines[3])["name"], "line\nbreak \"quoted\"");
  std::filesystem::remove_all(dir);
}

TEST(Analytics, AFileThatCannotBeOpenedIsOneLine) {
  World world;
  std::string error;
  EXPECT_FALSE(Analytics::install(world).add_file_sink("/nonexistent-dir/analytics.jsonl", error));
  EXPECT_EQ(error, "/nonexistent-dir/analytics.jsonl: cannot be opened for appending: No such file or directory");
}

TEST(Analytics, TheFileSinkWritesNoWhereButItsOwnFile) {
  auto dir = fresh_dir("links");
  auto target = dir / "elsewhere.txt";
  { std::ofstream(target) << "not the game's\n"; }
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* reason;
  } cases[] = {
      {"a symbolic link to a file",
       [&](const auto& file) { std::filesystem::create_symlink(target, file); },
       "it is a symbolic link"},
      {"a dangling symbolic link",
       [&](const auto& file) { std::filesystem::create_symlink(dir / "would-be-created", file); },
       "it is a symbolic link"},
      {"a FIFO", [](const auto& file) { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); },
       "it is not a regular file"},
      {"a directory", [](const auto& file) { std::filesystem::create_directory(file); },
       "it is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = dir / "analytics.jsonl";
    std::filesystem::remove_all(file);
    c.make(file);
    World world;
    std::string error;
    EXPECT_FALSE(Analytics::install(world).add_file_sink(file, error));
    EXPECT_EQ(error, file.string() + ": cannot be opened for appending: " + c.reason);
  }
  EXPECT_EQ(lines_of(target), std::vector<std::string>{"not the game's"});
  EXPECT_FALSE(std::filesystem::exists(dir / "would-be-created"));
  std::filesystem::remove_all(dir);
}

// A sink whose disk is full.
class FullDisk final : public AnalyticsSink {
 public:
  std::string name() const override { return "full.jsonl"; }
  bool write(const AnalyticsEvent&, std::string& error) override {
    error = "full.jsonl: cannot be written";
    return false;
  }
};

TEST(Analytics, AFailingSinkIsReportedOnceAndTheOthersKeepEverything) {
  World world;
  auto& analytics = Analytics::install(world);
  analytics.add_sink(std::make_unique<FullDisk>());
  auto& memory = analytics.add_memory_sink();
  for (int i = 0; i < 3; ++i) analytics.custom_event("Agrees To Rate On Store");
  EXPECT_EQ(memory.events().size(), 3u);
  EXPECT_EQ(world.trace().count("analytics", "sink full.jsonl failed: full.jsonl: cannot be written"), 1);
}

}  // namespace
}  // namespace bt
