// Clip files: the faults a designer can make, one line each with its JSON pointer; how curves
// interpolate between keys; controllers whose states name clips.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator_controller.h"
#include "engine/anim/clip_file.h"
#include "engine/anim/clip_test_probe.h"
#include "engine/core/reflection.h"

namespace bt {
namespace {

using testing_clips::ClipProbe;

// Ends each line with a newline, the last one too, so an expected text compared with it must also
// end in one. No lines give an empty string.
std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// `what` also becomes the test's name once its other characters turn into underscores, so two
// cases must not come out alike. `body` has to close the document's outer brace itself.
struct ClipFaultCase {
  const char* what;
  const char* body;   // the clip document less its opening {"clip": "Door",
  const char* fault;  // the one line expected, after "Door.json: "
};

// Needs no state of its own: a case is parsed from text alone, without touching the disk.
class ClipFaults : public ::testing::TestWithParam<ClipFaultCase> {};

TEST_P(ClipFaults, GiveOneLineWithTheirPointer) {
  const ClipFaultCase& c = GetParam();
  // The clip name and the file's stem are both Door, so the name check adds no fault of its own to
  // the one under test.
  ClipLoad load = parse_clip_text(std::string(R"({"clip": "Door", )") + c.body, "Door.json");
  EXPECT_EQ(load.clip, nullptr);
  // Exactly one line is wanted, so a fault that sets off a second report fails here. The assert
  // also keeps the next line from indexing an empty list.
  ASSERT_EQ(load.errors.size(), 1u) << joined(load.errors);
  EXPECT_EQ(load.errors[0], std::string("Door.json: ") + c.fault);
}

// A body may hold one fault only, so most valid parts are there to keep other checks quiet: a key
// at 1 s, for instance, gives the clip a default length of 1. The case "no length at all" has its
// only key at 0, which leaves no length above 0. In the pointers, /curves/0/keys/2/0 is the time
// of the third key, and /curves/0/keys/0/1 is the value of the first.
INSTANTIATE_TEST_SUITE_P(
    Clip, ClipFaults,
    ::testing::Values(
        ClipFaultCase{"unknown key", R"("length": 1, "looping": true})",
                  "/looping: unknown key 'looping'; expected one of clip, length, loop, curves, events"},
        ClipFaultCase{"wrong type", R"("length": "1"})", "/length: expected a number, got a string"},
        ClipFaultCase{"unknown curve key",
                  R"("curves": [{"property": "position", "ease": 1, "keys": [[1, [0, 0, 0]]]}]})",
                  "/curves/0/ease: unknown key 'ease'; expected one of path, property, interpolation, keys"},
        ClipFaultCase{"unsorted keys",
                  R"("curves": [{"property": "scale", "keys": [[0, [1, 1, 1]], [0.8, [2, 2, 2]], [0.4, [1, 1, 1]]]}]})",
                  "/curves/0/keys/2/0: keys must be in time order: 0.4 s does not come after 0.8 s"},
        ClipFaultCase{"two keys at one time",
                  R"("curves": [{"property": "active", "keys": [[0.5, true], [0.5, false]]}]})",
                  "/curves/0/keys/1/0: keys must be in time order: 0.5 s does not come after 0.5 s"},
        ClipFaultCase{"negative time", R"("curves": [{"property": "active", "keys": [[-1, true]]}]})",
                  "/curves/0/keys/0/0: expected a time of 0 or more seconds, got -1"},
        ClipFaultCase{"value of the wrong form", R"("curves": [{"property": "position", "keys": [[1, 3]]}]})",
                  "/curves/0/keys/0/1: expected [x, y, z], got an int"},
        ClipFaultCase{"flag given a number", R"("curves": [{"property": "active", "keys": [[1, 1]]}]})",
                  "/curves/0/keys/0/1: expected true or false, got an int"},
        ClipFaultCase{"unknown property", R"("curves": [{"property": "colour", "keys": [[1, 1]]}]})",
                  "/curves/0/property: 'colour' is not a property; expected position, rotation, euler_angles, "
                  "scale, active, <Component>.<field> or <Component>.enabled"},
        ClipFaultCase{"unknown component", R"("curves": [{"property": "Lantern.intensity", "keys": [[1, 1]]}]})",
                  "/curves/0/property: unknown component type 'Lantern'"},
        ClipFaultCase{"unknown field", R"("curves": [{"property": "ClipProbe.brightness", "keys": [[1, 1]]}]})",
                  "/curves/0/property: ClipProbe has no field 'brightness'"},
        ClipFaultCase{"field no curve can drive", R"("curves": [{"property": "ClipProbe.label", "keys": [[1, 1]]}]})",
                  "/curves/0/property: field 'label' of ClipProbe is a string; a curve drives float, int and "
                  "bool fields"},
        ClipFaultCase{"path with an empty name",
                  R"("curves": [{"path": "Doors//Left", "property": "position", "keys": [[1, [0, 0, 0]]]}]})",
                  "/curves/0/path: 'Doors//Left' is not a path of names joined by '/'"},
        ClipFaultCase{"smooth flag",
                  R"("curves": [{"property": "ClipProbe.lit", "interpolation": "smooth", "keys": [[1, true]]}]})",
                  "/curves/0/interpolation: an on/off value can only step: its interpolation is constant"},
        ClipFaultCase{"smooth rotation",
                  R"("curves": [{"property": "rotation", "interpolation": "smooth", "keys": [[1, [0, 0, 0]]]}]})",
                  "/curves/0/interpolation: rotation keys turn linear or constant; use euler_angles for a smooth "
                  "turn"},
        ClipFaultCase{"curve without keys", R"("curves": [{"property": "position", "keys": []}]})",
                  "/curves/0/keys: a curve needs at least one key"},
        ClipFaultCase{"key beyond the length",
                  R"("length": 1, "curves": [{"property": "ClipProbe.level", "keys": [[0, 1], [2, 3]]}]})",
                  "/curves/0/keys: a key at 2 s lies beyond the clip's length 1"},
        ClipFaultCase{"event beyond the length", R"("length": 1, "events": [{"time": 1.5, "method": "ProbeDing"}]})",
                  "/events/0/time: the event at 1.5 s lies beyond the clip's length 1"},
        ClipFaultCase{"no length at all", R"("curves": [{"property": "position", "keys": [[0, [1, 2, 3]]]}]})",
                  "/: a clip needs a length above 0: give \"length\" or a key or event after time 0"},
        ClipFaultCase{"method no component has", R"("events": [{"time": 0.5, "method": "OpenTheDoors"}]})",
                  "/events/0/method: no component has a method 'OpenTheDoors'"},
        ClipFaultCase{"argument the method does not take",
                  R"("events": [{"time": 0.5, "method": "ProbeSay", "argument": 3}]})",
                  "/events/0/method: ProbeSay takes string, got int 3"},
        ClipFaultCase{"argument to a method without one",
                  R"("events": [{"time": 0.5, "method": "ProbeDing", "argument": true}]})",
                  "/events/0/method: ProbeDing takes no argument, got bool true"},
        ClipFaultCase{"event without time", R"("events": [{"method": "ProbeDing"}]})", "/events/0: missing \"time\""}),
    [](const auto& info) {
      std::string n;
      // GoogleTest takes only letters, digits and underscores here, so "smooth flag" becomes
      // "smooth_flag". The cast matters because isalnum is undefined for a negative char.
      for (char ch : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

// Four independent faults in one document: a fault in the name, the length or the first curve must
// not end the reading before the second curve. The bad length must not bring on further complaints
// that keys lie beyond it.
TEST(ClipFile, NameMustMatchItsFileAndEveryFaultIsListed) {
  ClipLoad load = parse_clip_text(R"({"clip": "DoorOpen", "length": -1, "curves": [
      {"property": "ClipProbe.nothing", "keys": [[0, 1]]},
      {"property": "position", "keys": [[1, [0, 0]]]}]})",
                                  "content/clips/DoorsOpen.json");
  EXPECT_EQ(load.clip, nullptr);
  // Comparing the joined text checks the wording, number and order of the faults at once. The
  // pointers use the stem DoorsOpen for the name check, while the lines show the whole path as it
  // was passed in.
  EXPECT_EQ(joined(load.errors),
            "content/clips/DoorsOpen.json: /clip: clip 'DoorOpen' must be in a file named 'DoorOpen.json'\n"
            "content/clips/DoorsOpen.json: /length: must be above 0, got -1\n"
            "content/clips/DoorsOpen.json: /curves/0/property: ClipProbe has no field 'nothing'\n"
            "content/clips/DoorsOpen.json: /curves/1/keys/0/1: expected [x, y, z], got a list\n");
}

// The last key is at 0.75 s and the last event at 1.25 s, so the length must be 1.25. The events
// are written out of order, two of them at 1.25 s, to show that sorting keeps ties as they were.
TEST(ClipFile, EventsAreKeptInTimeOrderAndTheLengthDefaultsToTheLastOfAll) {
  ClipLoad load = parse_clip_text(R"({"clip": "Door",
      "curves": [{"property": "ClipProbe.intensity", "keys": [[0, 0], [0.75, 1]]}],
      "events": [{"time": 1.25, "method": "ProbeCount", "argument": 2}, {"time": 0.5, "method": "ProbeDing"},
                 {"time": 1.25, "method": "ProbeSay", "argument": "after"}]})",
                                  "Door.json");
  // Must be an assert: a faulty document gives a null clip, which the lines below would
  // dereference.
  ASSERT_TRUE(load.errors.empty()) << joined(load.errors);
  EXPECT_FLOAT_EQ(load.clip->length, 1.25f);
  ASSERT_EQ(load.clip->events.size(), 3u);
  EXPECT_EQ(load.clip->events[0].method, "ProbeDing");
  EXPECT_EQ(load.clip->events[1].method, "ProbeCount");  // same time: the file's order
  EXPECT_EQ(load.clip->events[2].method, "ProbeSay");
}

// ---- Interpolation --------------------------------------------------------------------

const ClipCurve& only_curve(const std::string& curve) {
  // Growing the vector moves the shared pointers but not the clips, so a test may hold references
  // from several calls at the same time.
  static std::vector<std::shared_ptr<const AnimationClip>> keep;  // the clips outlive the test's reads
  // The length is fixed at 4, so the curves passed in may have keys up to 4 s; a later key would
  // be a fault.
  ClipLoad load = parse_clip_text(R"({"clip": "C", "length": 4, "curves": [)" + curve + "]}", "C.json");
  EXPECT_TRUE(load.errors.empty()) << joined(load.errors);
  keep.push_back(load.clip);
  return load.clip->curves.at(0);
}

float sample1(const ClipCurve& c, float t) {
  // Room for four floats, as a rotation curve fills a whole quaternion; a curve on a float field
  // has its value in the first.
  float v[4];
  c.sample(t, v);
  return v[0];
}

struct SampleCase {
  const char* interpolation;
  float t;
  float expected;
};

class CurveSamples : public ::testing::TestWithParam<SampleCase> {};

// Keys 0 -> 10 at 1 s -> 10 at 2 s -> 0 at 3 s.
TEST_P(CurveSamples, FollowTheirInterpolation) {
  const SampleCase& c = GetParam();
  // The keys stay the same for all cases, so only the interpolation and the time decide the
  // result. The flat stretch from 1 s to 2 s shows whether a smooth curve bulges between equal
  // keys.
  const ClipCurve& curve = only_curve(std::string(R"({"property": "ClipProbe.intensity", "interpolation": ")") +
                                      c.interpolation + R"(", "keys": [[0, 0], [1, 10], [2, 10], [3, 0]]})");
  EXPECT_NEAR(sample1(curve, c.t), c.expected, 1e-4f) << c.interpolation << " at " << c.t;
}

// A constant curve takes a key's value at the key's very time: 0 at 0.99 s, 10 at 1 s. Times of -1
// and 9 lie outside the keys and hold the nearest end value. The smooth value at 0.25 s comes from
// a cubic that is flat at both keys: 3 * 0.25^2 - 2 * 0.25^3 = 0.15625 of the way to 10, or
// 1.5625.
INSTANTIATE_TEST_SUITE_P(Clip, CurveSamples,
                         ::testing::Values(SampleCase{"constant", 0.99f, 0}, SampleCase{"constant", 1, 10},
                                           SampleCase{"constant", 2.5f, 10}, SampleCase{"linear", 0.25f, 2.5f},
                                           SampleCase{"linear", 2.5f, 5}, SampleCase{"linear", -1, 0},
                                           SampleCase{"linear", 9, 0}, SampleCase{"smooth", 0.5f, 5},
                                           SampleCase{"smooth", 1, 10}, SampleCase{"smooth", 1.5f, 10},
                                           SampleCase{"smooth", 0.25f, 1.5625f}, SampleCase{"smooth", 3, 0}));

// The keys climb steeply to 9 in 0.2 s, then by just 1 over 1.8 s. Giving the key at 0.2 s the
// plain slope between its neighbours, 10 over 2 s or 5 per second, would carry the curve above 10
// before it came back to the key at 2 s.
TEST(ClipCurves, SmoothCurvesNeverOvershootAKey) {
  // A camera easing in to a mark and out again must not swing past it.
  const ClipCurve& curve = only_curve(
      R"({"property": "ClipProbe.intensity", "interpolation": "smooth", "keys": [[0, 0], [0.2, 9], [2, 10], [4, 0]]})");
  // Starts below the first key's value of 0, so the first pass of the rising check holds.
  float before = -1;
  // Stops at the top key at 2 s, because the curve falls to 0 after it and the rising check no
  // longer applies.
  for (float t = 0; t <= 2.0f; t += 0.01f) {
    const float v = sample1(curve, t);
    EXPECT_LE(v, 10.0f + 1e-4f) << t;
    EXPECT_GE(v, before - 1e-4f) << "rising keys give a rising curve, at " << t;
    before = v;
  }
  // Avoiding overshoot must not be bought by missing a key: the curve still passes through 9.
  EXPECT_NEAR(sample1(curve, 0.2f), 9, 1e-4f);
}

float yaw_at(const ClipCurve& c, float t) {
  float v[4];
  c.sample(t, v);
  // A rotation curve samples to a quaternion and an Euler curve to three angles in degrees.
  // Turning both into a quaternion lets the tests compare them by the same yaw.
  Quat q = c.property == ClipProperty::Rotation ? Quat{v[0], v[1], v[2], v[3]} : Quat::euler(v[0], v[1], v[2]);
  return q.euler_angles().y;
}

TEST(ClipCurves, RotationsTakeTheShortArcAndEulerAnglesTurnAsWritten) {
  // 350 degrees to 10: a rotation curve passes through 0; Euler angles go the long way round.
  const ClipCurve& rotation = only_curve(R"({"property": "rotation", "keys": [[0, [0, 350, 0]], [2, [0, 10, 0]]]})");
  const ClipCurve& euler = only_curve(R"({"property": "euler_angles", "keys": [[0, [0, 350, 0]], [2, [0, 10, 0]]]})");
  // Halfway may read as just above 0 or just below 360. The shift folds both to near 0: 359.99 +
  // 180 = 539.99, which leaves 179.99 after fmod, then -0.01.
  EXPECT_NEAR(std::fmod(yaw_at(rotation, 1) + 180, 360.0f) - 180, 0, 1e-2f);
  // The short arc is 20 degrees in 2 s, so half a second adds 5 to 350.
  EXPECT_NEAR(yaw_at(rotation, 0.5f), 355, 1e-2f);
  // Angle by angle, 350 falls to 10 through 340 degrees, and half of that leaves 180.
  EXPECT_NEAR(yaw_at(euler, 1), 180, 1e-2f);
  // A full turn in Euler angles: 0 to 360 passes 90 at a quarter.
  const ClipCurve& spin = only_curve(R"({"property": "euler_angles", "keys": [[0, [0, 0, 0]], [4, [0, 360, 0]]]})");
  // As rotations these two keys would be the same pose and nothing would turn; as angles they run
  // at 90 degrees a second.
  EXPECT_NEAR(yaw_at(spin, 1), 90, 1e-2f);
  EXPECT_NEAR(yaw_at(spin, 3), 270, 1e-2f);
}

// ---- Controllers that name clips ------------------------------------------------------------

ClipFinder finder_of(std::shared_ptr<const AnimationClip> clip) {
  // The lambda shares ownership of the clip, so the finder may outlive the caller's pointer.
  // Another name gives a null clip without errors, the same answer find_clip_file gives for a file
  // that is not there.
  return [clip](std::string_view name) { return name == clip->name ? ClipLoad{clip, {}} : ClipLoad{}; };
}

TEST(ClipFile, AControllerStateTakesLengthAndLoopingFromItsClip) {
  ClipLoad clip = parse_clip_text(R"({"clip": "Open", "length": 1.5, "loop": true,
      "curves": [{"property": "position", "keys": [[0, [0, 0, 0]], [1.5, [1, 0, 0]]]}]})",
                                  "Open.json");
  // The finder reads the clip's name when called, so a null clip must stop the test here.
  ASSERT_TRUE(clip.errors.empty()) << joined(clip.errors);
  ControllerLoad ok = parse_controller_text(R"({"controller": "Doors", "layers": [{"name": "Base",
      "states": [{"name": "Opening", "clip": "Open"}]}]})",
                                            "Doors.json", finder_of(clip.clip));
  ASSERT_TRUE(ok.errors.empty()) << joined(ok.errors);
  const AnimatorState& s = ok.controller->layers[0].states[0];
  // The same pointer, not an equal copy: the state shares the loaded clip.
  EXPECT_EQ(s.clip, clip.clip);
  EXPECT_FLOAT_EQ(s.length, 1.5f);
  EXPECT_TRUE(s.loop);

  // The first state finds its clip but sets a length as well, which is refused. The second names a
  // clip the finder does not know; the finder reports no error, so the controller reader has to
  // raise that fault itself.
  ControllerLoad bad = parse_controller_text(R"({"controller": "Doors", "layers": [{"name": "Base",
      "states": [{"name": "Opening", "clip": "Open", "length": 2}, {"name": "Closing", "clip": "Close"}]}]})",
                                             "Doors.json", finder_of(clip.clip));
  EXPECT_EQ(joined(bad.errors),
            "Doors.json: /layers/0/states/0/length: a state that plays a clip takes its length from clip 'Open'\n"
            "Doors.json: /layers/0/states/1/clip: clip 'Close' points nowhere\n");
}

}  // namespace
}  // namespace bt
