// The window itself, under Xvfb with Mesa's software renderer: it replays a walkthrough to the
// timeline `play` prints, its screenshots show what the layout and the camera say they should,
// and a session driven by mouse events and recorded replays headless to the same trace.
// Skipped, saying why, only where no X server can be started.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/window/level_one_fixture.h"
#include "app/window/scene_view.h"
#include "app/window/ui_layout.h"

namespace bt::window {
namespace {

namespace fs = std::filesystem;

const std::string kBinary = std::string(BT_BINARY_DIR) + "/bullet-train";
const std::string kWalkthrough = std::string(BT_CONTENT_DIR) + "/walkthroughs/level01.txt";

int run(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Software rendering, two threads of it: the machine is shared. A sanitizer build of the
// command would report the display libraries' own allocations as leaks; the window's code is
// checked for leaks by the headless tests. The server never resets: a reset after the game
// disconnects signals xvfb-run again, and a signal landing in its clean-up makes it fail the
// run ("problem while cleaning up temporary directory", exit 5) although the game did well.
std::string under_x(const std::string& command) {
  return "LP_NUM_THREADS=2 ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24 -noreset' " + command;
}

bool x_server_available() {
  static const bool available = run("command -v xvfb-run >/dev/null 2>&1") == 0 && run(under_x("true") + " >/dev/null 2>&1") == 0;
  return available;
}

#define REQUIRE_X_SERVER()                                                                       \
  if (!x_server_available())                                                                     \
  GTEST_SKIP() << "no X server can be started here (xvfb-run is missing or Xvfb fails); "        \
                  "scripts/setup installs xvfb"

std::vector<std::string> lines_of(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

struct Png {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  explicit Png(const fs::path& file) {
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &width, &height, &channels, 3);
    if (data) rgb.assign(data, data + static_cast<std::size_t>(width) * height * 3);
    stbi_image_free(data);
  }
  struct Rgb {
    int r, g, b;
    int luma() const { return (r * 3 + g * 6 + b) / 10; }
  };
  Rgb at(int x, int y) const {
    const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
  // How many pixels of the rectangle satisfy `pred`.
  template <class Pred>
  int count(ScreenRect r, Pred pred) const {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
        if (x >= 0 && y >= 0 && x < width && y < height && pred(at(x, y))) ++n;
    return n;
  }
  int distinct_colours() const {
    std::set<int> seen;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3 * 97) seen.insert(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    return static_cast<int>(seen.size());
  }
};

const UiElement* element(const std::vector<UiElement>& ui, UiElement::Kind kind, const std::string& target) {
  for (const auto& e : ui)
    if (e.kind == kind && (e.target == target || e.caption == target)) return &e;
  return nullptr;
}

ScreenRect inset(ScreenRect r, float by) { return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by}; }

class GameWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("bt-window-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(GameWindow, ReplaysTheWalkthroughToPlaysTimelineAndShowsThePanelAndTheTrain) {
  REQUIRE_X_SERVER();
  fs::path tutorial = dir_ / "tutorial.png", straight = dir_ / "straight.png";
  ASSERT_EQ(run(under_x(kBinary + " window --level 1 --input " + kWalkthrough + " --save " + (dir_ / "window-save").string() +
                        " --speed 20 --exit-after 120 --screenshot-at 5.6 " + tutorial.string() + " --screenshot-at 30 " +
                        straight.string() + " > " + (dir_ / "window.txt").string() + " 2> " + (dir_ / "window.err").string())),
            0)
      << "see " << (dir_ / "window.err");
  ASSERT_EQ(run(kBinary + " play --level 1 --input " + kWalkthrough + " --save " + (dir_ / "play-save").string() + " > " +
                (dir_ / "play.txt").string()),
            0);

  // The same timeline, line for line; only the heading and the wall-time summary differ.
  auto shown = lines_of(dir_ / "window.txt"), played = lines_of(dir_ / "play.txt");
  ASSERT_GT(played.size(), 20u);
  ASSERT_EQ(shown.size(), played.size());
  for (std::size_t i = 1; i + 1 < played.size(); ++i) EXPECT_EQ(shown[i], played[i]) << "line " << i + 1;
  EXPECT_TRUE(shown.back().starts_with("ended: everything the script expects holds")) << shown.back();

  // Where the layout puts things at those moments, from the same level run headless.
  LevelOne level;
  std::vector<std::string> errors;
  level.input().add_script(*load_input_script(kWalkthrough, errors));
  level.run_until(5.6);
  auto ui = layout_ui(level.world());
  const UiElement* panel = element(ui, UiElement::Kind::Panel, "Tutorial Intro");
  const UiElement* ok = element(ui, UiElement::Kind::Button, "TutorialOK");
  const UiElement* engine = element(ui, UiElement::Kind::Button, "EngineButton");
  ASSERT_TRUE(panel && ok && engine);

  Png tut(tutorial);
  ASSERT_EQ(tut.width, 1280);
  ASSERT_EQ(tut.height, 720);
  EXPECT_GT(tut.distinct_colours(), 20) << "not a blank or single-colour picture";
  auto orange = [](Png::Rgb p) { return p.r > 180 && p.g > 90 && p.g < 180 && p.b < 90; };
  auto white = [](Png::Rgb p) { return p.luma() > 200; };
  auto dark = [](Png::Rgb p) { return p.luma() < 70; };
  ScreenRect ok_rect = inset(ok->rect, 4), engine_rect = inset(engine->rect, 4);
  EXPECT_GT(tut.count(ok_rect, orange), ok_rect.width * ok_rect.height * 0.6) << "the OK button is drawn where it is laid out";
  EXPECT_GT(tut.count(ok_rect, white), 50) << "with its label";
  EXPECT_GT(tut.count(engine_rect, orange), engine_rect.width * engine_rect.height * 0.6);
  // The panel's box is dark, and its words stand out white in its upper part.
  ScreenRect upper{panel->rect.x + 20, panel->rect.y + 20, panel->rect.width - 40, ok->rect.y - panel->rect.y - 40};
  EXPECT_GT(tut.count(upper, dark), upper.width * upper.height * 0.5);
  EXPECT_GT(tut.count(upper, white), 400) << "the tutorial's text is readable";

  // On the straight: sky above, ground and track below, and the train where the camera sees it.
  level.run_until(30);
  SceneView view = collect_scene(level.world(), kScreenWidth / kScreenHeight);
  ASSERT_TRUE(view.camera);
  SceneObject* car = level.world().find("Trains/Train1/Car1");
  ASSERT_NE(car, nullptr);
  Vec3 ndc = (view.camera->projection * view.camera->view).transform_point(car->transform().position());
  ASSERT_LT(std::fabs(ndc.x), 1);
  ASSERT_LT(std::fabs(ndc.y), 1);
  Vec2 train{(ndc.x + 1) / 2 * kScreenWidth, (1 - ndc.y) / 2 * kScreenHeight};

  Png run_shot(straight);
  EXPECT_GT(run_shot.distinct_colours(), 20);
  auto sky = [](Png::Rgb p) { return p.b > 180 && p.b > p.r + 40; };
  auto grass = [](Png::Rgb p) { return p.g > p.r + 20 && p.g > p.b + 20; };
  auto steel = [](Png::Rgb p) { return std::abs(p.r - p.g) < 20 && std::abs(p.g - p.b) < 30 && p.luma() > 50; };
  auto red = [](Png::Rgb p) { return p.r > p.g + 50 && p.r > p.b + 50; };
  EXPECT_GT(run_shot.count({1000, 80, 200, 10}, sky), 1000) << "sky above the horizon, right of the HUD";
  EXPECT_GT(run_shot.count({100, 300, 200, 100}, grass), 10000) << "ground beside the track";
  // The follow camera rides behind the leading car, over the coupled cars.
  EXPECT_GT(run_shot.count({560, 600, 160, 100}, red), 8000) << "the coupled cars run ahead from under the camera";
  EXPECT_GT(run_shot.count({680, 100, 460, 150}, steel), 2000) << "the track runs on beyond the train";
  EXPECT_GT(run_shot.count({train.x - 30, train.y - 30, 60, 60}, red), 20)
      << "the train stands at (" << train.x << ", " << train.y << ")";
}

TEST_F(GameWindow, WithoutADisplayItSaysSoInOneLineAndTouchesNoSave) {
  fs::path save = dir_ / "save";
  int status = run("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 " + kBinary + " window --level 1 --save " +
                   save.string() + " --exit-after 1 > " + (dir_ / "out.txt").string() + " 2> " + (dir_ / "err.txt").string());
  EXPECT_EQ(status, 1);
  auto err = lines_of(dir_ / "err.txt");
  ASSERT_EQ(err.size(), 1u);
  EXPECT_TRUE(err[0].starts_with("bullet-train: cannot open a window: ")) << err[0];
  EXPECT_TRUE(lines_of(dir_ / "out.txt").empty()) << "no run began";
  EXPECT_FALSE(fs::exists(save)) << "the save is left as it was";
}

TEST_F(GameWindow, AScreenshotTheRunNeverReachesIsAFault) {
  REQUIRE_X_SERVER();
  fs::path shot = dir_ / "late.png";
  int status = run(under_x(kBinary + " window --level 1 --save " + (dir_ / "save").string() + " --speed 10 --exit-after 1 " +
                           "--screenshot-at 0.5 " + (dir_ / "early.png").string() + " --screenshot-at 5 " + shot.string() +
                           " > /dev/null 2> " + (dir_ / "err.txt").string()));
  EXPECT_EQ(status, 1);
  auto err = lines_of(dir_ / "err.txt");
  ASSERT_EQ(err.size(), 1u);
  EXPECT_TRUE(err[0].starts_with("bullet-train: screenshot at 5 s not taken: the window closed at 1.0")) << err[0];
  EXPECT_TRUE(err[0].ends_with(shot.string()));
  EXPECT_TRUE(fs::exists(dir_ / "early.png"));
  EXPECT_FALSE(fs::exists(shot));
}

TEST_F(GameWindow, AMouseSessionIsRecordedAndReplaysHeadlessToTheSameTrace) {
  REQUIRE_X_SERVER();
  // The places to click, from the layout at those moments.
  LevelOne level;
  level.run_until(5.7);
  auto ui = layout_ui(level.world());
  const UiElement* ok = element(ui, UiElement::Kind::Button, "TutorialOK");
  const UiElement* engine = element(ui, UiElement::Kind::Button, "EngineButton");
  const UiElement* lever = element(ui, UiElement::Kind::Slider, "SpeedLever");
  ASSERT_TRUE(ok && engine && lever);
  auto mid = [](const UiElement* e) {
    return std::to_string(static_cast<int>(e->rect.x + e->rect.width / 2)) + " " +
           std::to_string(static_cast<int>(e->rect.y + e->rect.height / 2));
  };
  ScreenRect track = slider_track(*lever);
  int ly = static_cast<int>(track.y + track.height / 2);
  std::ostringstream events;
  events << "at 5.7 down " << mid(ok) << "\nat 5.8 up " << mid(ok) << "\n"
         << "at 6.6 down " << mid(engine) << "\nat 6.65 up " << mid(engine) << "\n"
         << "at 7 down " << static_cast<int>(track.x) << " " << ly << "\n";
  for (int i = 1; i <= 6; ++i)
    events << "at " << 7 + i * 0.1 << " move " << static_cast<int>(track.x + track.width * i / 6) << " " << ly << "\n";
  events << "at 7.8 up " << static_cast<int>(track.x + track.width) << " " << ly << "\n"
         << "at 9 key F1\n"       // the overlay: drawn, not played
         << "at 17 key Return\n";  // the instruction panel's next page
  std::ofstream(dir_ / "events.txt") << events.str();

  fs::path recording = dir_ / "recording.txt";
  ASSERT_EQ(run(under_x(kBinary + " window --level 1 --json --save " + (dir_ / "window-save").string() + " --events " +
                        (dir_ / "events.txt").string() + " --record " + recording.string() +
                        " --speed 10 --exit-after 20 > " + (dir_ / "window.jsonl").string() + " 2> " +
                        (dir_ / "window.err").string())),
            0)
      << "see " << (dir_ / "window.err");
  ASSERT_EQ(run(kBinary + " play --level 1 --json --input " + recording.string() + " --save " +
                (dir_ / "play-save").string() + " > " + (dir_ / "play.jsonl").string()),
            0);

  // Entries without the run's own lines and the script places only a replay has.
  auto entries = [](const fs::path& file) {
    std::vector<nlohmann::json> out;
    for (const auto& line : lines_of(file)) {
      auto j = nlohmann::json::parse(line);
      if (j["kind"] == "run" || j["kind"] == "summary") continue;
      if (j.contains("data")) j["data"].erase("place");
      out.push_back(j);
    }
    return out;
  };
  auto shown = entries(dir_ / "window.jsonl"), replayed = entries(dir_ / "play.jsonl");
  auto has = [&](const std::string& text) {
    for (const auto& e : shown)
      if (e["text"].get<std::string>().find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("TutorialOK pressed"));
  EXPECT_TRUE(has("EngineButton pressed")) << "the click at the button's drawn place pressed it";
  EXPECT_TRUE(has("SpeedLever dragged to 1"));
  EXPECT_TRUE(has("key Return pressed"));
  EXPECT_TRUE(has("Page text \"Brake before the station")) << "Return turned the instruction page";
  EXPECT_FALSE(has("key F1")) << "F1 is the window's own";
  bool sped_up = false;
  for (const auto& e : shown) {
    const std::string& text = e["text"].get_ref<const std::string&>();
    if (text.starts_with("SpeedText text") && text != "SpeedText text \"0\"") sped_up = true;
  }
  EXPECT_TRUE(sped_up) << "the drag sped the train up and the read-out shows it";

  // The replay ends with its script; up to there it is the window's run, entry for entry.
  ASSERT_GT(replayed.size(), 10u);
  ASSERT_LE(replayed.size(), shown.size());
  for (std::size_t i = 0; i < replayed.size(); ++i) ASSERT_EQ(replayed[i], shown[i]) << "entry " << i;
}

}  // namespace
}  // namespace bt::window
