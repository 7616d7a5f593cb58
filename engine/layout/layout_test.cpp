// The layout tool's promises: a plan of every kind of track element gives a scene on which a
// train runs the whole plan by physics alone, and a faulty layout gives one line per fault.
#include "engine/layout/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/world.h"
#include "engine/physics/hinge_joint.h"
#include "engine/scene/content.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_loader.h"
#include "engine/track/track_builder.h"

namespace bt::layout {
namespace {

using nlohmann::json;

// Level, up a grade, over a crossing, past a station, down again, and through a switch whose
// branch is open, onto the line that leaves by the branch.
const char* kPlan = R"({
  "layout": "Test run", "output": "scenes/test_run.json",
  "track": {"lines": [
    {"name": "main", "start": {"position": [0, 0, 0], "heading": 0}, "plan": [
      {"straight": 40},
      {"grade": {"length": 80, "rise": 3}},
      {"id": "cross", "crossing": {"length": 16, "angle": 60, "arms": 12}},
      {"id": "station", "station": {"length": 40, "side": "left", "stops": [{"name": "Stop", "at": 20}]}},
      {"grade": {"length": 80, "rise": -3}},
      {"id": "switch", "switch": {"length": 40, "radius": 150, "side": "right", "open": "branch"}}
    ]},
    {"name": "branch", "start": {"from": "switch.branch"}, "plan": [{"straight": 60}]},
    {"name": "over", "start": {"from": "cross.ahead"}, "plan": [{"straight": 10}]}
  ]},
  "placements": [
    {"name": "Train", "train": {"line": "main", "at": 25}},
    {"name": "StopSign", "along": {"line": "main", "from": "station/Stop", "at": 0, "offset": [0, 3, 0]}}
  ]
})";

// Walks the tree from `root`, itself included, with an explicit stack and keeps the bodies of
// objects whose name starts with `prefix`. A matching object without a Rigidbody is left out, but
// its children are still visited. The child pushed last is popped first, so siblings come out in
// reverse order; callers should read no meaning into a body's index.
std::vector<Rigidbody*> bodies_named(SceneObject& root, std::string_view prefix) {
  std::vector<Rigidbody*> out;
  std::vector<SceneObject*> todo{&root};
  while (!todo.empty()) {
    SceneObject* o = todo.back();
    todo.pop_back();
    if (o->name().starts_with(prefix))
      if (auto* rb = o->get_component<Rigidbody>()) out.push_back(rb);
    for (SceneObject* c : o->children()) todo.push_back(c);
  }
  return out;
}

// Drives the built scene through physics frames and measures the wheels against the centre lines
// the layout reported for it. The lines serve as the yardstick, so a bump, a gap at a joint or the
// wrong set left open shows up as a wheel away from its route.
TEST(LayoutTest, ATrainRunsAPlanOfGradesACrossingAStationAndASwitchByPhysics) {
  const json doc = json::parse(kPlan);
  Built built = build_layout(doc, "test_run.json", nullptr);
  ASSERT_TRUE(built.ok()) << built.errors.front();
  // The same layout gives the same bytes.
  EXPECT_EQ(scene_text(build_layout(doc, "test_run.json", nullptr).scene), scene_text(built.scene));

  // The route the train should take: the main line up to the switch, then its branch set and
  // the line that leaves by it.
  std::vector<Vec3> route;
  // The mark holds the main line's length up to where the switch begins. The loop measures the
  // same leading points with the same function, so it stops once the switch's first point is in.
  // The main line itself goes on along the straight set, which is closed here, and its further
  // points would lead the route away from the rails in use.
  const float switch_at = built.marks.at("switch").second;
  for (Vec3 p : built.lines.at("main")) {
    if (!route.empty() && track::length_of(route) >= switch_at) break;
    route.push_back(p);
  }
  // Both lists are taken whole, first point included, so a joint stands in the route twice, unlike
  // in the lines the planner joins.
  for (Vec3 p : built.lines.at("switch.branch")) route.push_back(p);
  for (Vec3 p : built.lines.at("branch")) route.push_back(p);
  // A line from a crossing's arm goes on where the arm ends, the way it points: 60 degrees right.
  const auto& arm = built.lines.at("cross.ahead");
  const auto& over = built.lines.at("over");
  // The heading expected is the main line's 0 plus the crossing's 60. It is sampled 5 units in,
  // the middle of the 10-unit straight.
  EXPECT_NEAR(distance(over.front(), arm.back()), 0, 1e-4f);
  EXPECT_NEAR(track::pose_along(over, 5).heading, 60, 0.01f);
  // The stop sign stands over the station's stop, 20 units into it.
  const float stop_at = built.marks.at("station").second + 20;
  EXPECT_FLOAT_EQ(built.marks.at("station/Stop").second, stop_at);

  World world;
  // Physics, the rule that layer 0 and the wheel layer ignore each other, and the Train tag are
  // set up before the scene is loaded into this world.
  PhysicsWorld& physics = PhysicsWorld::install(world);
  physics.ignore_layer_collision(0, track::kWheelLayer, true);
  world.tags_and_layers().add_tag("Train");
  LoadedTree loaded = load_tree(world, nullptr, built.scene, "test_run.json");
  ASSERT_TRUE(loaded.ok()) << loaded.errors.front();
  SceneObject* train = world.find("Train");
  SceneObject* sign = world.find("StopSign");
  ASSERT_TRUE(train && sign);
  // The expected place is worked out from the centre line alone: the stop's pose on the main line,
  // then 3 units up, as the placement's offset says.
  const Vec3 stop = track::pose_along(built.lines.at("main"), stop_at).position;
  EXPECT_NEAR(distance(sign->transform().position(), stop + Vec3{0, 3, 0}), 0, 1e-3f);

  std::vector<Rigidbody*> wheels = bodies_named(*train, "Wheel");
  // One car is enough to watch, for its speed, height and arrival. Taking front() relies on the
  // search finding at least one body.
  Rigidbody* car = bodies_named(*train, "Car").front();
  ASSERT_EQ(wheels.size(), 8u);
  float worst = 0, top_height = 0;
  bool arrived = false;
  // Torque on the wheels about their own axles, held near 10 units/s: nothing else moves it.
  for (int step = 0; step < 50 * 60 && !arrived; ++step) {
    // Torque follows the speed error at 1000 per unit, capped at 800 per wheel: at rest 10000 is
    // cut to 800, at 9.5 units/s it is 500, and at 10.5 it is -500, which brakes. `speed` is a
    // magnitude and says nothing of direction. At 0.02 a frame, the 3000 steps limit the run to 60
    // simulated seconds, so a stalled train ends the test too.
    const float speed = car->velocity().magnitude();
    const float torque = std::clamp((10 - speed) * 1000, -800.0f, 800.0f);
    for (Rigidbody* w : wheels) w->add_relative_torque({torque, 0, 0}, ForceMode::Force);
    world.run_frame(0.02f);
    for (Rigidbody* w : wheels) {
      // Offsets are measured after the frame has moved the wheels. `worst` keeps the largest one,
      // sideways or vertical, over all wheels and steps, so one bad moment anywhere on the route
      // fails the check at the end.
      track::RailOffset off = track::rail_offset(w->transform().position(), route);
      worst = std::max({worst, std::fabs(off.lateral), std::fabs(off.vertical)});
      // With BT_TRAIN_DEBUG set, wheels more than 0.03 off are printed. That is under the 0.05 the
      // test allows, so the log shows where a drift begins before it is big enough to fail.
      if (std::getenv("BT_TRAIN_DEBUG") && (std::fabs(off.lateral) > 0.03f || std::fabs(off.vertical) > 0.03f)) {
        Vec3 p = w->transform().position();
        std::printf("step %d %s at (%.2f %.2f %.2f) lat %.3f vert %.3f v %.1f\n", step, w->object().name().c_str(),
                    p.x, p.y, p.z, off.lateral, off.vertical, speed);
      }
    }
    top_height = std::max(top_height, car->transform().position().y);
    // The last line is a 60-unit straight, so coming within 15 of its end means some 45 units run
    // beyond the switch.
    arrived = distance(car->transform().position(), route.back()) < 15;
    if (worst > 1) break;  // off the rails
  }
  // Arrival comes first, since a train that stalls early could still have a small `worst`. The
  // velocity check at the end tells the two sets apart: at 10 units/s a turn of 15.3 degrees gives
  // an x speed of about 2.6, while the straight set would leave it near 0.
  EXPECT_TRUE(arrived) << "the train stands at " << car->transform().position().x << ", "
                       << car->transform().position().z;
  EXPECT_LT(worst, 0.05f) << "every wheel stayed in its groove";
  EXPECT_GT(top_height, 3) << "it went over the top of the grade";
  // Off the branch: turned right by the branch's 15.3 degrees.
  EXPECT_GT(car->velocity().x, 1);
}

// Placements by track distance come out where the track is, also under a parent that is moved
// and turned; a template's own references follow it to where it is placed and named.
TEST(LayoutTest, PlacementsStandWhereTheTrackIsInTheirParentsFrame) {
  // The process id in the name keeps test processes running side by side out of each other's
  // directory.
  const auto root = std::filesystem::temp_directory_path() / ("bt-layout-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "templates");
  std::ofstream(root / "build_settings.json") << R"({"scenes": [], "tags": [], "layers": {}})";
  // The temporary stream closes at the end of its statement, so the file is complete before
  // Content::open reads it. The hinge names its body by the template's own root, "Marker/Base",
  // though the placement below is called Flag.
  std::ofstream(root / "templates/Marker.json") << R"({"template": "Marker", "objects": [{"name": "Marker",
    "components": [{"type": "Rigidbody"}, {"type": "HingeJoint", "fields": {"connected_body": "Marker/Base"}}],
    "children": [{"name": "Base", "position": [0, 1, 0], "components": [{"type": "Rigidbody"}]}]}]})";
  std::vector<std::string> errors;
  auto content = Content::open(root, errors);
  ASSERT_TRUE(content) << errors.front();
  // Holder is moved and turned so that world and local positions differ. The sign belongs at (50,
  // 3, 0) in the world; seen from Holder at (10, 0, 5), turned 90 degrees, that is (5, 3, 40).
  const json doc = json::parse(R"({
    "layout": "Places", "output": "scenes/places.json",
    "track": {"lines": [{"name": "main", "start": {"position": [0, 0, 0], "heading": 90}, "plan": [{"straight": 100}]}]},
    "placements": [
      {"name": "Holder", "position": [10, 0, 5], "rotation": [0, 90, 0], "children": [
        {"name": "Sign", "along": {"line": "main", "at": 50, "offset": [0, 3, 0]}},
        {"name": "Flag", "template": "Marker", "along": {"line": "main", "at": 60, "align": true}},
        {"name": "Zone", "zone": {"line": "main", "start": 20, "end": 40}},
        {"name": "Gate", "trigger": [4, 4, 1], "along": {"line": "main", "at": 70, "align": true}}
      ]},
      {"name": "Ground", "position": [50, -0.5, 0], "box": [120, 1, 40]},
      {"name": "Pair", "train": {"line": "main", "at": 90, "cars": 2,
                                 "car_components": [{"type": "SphereCollider", "fields": {"is_trigger": true}}],
                                 "front_car_components": [{"type": "CapsuleCollider"}],
                                 "front_car_children": [{"name": "Cab", "position": [3, 0, 0]}]}}
    ]
  })");
  Built built = build_layout(doc, "places.json", content.get());
  // The directory goes before the check on the build, so a failed build leaves no files behind.
  // The rest of the test works from `built.scene` alone.
  std::filesystem::remove_all(root);
  ASSERT_TRUE(built.ok()) << built.errors.front();

  World world;
  PhysicsWorld::install(world);
  world.tags_and_layers().add_tag("Train");
  LoadedTree loaded = load_tree(world, nullptr, built.scene, "places.json");
  ASSERT_TRUE(loaded.ok()) << loaded.errors.front();
  // Heading 90 runs along +x. The sign is not aligned, so it keeps its parent's turn, which is
  // the track's here too.
  struct Case {
    const char* path;
    Vec3 position;
    float heading;
  };
  // Positions are compared in the world, whatever the parent. The zone from 20 to 40 is centred at
  // 30, and Base stands 1 above the Flag placed at 60, as its template says.
  for (const Case& c : {Case{"Holder/Sign", {50, 3, 0}, 90}, Case{"Holder/Flag", {60, 0, 0}, 90},
                        Case{"Holder/Zone", {30, 2, 0}, 90}, Case{"Holder/Flag/Base", {60, 1, 0}, 90},
                        Case{"Holder/Gate", {70, 0, 0}, 90}}) {
    SCOPED_TRACE(c.path);
    SceneObject* o = world.find(c.path);
    ASSERT_TRUE(o);
    EXPECT_NEAR(distance(o->transform().position(), c.position), 0, 1e-3f);
    EXPECT_NEAR(o->transform().rotation().euler_angles().y, c.heading, 0.01f);
  }
  auto* hinge = world.find("Holder/Flag")->get_component<HingeJoint>();
  ASSERT_TRUE(hinge);
  // Compared by pointer: the reference must lead to the Base under this Flag, not merely to some
  // body with that name.
  EXPECT_EQ(hinge->connected_body.get(), world.find("Holder/Flag/Base")->get_component<Rigidbody>());
  // The zone's length, 40 - 20, lies on the collider's own z axis, which the heading of 90 turns
  // onto the world's x.
  EXPECT_NEAR(world.find("Holder/Zone")->get_component<BoxCollider>()->size.z, 20, 1e-3f);
  EXPECT_FALSE(world.find("Ground")->get_component<BoxCollider>()->is_trigger);
  // "box" and "trigger" both give a BoxCollider; what sets them apart is `is_trigger`.
  EXPECT_TRUE(world.find("Holder/Gate")->get_component<BoxCollider>()->is_trigger);
  // Parts get their components: every car, and the front car alone.
  for (const char* car : {"Pair/Car1", "Pair/Car2"}) {
    SCOPED_TRACE(car);
    ASSERT_TRUE(world.find(car));
    EXPECT_TRUE(world.find(car)->get_component<SphereCollider>());
  }
  EXPECT_TRUE(world.find("Pair/Car1")->get_component<CapsuleCollider>());
  EXPECT_FALSE(world.find("Pair/Car2")->get_component<CapsuleCollider>());
  // What rides with the front car stands under it, relative to it.
  SceneObject* cab = world.find("Pair/Car1/Cab");
  ASSERT_TRUE(cab);
  EXPECT_NEAR(distance(cab->transform().local_position(), {3, 0, 0}), 0, 1e-4f);
  // The line runs along +x, so standing behind means a smaller x.
  EXPECT_LT(world.find("Pair/Car2")->transform().position().x, world.find("Pair/Car1")->transform().position().x)
      << "the second car stands behind the first";
}

// Compares the whole list of faults, so a missing line, an extra one and a changed order fail
// alike. Each faulty entry has to be reported without hiding those after it or causing follow-up
// faults elsewhere.
TEST(LayoutTest, AFaultyLayoutGivesOneLinePerFault) {
  const json doc = json::parse(R"({
    "layout": "Faulty", "output": "../faulty.json",
    "track": {"lines": [
      {"name": "main", "plan": [
        {"straight": -5},
        {"curve": {"radius": 100}},
        {"grade": {"length": 20, "rise": 10}},
        {"switch": {"side": "up"}},
        {"crossing": {"angle": 10}},
        {"bridge": 30}
      ]},
      {"name": "spur", "start": {"from": "nowhere.branch"}, "plan": [{"straight": 20}]},
      {"name": "main", "plan": [{"straight": 20}]}
    ]},
    "placements": [
      {"name": "Zone", "zone": {"line": "mian", "start": 0, "end": 10}},
      {"name": "Far", "along": {"line": "main", "at": 500}},
      {"name": "Train", "train": {"line": "main", "at": 5, "cars": 0, "coupling": "chain"}},
      {"name": "Stray", "zone": {"line": "main", "start": 30, "end": 20}, "position": [0, 0, 0]},
      {"tag": "Untagged"}
    ]
  })");
  // The 40.00 expected as main's length comes from the switch alone: its bad "side" is reported,
  // yet it is laid with the default length of 40. The other elements of that line are refused and
  // add nothing.
  Built built = build_layout(doc, "faulty.json", nullptr);
  const std::vector<std::string> expected = {
      "faulty.json: /output: the output is a .json path inside the content folder",
      "faulty.json: /track/lines/0/plan/0/straight: must be more than 0",
      "faulty.json: /track/lines/0/plan/1/curve: missing \"degrees\"",
      "faulty.json: /track/lines/0/plan/2/grade/rise: a grade rises or falls at most a fifth of its length",
      "faulty.json: /track/lines/0/plan/3/switch/side: expected \"right\" or \"left\"",
      "faulty.json: /track/lines/0/plan/4/crossing/angle: lines cross at 30 to 150 degrees either way",
      "faulty.json: /track/lines/0/plan/5/bridge: unknown key \"bridge\"",
      "faulty.json: /track/lines/1/start/from: no way out named \"nowhere.branch\" on the track laid so far "
      "(ways: <id>.straight, <id>.branch, <id>.ahead, <id>.behind)",
      "faulty.json: /track/lines/2/name: a line \"main\" is laid already",
      "faulty.json: /placements/0/zone/line: no track line named \"mian\"",
      "faulty.json: /placements/1/along/at: 500.00 units along \"main\" is off the line (0 to 40.00)",
      "faulty.json: /placements/2/train/cars: must be at least 1",
      "faulty.json: /placements/2/train/coupling: expected \"articulated\" or \"coupler\", not \"chain\"",
      "faulty.json: /placements/2/train/at: the train reaches off the line's start: its front stands at least "
      "14.50 along",
      "faulty.json: /placements/3/position: a zone is placed by its track distances; it takes no \"position\"",
      "faulty.json: /placements/3/zone/end: a zone ends further along than it starts",
      "faulty.json: /placements/4: missing \"name\"",
  };
  EXPECT_EQ(built.errors, expected);
  EXPECT_TRUE(built.scene.is_null()) << "a faulty layout gives no scene";
}

}  // namespace
}  // namespace bt::layout
