#pragma once
// Lays out groove track and a multi-body train on it: the layout tool builds level scenes with
// it, and tests and benchmarks build their tracks with it.
//
// Track: each rail is a V-groove of two walls tilted 45°, cut for sphere wheels of one radius;
// the groove's bottom line lies at the track's height. Track comes in pieces of 4 units, each
// a static object on the track layer (26) with a seamless MeshCollider of four boxes (the mesh
// "track/piece", see content/meshes/track/piece.json). A curve is laid as straight pieces
// along its chords, stretched to the chord's length. A switch is two track sets from one pose,
// one straight and one branching off; each set is one object with one MeshCollider over all
// its pieces and a first child "Visual", as the game's switch zones expect, and the set whose
// collider is disabled is not there for the wheels.
//
// Train: cars on bogies. A bogie is a body without colliders carrying four sphere wheels, each
// a body on the wheel layer (27) joined to the bogie by a hinge about the bogie's x axis. As in
// articulated high-speed trains, neighbouring cars share the bogie between them: the engine car
// stands on two bogies of its own, each car behind it on the rear bogie of the car ahead and one
// more of its own. A car is joined to its own bogies by hinges about the vertical, so they turn
// under it in curves, and to the shared bogie ahead by a pivot that holds its position only, so
// it may turn, pitch and sway there. Sharing makes a car six bodies instead of eleven, and no
// facing wheels of neighbouring cars can grind each other. (Coupling::kCoupler builds the older
// train of cars on two bogies each with a coupler between them, to compare against.) Cars carry
// a box collider on layer 0 above the wheels, for zones and crashes: the engine car is tagged
// (`tag`, "Train"), the cars behind it are not, so that a zone judging the train acts once, for
// the car that leads it. The train rolls when its wheels get torque about their own x axis;
// nothing else moves it.
//
// A grade climbs (or, with a negative rise, falls) along a straight, easing in and out so that
// it is level at both ends. A crossing is a straight of the main line and two arms of another
// line that cross it at an angle; the arms stop short of the main line's wheels and walls,
// so a train on the main line passes the crossing untouched.
//
// Directions: heading 0 runs along +z, and a positive angle turns right (toward +x).

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/mesh_data.h"

namespace bt {

class World;
class SceneObject;
class Rigidbody;
class PhysicsWorld;

namespace track {

constexpr int kTrackLayer = 26;
constexpr int kWheelLayer = 27;

// A sphere in a 45° groove rolls on contacts at 45°: its rolling radius is radius × cos 45°.
// Wheels of 0.75 roll like 0.53 and, at the drive wheels' 50 rad/s, reach 26.5 units/s.
struct TrackOptions {
  float gauge = 2;             // between the groove bottoms of the two rails
  float wheel_radius = 0.75f;  // the wheels the grooves are cut for
  float piece_length = 4;      // along the track
  // Level straights may come in longer pieces, the same mesh stretched (its overlap with it):
  // fewer objects for the physics step to keep. 0: piece_length, as curves and grades are.
  float straight_piece_length = 0;
  float wall_width = 1.4f;     // each wall, up its slope; inner walls end short of the middle
  float wall_thickness = 0.2f;
  float overlap = 0.1f;        // how far boxes reach into the next piece, so curves leave no gaps
  float friction = 0.3f;       // of the walls, steel on steel; averaged with the wheels'
  bool seamless = true;        // snap sphere contacts to face normals (off only to compare)
};

// Where the track is: the centre line at groove-bottom height, and the heading in degrees.
struct TrackPose {
  Vec3 position;
  float heading = 0;
  Vec3 forward() const;
  Vec3 right() const;
  Quat rotation() const;
};

// The boxes of one straight piece, centred on the origin, along z.
MeshData piece_mesh(const TrackOptions& options = {});
// The names under which the builder registers its meshes. For the standard options they are
// the names of the files in content/meshes: "track/piece", "track/switch40_straight",
// "track/switch40_r150_right" and "track/switch40_r150_left" (a 40-unit switch on radius 150,
// after which the two tracks stand clear of each other).
std::string piece_mesh_name(const TrackOptions& options);
std::string switch_mesh_name(const TrackOptions& options, float length, float radius, int side);

// The text of a track mesh's file in content/meshes: one box a line, numbers rounded, so that
// the files read well and diff well.
std::string mesh_file_text(const MeshData& mesh);

// A stretch of laid track: its object and its centre line, sampled every half unit or so.
struct Section {
  SceneObject* object = nullptr;
  std::vector<Vec3> centre_line;
  TrackPose end;
};

struct Switch {
  Section straight;  // straight on
  Section branch;    // turning off
};

struct Crossing {
  Section main;    // the main line through the crossing
  Section ahead;   // the crossing line's arm turned `angle` from the main line
  Section behind;  // and its arm the other way
  TrackPose point;  // where the lines cross, heading along the arm ahead
};

// How far from the crossing point an arm starts, for a crossing at `angle` degrees (0 < angle < 180).
float crossing_clearance(const TrackOptions& options, float angle);

class TrackBuilder {
 public:
  // Registers the piece mesh with the physics world (under "track/piece") if it has none.
  TrackBuilder(World& world, PhysicsWorld& physics, TrackOptions options = {}, std::string name = "Track");

  SceneObject& root() { return *root_; }
  const TrackOptions& options() const { return options_; }
  TrackPose cursor() const { return cursor_; }
  void set_cursor(TrackPose p) { cursor_ = p; }
  // The meshes the track is made of, in the order they were first registered.
  const std::vector<std::string>& mesh_names() const { return mesh_names_; }

  // Each lays track from the cursor and moves the cursor to its end. A section without a name
  // is named after its kind and its number in the track ("Straight1", "Curve2", ...).
  Section straight(float length, const std::string& name = {});
  Section curve(float radius, float degrees, const std::string& name = {});
  // A straight over `length` (measured on the level) that climbs by `rise`.
  Section grade(float length, float rise, const std::string& name = {});
  // Two sets from the cursor over `length`: straight on, and a branch on `radius` turning by
  // as much as that length gives, toward `side` (+1 right, -1 left). The cursor stays. A named
  // switch names its sets <name>Straight and <name>Branch.
  Switch switch_sets(float length, float radius, int side, const std::string& name = {});
  // A straight of `length` whose middle another line crosses at `angle` degrees (right of the
  // heading for positive angles), with that line's two arms of `arm_length` each. The cursor
  // moves to the straight's end.
  Crossing crossing(float length, float angle, float arm_length, const std::string& name = {});
  // A closed circle of `radius` turning right, starting and ending at the cursor.
  Section loop(float radius);

 private:
  Section lay(float length, float radius, float degrees, float rise, SceneObject* set_object, const std::string& name,
              const std::string& set_mesh_name);
  std::string section_name(const std::string& kind, const std::string& given);

  World& world_;
  PhysicsWorld& physics_;
  TrackOptions options_;
  SceneObject* root_;
  TrackPose cursor_;
  int sections_ = 0;
  std::vector<std::string> mesh_names_;
};

enum class Coupling {
  kArticulated,  // neighbouring cars share a bogie: cars + 1 bogies
  kCoupler,      // each car on two bogies of its own, a coupler between cars: 2 × cars bogies
};

struct TrainOptions {
  int cars = 1;
  Coupling coupling = Coupling::kArticulated;
  float wheel_radius = 0.75f;
  float gauge = 2;
  float wheel_mass = 100;
  float bogie_mass = 800;
  // A car on two bogies of its own. An articulated car behind the engine car shares both its
  // bogies, carrying half of each, so it weighs half this: every axle then carries what a single
  // car's does, and the train starts and brakes as one car does.
  float car_mass = 4000;
  float wheelbase = 2.5f;       // between a bogie's axles
  // Between a car's bogie centres. Articulated cars stand a car's length plus a little apart,
  // so that neighbouring boxes clear each other in curves.
  float bogie_spacing = 14.5f;
  // Coupler trains only: between cars, bogie centre to bogie centre across the coupling. Facing
  // axles stand car_gap - wheelbase apart: more than a wheel's diameter, or facing wheels grind
  // each other.
  float car_gap = 4.5f;
  Vec3 car_size{3, 2.5f, 14};
  float car_mass_height = 0.5f;  // a car's centre of mass above its bogies' centres
  float wheel_friction = 0.3f;  // steel; more friction pushes the leading axle up its walls in curves
  float max_wheel_spin = 50;    // rad/s, as the drive wheels set it
  std::string tag = "Train";    // the engine car's; the cars behind it are untagged

  // From the front bogie's centre to the last one's.
  float length() const;
  // From one car's front bogie centre to the next car's.
  float car_pitch() const;
};

struct Train {
  SceneObject* root = nullptr;
  std::vector<Rigidbody*> cars;
  std::vector<Rigidbody*> bogies;  // front to back
  std::size_t body_count() const { return cars.size() + bogies.size() + wheels.size(); }
  std::vector<Rigidbody*> wheels;  // four per bogie: front left, front right, rear left, rear right
};

// A train standing on straight track with its front bogie's centre over `at`, the rest behind.
Train build_train(World& world, TrackPose at, const TrainOptions& options = {}, const std::string& name = "Train");
// A train standing on a centre line (a Section's), front bogie `front` units along it, each
// bogie over the line where it falls, so it stands in its grooves in curves too.
Train build_train(World& world, const std::vector<Vec3>& centre_line, float front, const TrainOptions& options = {},
                  const std::string& name = "Train");
// The pose `distance` units along a centre line (clamped to its ends).
TrackPose pose_along(const std::vector<Vec3>& centre_line, float distance);
// The length of a centre line.
float length_of(const std::vector<Vec3>& centre_line);

// How far a wheel is from where its groove holds it, for checks: the groove of the nearest
// rail of the nearest centre-line point.
struct RailOffset {
  float lateral = 0;   // sideways from the groove's bottom line
  float vertical = 0;  // its centre above where a seated wheel's centre is
  float along = 0;     // index of the nearest centre-line point
};
RailOffset rail_offset(Vec3 wheel_centre, const std::vector<Vec3>& centre_line, const TrackOptions& track = {});

}  // namespace track
}  // namespace bt
