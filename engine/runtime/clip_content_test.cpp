// Clips as content: a scene whose animation player drives a camera's field of view and an
// image's fill through their reflected fields, and the faults `validate` finds in scenes and
// controllers that name clips.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/image.h"

namespace bt {
namespace {

namespace fs = std::filesystem;

// Gives each test its own small content folder on disk, holding one clip and one scene that fits
// it. Tests add broken files beside these, so a fault they see comes from what they wrote
// themselves.
class ClipContent : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time apart; the folder is emptied first
    // in case an earlier process with the same id left files behind.
    root = fs::temp_directory_path() / ("bt-clip-content-" + std::to_string(::getpid()));
    fs::remove_all(root);
    write("build_settings.json", R"({"scenes": ["scenes/stage.json"], "tags": ["Untagged"]})");
    // Zooms in over a second and fills the bar; halfway it stops itself.
    write("clips/Zoom.json", R"({"clip": "Zoom", "length": 1, "curves": [
      {"path": "Cam", "property": "Camera.field_of_view", "interpolation": "smooth", "keys": [[0, 60], [1, 30]]},
      {"path": "Hud/Bar", "property": "Image.fill_amount", "keys": [[0, 0], [1, 1]]}],
      "events": [{"time": 0.5, "method": "stop"}]})");
    write("scenes/stage.json", stage("Rig", "Zoom", true));
  }
  void TearDown() override { fs::remove_all(root); }

  // The stream is a temporary that closes at the end of its statement, so the file is complete
  // before anything reads it.
  void write(const std::string& file, const std::string& text) {
    fs::create_directories((root / file).parent_path());
    std::ofstream(root / file) << text;
  }
  // An object with an animation player of `clip`, and (when `with_targets`) the children it animates.
  static std::string stage(const std::string& name, const std::string& clip, bool with_targets) {
    // The leading comma belongs to this piece, so leaving the children out still gives valid JSON.
    std::string children = with_targets ? R"(, "children": [{"name": "Cam", "components": [{"type": "Camera"}]},
        {"name": "Hud", "children": [{"name": "Bar", "components": [{"type": "Image"}]}]}])"
                                        : "";
    return R"({"scene": "Stage", "objects": [{"name": ")" + name + R"(", "components": [
      {"type": "Animation", "fields": {"clip": ")" + clip + R"("}}])" + children + "}]}";
  }
  // Opens the content anew on each call, so files written just before are seen. Faults from
  // opening fail the test here and stay out of the returned list, which holds the file's own
  // faults.
  std::vector<std::string> validate(const std::string& file) {
    std::vector<std::string> errors;
    auto content = Content::open(root, errors);
    EXPECT_TRUE(errors.empty());
    return validate_file(content.get(), root / file);
  }

  fs::path root;
};

TEST_F(ClipContent, AnAnimationPlayerDrivesFieldsOfOtherComponentsAndStopsAtItsEvent) {
  std::vector<std::string> errors;
  RuntimeOptions options;
  options.content_root = root;
  auto runtime = Runtime::create(options, errors);
  ASSERT_TRUE(runtime) << errors.front();
  World& world = runtime->world();
  world.load_scene_now(0);
  // Checked before the objects are looked up, so a scene that fails to load reports its faults
  // instead of ending in a null dereference below.
  ASSERT_EQ(runtime->take_load_errors(), std::vector<std::string>{});
  auto* camera = world.find("Rig/Cam")->get_component<Camera>();
  auto* bar = world.find("Rig/Hud/Bar")->get_component<Image>();
  // 15 frames of 1/60 s make 0.25 s. A linear curve would have brought the field of view to 52.5
  // by now, so the lower bound of 55 tells smooth keys from linear ones.
  for (int i = 0; i < 15; ++i) world.run_frame(1.0f / 60);
  // A quarter in: smooth keys ease out of 60, the bar fills linearly.
  EXPECT_GT(camera->field_of_view, 55.0f);
  EXPECT_LT(camera->field_of_view, 60.0f);
  EXPECT_NEAR(bar->fill_amount(), 0.25f, 1e-3f);
  // 60 frames in all reach the clip's full second. Had the event not stopped it, the values would
  // be 30 and 1 instead of the halfway 45 and 0.5.
  for (int i = 0; i < 45; ++i) world.run_frame(1.0f / 60);
  EXPECT_NEAR(camera->field_of_view, 45, 0.5f) << "the event at 0.5 s stopped the clip";
  // The bar gains about 0.017 a frame, more than this tolerance, so a stop one frame late would
  // fail.
  EXPECT_NEAR(bar->fill_amount(), 0.5f, 1e-2f);
}

// One scene misspells the clip's name, the other names it rightly but lacks the children it
// animates. The fixture's own scene must come out without faults, or the other two results would
// prove little.
TEST_F(ClipContent, ValidateReportsClipsThatPointNowhereOrDoNotFitTheirObject) {
  write("scenes/missing.json", stage("Rig", "Zoomm", true));
  write("scenes/bare.json", stage("Rig", "Zoom", false));
  EXPECT_EQ(validate("scenes/stage.json"), std::vector<std::string>{});
  // The place is a path into the JSON: first object, first component, its `clip` field.
  const std::string at = ": /objects/0/components/0/fields/clip: clip ";
  EXPECT_EQ(validate("scenes/missing.json"),
            std::vector<std::string>{(root / "scenes/missing.json").string() + at +
                                     "'Zoomm' points nowhere: not in \"clips\", content/clips"});
  const std::string bare = (root / "scenes/bare.json").string() + at + "'Zoom' ";
  // One fault for each curve, in the clip's order. The extra parentheses keep the comma between
  // the braces from splitting the macro's arguments.
  EXPECT_EQ(validate("scenes/bare.json"),
            (std::vector<std::string>{bare + "animates 'Cam', which is not below 'Rig'",
                                      bare + "animates 'Hud/Bar', which is not below 'Rig'"}));
}

TEST_F(ClipContent, ValidateChecksClipFilesAndTheClipsOfControllers) {
  // `Pan` has no clip file, and as the second state it is reported at index 1.
  write("controllers/Rig.json", R"({"controller": "Rig", "layers": [{"name": "Base", "states": [
    {"name": "Zooming", "clip": "Zoom"}, {"name": "Panning", "clip": "Pan"}]}]})");
  write("clips/Shake.json", R"({"clip": "Shake", "length": 0.5, "events": [{"time": 0.6, "method": "stop"}]})");
  EXPECT_EQ(validate("clips/Zoom.json"), std::vector<std::string>{});
  EXPECT_EQ(validate("clips/Shake.json"),
            std::vector<std::string>{(root / "clips/Shake.json").string() +
                                     ": /events/0/time: the event at 0.6 s lies beyond the clip's length 0.5"});
  EXPECT_EQ(validate("controllers/Rig.json"),
            std::vector<std::string>{(root / "controllers/Rig.json").string() +
                                     ": /layers/0/states/1/clip: clip 'Pan' points nowhere"});
}

// Zoom drives an Animator here instead of an Animation. `Cam` exists but carries no Camera,
// `Hud/Bar` is absent, and the `stop` event, which passes on an Animation, finds no method on this
// object, so the one clip gives three faults.
TEST_F(ClipContent, AnAnimatorWhoseStatesPlayClipsIsCheckedAgainstItsObject) {
  write("controllers/Rig.json", R"({"controller": "Rig", "layers": [{"name": "Base", "states": [{"name": "Zooming", "clip": "Zoom"}]}]})");
  write("scenes/animated.json", R"({"scene": "Stage", "objects": [{"name": "Rig", "components": [
    {"type": "Animator", "fields": {"controller": "Rig"}}], "children": [{"name": "Cam"}]}]})");
  const std::string at = (root / "scenes/animated.json").string() + ": /objects/0/components/0/fields/controller: clip 'Zoom' ";
  EXPECT_EQ(validate("scenes/animated.json"),
            (std::vector<std::string>{at + "animates a Camera on 'Cam', which has none",
                                      at + "animates 'Hud/Bar', which is not below 'Rig'",
                                      at + "calls 'stop' at 0.5 s, which no component of 'Rig' has"}));
}

}  // namespace
}  // namespace bt
