// `validate` gives every file the checks its reader makes: scripts as `play` reads them,
// build settings with their scene files.
#include "app/validate_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace bt::app {
namespace {

class ValidateCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    dir = std::filesystem::temp_directory_path() / ("bt-validate-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "scenes");
    // The one scene file that exists, for build settings to refer to.
    write("scenes/a.json", R"({"scene": "A", "objects": []})");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Writing the same name again replaces the file, which lets several cases share
  // build_settings.json. A subfolder in the name has to exist already.
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  // The status, with what was printed.
  int validate(const std::string& file, std::string& printed) {
    // The content root keeps its default; only the checked file lies in the test's folder.
    ValidateOptions options;
    options.files = {file};
    ::testing::internal::CaptureStdout();
    // Faults are printed to stdout, so that is the stream captured here.
    int status = run_validate(options);
    printed = ::testing::internal::GetCapturedStdout();
    return status;
  }
  std::filesystem::path dir;
};

TEST_F(ValidateCommandTest, FaultsFoundOnlyByAFullRead) {
  // The name matters as much as the text: walk.txt is a script by its extension, walk.json by its
  // keys, and build_settings.json has neither mark and goes to the content validator.
  struct Case {
    const char* name;
    const char* text;
    const char* said;
  } cases[] = {
      {"walk.json", R"({"events": [{"at": 1, "press": "Go"}], "expect": ["store EarnedCoins +e"]})",
       "walk.json: /expect/0: expect store: '+' needs a number, got 'e'"},
      {"walk2.json", R"({"events": [], "expect": ["colour Train red"]})", "walk2.json: /expect/0: expect colour"},
      {"walk.txt", "at 1 press Go\nexpect store EarnedCoins >=.\n", "walk.txt:2: expect store: '>=' needs a number"},
      {"build_settings.json", R"({"scenes": []})", "build_settings.json: /scenes: a build needs at least one scene"},
      {"build_settings.json", R"({"scenes": ["scenes/a.json", "scenes/b.json"]})",
       "build_settings.json: /scenes/1: no scene file 'scenes/b.json'"},
      {"build_settings.json", R"({"scenes": ["../../../../etc/passwd"]})",
       "build_settings.json: /scenes/0: scene path '../../../../etc/passwd' must name a file inside the content folder"},
      {"build_settings.json", R"({"scenes": ["/dev/zero"]})", "/scenes/0: scene path '/dev/zero' must name a file"},
      {"build_settings.json", R"({"scenes": ["scenes/./a.json"]})", "/scenes/0: scene path 'scenes/./a.json'"},
  };
  for (const auto& c : cases) {
    std::string printed;
    EXPECT_EQ(validate(write(c.name, c.text), printed), 1) << c.text << "\n" << printed;
    // Looks for a part of the output, because the full line begins with a temporary path that
    // differs between runs.
    EXPECT_NE(printed.find(c.said), std::string::npos) << c.text << "\n" << printed;
  }
}

TEST_F(ValidateCommandTest, SoundScriptsAndSettingsPass) {
  std::string printed;
  // The same form of expectation as the first faulty case, with +100 in place of +e.
  EXPECT_EQ(validate(write("walk.json", R"({"events": [{"at": 1, "press": "Go"}], "expect": ["store EarnedCoins +100"]})"),
                     printed),
            0)
      << printed;
  // The listed scene is the one SetUp wrote, so the entry points at a real file.
  EXPECT_EQ(validate(write("build_settings.json", R"({"scenes": ["scenes/a.json"]})"), printed), 0) << printed;
  // A clip's events are the clip's, not a script's.
  std::filesystem::create_directories(dir / "clips");
  // The file has an events key like a script, but its clip key rules that out, so it is checked as
  // content.
  EXPECT_EQ(validate(write("clips/Fly.json", R"({"clip": "Fly", "curves": [{"property": "position",
      "keys": [[0, [0, 0, 0]], [2, [10, 0, 0]]]}], "events": [{"time": 2, "method": "TurnThisPlaneOff"}]})"),
                     printed),
            0)
      << printed;
}

TEST_F(ValidateCommandTest, WhatIsNotARegularFileIsNotRead) {
  // Reading /dev/zero would never reach an end, and /tmp is a directory. Both exist, so testing
  // for existence alone would let them through.
  for (const char* path : {"/dev/zero", "/tmp"}) {
    ValidateOptions options;
    options.files = {path};
    ::testing::internal::CaptureStderr();
    // The refusal comes before any content is opened and goes to stderr, unlike the faults of a
    // file that can be read.
    EXPECT_EQ(run_validate(options), 2) << path;
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot be read"), std::string::npos) << path;
  }
}

// Hostile street content: a pedestrian graph with a node linked to itself, to no other node
// or to a name that is not there, a pool with no templates or with more copies than memory
// would hold, a car with no wheels. Each fault is one line.
TEST_F(ValidateCommandTest, HostileStreetContentGetsOneLinePerFault) {
  // The objects are listed in the order of the expected lines, so object 0 gives the first line
  // and object 5 the last. C also has a good link to A, and only its second link, at index 1, is a
  // fault.
  std::string scene = write("scenes/town.json", R"({"scene": "Town", "objects": [
    {"name": "A", "components": [{"type": "Nodes", "fields": {"connect_Nodes": ["A"]}}]},
    {"name": "B", "components": [{"type": "Nodes", "fields": {"connect_Nodes": []}}]},
    {"name": "C", "components": [{"type": "Nodes", "fields": {"connect_Nodes": ["A", "Nowhere"]}}]},
    {"name": "Pool", "components": [{"type": "TrafficPool", "fields": {"amountToPool": 5}}]},
    {"name": "Peds", "components": [{"type": "PedestrianManager", "fields": {"noOfPeds": 100000}}]},
    {"name": "Car", "components": [{"type": "Rigidbody"}, {"type": "Vehicle"}]}
  ]})");
  std::string printed;
  // Six faults in one file still give 1, since the status does not grow with their number.
  EXPECT_EQ(validate(scene, printed), 1);
  const std::string at = scene + ": /objects/";
  // Compares the whole output, so a repeated, missing or reordered line fails the test. Faults in
  // the default content root would be printed first and fail it as well.
  EXPECT_EQ(printed, at + "0/components/0/fields/connect_Nodes/0: node 'A' links to itself\n" +
                         at + "1/components/0/fields/connect_Nodes: node 'B' links to no other node\n" +
                         at + "2/components/0/fields/connect_Nodes/1: reference 'Nowhere' points nowhere\n" +
                         at + "3/components/0/fields/objectsToPool: a pool of 5 copies needs at least one template\n" +
                         at + "4/components/0/fields/noOfPeds: a pool of 100000 copies is more than the 1000 a pool may hold\n" +
                         at + "5/components/1: a vehicle needs wheels: no VehicleWheel on the objects below it\n");
}

}  // namespace
}  // namespace bt::app
