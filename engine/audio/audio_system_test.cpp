// The clip library file: its one shape, and one line per fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace bt {
namespace {

// The temporary stream is closed at the end of its statement, so the text is on disk before the
// path is handed out. An existing file of that name is overwritten, which is why each test uses
// its own name.
std::filesystem::path write_file(const std::string& name, const std::string& text) {
  auto path = std::filesystem::temp_directory_path() / name;
  std::ofstream(path) << text;
  return path;
}

TEST(ClipLibrary, ReadsNamesAndLengths) {
  World world;
  AudioSystem& audio = AudioSystem::install(world);
  std::vector<std::string> errors;
  // "click" has a whole number as its length, which must be accepted as a float like 2.5.
  auto path = write_file("bt_clips_ok.json", R"({"clips": {"horn": 2.5, "click": 1}})");
  ASSERT_TRUE(audio.load_clips(path, errors));
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(audio.clip_length("horn"), 2.5f);
  EXPECT_EQ(audio.clip_length("click"), 1.0f);
  EXPECT_FALSE(audio.clip_length("none").has_value());
}

TEST(ClipLibrary, EachFaultIsOneLineAndNothingIsAdded) {
  World world;
  AudioSystem& audio = AudioSystem::install(world);
  std::vector<std::string> errors;
  auto path = write_file("bt_clips_bad.json", R"({"clips": {"horn": 0, "click": "long", "ok": 1}, "volume": 1})");
  EXPECT_FALSE(audio.load_clips(path, errors));
  std::string f = path.string();
  // Unknown keys are checked before the clips, so "volume" comes first. The clips follow in name
  // order, not file order, because the JSON library sorts object keys: "click" before "horn". "ok"
  // is valid and has no line, yet the clip count of 0 shows that it was not added either.
  EXPECT_EQ(errors, (std::vector<std::string>{
                        f + ": /volume: unknown key 'volume' (a clip library has only \"clips\")",
                        f + ": /clips/click: expected a length in seconds above 0, got \"long\"",
                        f + ": /clips/horn: expected a length in seconds above 0, got 0",
                    }));
  EXPECT_EQ(audio.clip_count(), 0u);
}

TEST(ClipLibrary, BrokenJsonIsOneLineWithItsPlace) {
  World world;
  std::vector<std::string> errors;
  auto path = write_file("bt_clips_broken.json", "{\"clips\": {\n\"horn\": }\n}");
  EXPECT_FALSE(AudioSystem::install(world).load_clips(path, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(path.string() + ": parse error at line 2"), std::string::npos) << errors[0];
}

TEST(ClipLibrary, TheShippedLibraryIsSound) {
  World world;
  std::vector<std::string> errors;
  // Prints the first fault when the check fails; the test for empty keeps front() from being
  // called on an empty vector.
  EXPECT_TRUE(AudioSystem::install(world).load_clips(std::string(BT_CONTENT_DIR) + "/audio/clips.json", errors))
      << (errors.empty() ? "" : errors.front());
}

}  // namespace
}  // namespace bt
