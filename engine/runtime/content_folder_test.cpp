// Everything a run reads comes from its content folder, and a scene's asset names must point
// at assets that folder holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_loader.h"

namespace bt {
namespace {

class ContentFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep both parallel processes and the tests within one
    // process in separate folders.
    dir = std::filesystem::temp_directory_path() / ("bt-content-folder-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Returns the full path, which the validator takes and which its messages begin with.
  std::filesystem::path write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories((dir / name).parent_path());
    std::ofstream(dir / name) << text;
    return dir / name;
  }
  std::filesystem::path dir;
};

// The listed scene file is never written: creating a runtime is expected to need just the build
// settings, and the folder is compared without loading a mesh.
TEST_F(ContentFolderTest, MeshesComeFromTheRunsContentFolder) {
  write("build_settings.json", R"({"scenes": ["scenes/s.json"]})");
  RuntimeOptions options;
  options.content_root = dir;
  std::vector<std::string> errors;
  auto runtime = Runtime::create(options, errors);
  ASSERT_TRUE(runtime) << errors.front();
  EXPECT_EQ(runtime->world().system<PhysicsWorld>()->meshes().folder(), dir / "meshes");
}

// The scenes lie in the temporary folder, but their asset names are looked up in the shipped
// content. `horn`, `track/piece` and `Walker` must therefore exist there; renaming one of those
// assets means changing this test.
TEST_F(ContentFolderTest, AssetNamesThatPointNowhereAreFaultsWithTheirPlace) {
  std::vector<std::string> errors;
  auto shipped = Content::open(BT_CONTENT_DIR, errors);
  ASSERT_TRUE(shipped) << errors.front();
  auto scene = [](const char* clip, const char* mesh, const char* controller) {
    // Starting from a std::string makes the + signs join text; two plain literals could not be
    // added.
    return std::string(R"({"scene": "S", "objects": [{"name": "A", "components": [)") +
           R"({"type": "AudioSource", "fields": {"clip": ")" + clip + R"("}},)" +
           R"({"type": "MeshCollider", "fields": {"mesh": ")" + mesh + R"("}},)" +
           R"({"type": "Animator", "fields": {"controller": ")" + controller + R"("}}]}]})";
  };
  // The correct names go first, to show that the same scene passes and the faults below come from
  // the misspellings alone.
  auto good = write("good.json", scene("horn", "track/piece", "Walker"));
  EXPECT_EQ(validate_file(shipped.get(), good), std::vector<std::string>{});
  auto bad = write("bad.json", scene("hron", "track/peice", "Wlaker"));
  // One fault for each component, in scene order, each naming its own kind of asset.
  EXPECT_EQ(validate_file(shipped.get(), bad),
            (std::vector<std::string>{
                bad.string() + ": /objects/0/components/0/fields/clip: audio clip 'hron' points nowhere",
                bad.string() + ": /objects/0/components/1/fields/mesh: mesh 'track/peice' points nowhere",
                bad.string() + ": /objects/0/components/2/fields/controller: animator controller 'Wlaker' points nowhere",
            }));
}

}  // namespace
}  // namespace bt
