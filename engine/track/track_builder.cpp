#include "engine/track/track_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace bt::track {

namespace {
constexpr float kSqrtHalf = 0.70710678f;

bool same(const TrackOptions& a, const TrackOptions& b) {
  return a.gauge == b.gauge && a.wheel_radius == b.wheel_radius && a.piece_length == b.piece_length &&
         a.wall_width == b.wall_width && a.wall_thickness == b.wall_thickness && a.overlap == b.overlap;
}

std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  std::string s = buf;
  for (char& c : s)
    if (c == '.') c = '_';
  return s;
}

// Meshes of track cut to the standard options carry the names of the content files; others a
// name of their own, so that two layouts never share a wrong mesh.
std::string mesh_name(const TrackOptions& o, const std::string& what) {
  if (same(o, TrackOptions{})) return "track/" + what;
  return "track/" + what + "_g" + number(o.gauge) + "_w" + number(o.wheel_radius) + "_l" + number(o.piece_length) +
         "_h" + number(o.wall_width) + "_t" + number(o.wall_thickness) + "_o" + number(o.overlap);
}
}  // namespace

std::string piece_mesh_name(const TrackOptions& o) { return mesh_name(o, "piece"); }

std::string switch_mesh_name(const TrackOptions& o, float length, float radius, int side) {
  if (side == 0) return mesh_name(o, "switch" + number(length) + "_straight");
  return mesh_name(o, "switch" + number(length) + "_r" + number(radius) + (side > 0 ? "_right" : "_left"));
}

Vec3 TrackPose::forward() const { return {std::sin(heading * kDeg2Rad), 0, std::cos(heading * kDeg2Rad)}; }
Vec3 TrackPose::right() const { return {std::cos(heading * kDeg2Rad), 0, -std::sin(heading * kDeg2Rad)}; }
Quat TrackPose::rotation() const { return Quat::euler(0, heading, 0); }

// The walls of one rail meet at its groove bottom; each rises at 45° away from the groove.
// A box's local +y is its face toward the groove; it sits behind that face.
MeshData piece_mesh(const TrackOptions& o) {
  MeshData m;
  const float half_gauge = o.gauge * 0.5f;
  const float length = o.piece_length + 2 * o.overlap;
  for (int rail : {-1, 1}) {
    for (int wall : {-1, 1}) {
      Vec3 up_slope{wall * kSqrtHalf, kSqrtHalf, 0};
      Vec3 face{-wall * kSqrtHalf, kSqrtHalf, 0};
      Vec3 bottom{rail * half_gauge, 0, 0};
      MeshBox box;
      box.center = bottom + up_slope * (o.wall_width * 0.5f) - face * (o.wall_thickness * 0.5f);
      box.size = {o.wall_width, o.wall_thickness, length};
      box.rotation = Quat::euler(0, 0, wall * 45.0f);
      m.boxes.push_back(box);
    }
  }
  return m;
}

std::string mesh_file_text(const MeshData& m) {
  auto v3 = [](Vec3 v) {
    char buf[96];
    auto tidy = [](float f) { return std::fabs(f) < 5e-7f ? 0.0f : f; };
    std::snprintf(buf, sizeof buf, "[%.6g, %.6g, %.6g]", tidy(v.x), tidy(v.y), tidy(v.z));
    return std::string(buf);
  };
  std::string out = "{\"boxes\": [\n";
  for (std::size_t i = 0; i < m.boxes.size(); ++i) {
    Vec3 e = m.boxes[i].rotation.euler_angles();
    for (int k = 0; k < 3; ++k)
      if (e[k] > 180) e[k] -= 360;
    out += "  {\"center\": " + v3(m.boxes[i].center) + ", \"size\": " + v3(m.boxes[i].size) + ", \"rotation\": " + v3(e) +
           "}" + (i + 1 < m.boxes.size() ? ",\n" : "\n");
  }
  out += "]}\n";
  return out;
}

TrackBuilder::TrackBuilder(World& world, PhysicsWorld& physics, TrackOptions options, std::string name)
    : world_(world), physics_(physics), options_(options), root_(&world.create_object(std::move(name))) {
  physics_.meshes().add(piece_mesh_name(options_), piece_mesh(options_));
  mesh_names_.push_back(piece_mesh_name(options_));
}

std::string TrackBuilder::section_name(const std::string& kind, const std::string& given) {
  ++sections_;
  return given.empty() ? kind + std::to_string(sections_) : given;
}

Section TrackBuilder::lay(float length, float radius, float degrees, float rise, SceneObject* set_object,
                          const std::string& name, const std::string& set_mesh_name) {
  Section section;
  const bool level_straight = radius <= 0 && rise == 0 && !set_object;
  const float piece_length = level_straight && options_.straight_piece_length > 0 ? options_.straight_piece_length
                                                                                   : options_.piece_length;
  const int pieces = std::max(1, static_cast<int>(std::lround(length / piece_length)));
  const float turn = radius > 0 ? degrees / pieces : 0;  // per piece
  const float step = length / pieces;                     // arc length per piece
  // A grade eases in and out: the height follows half a cosine wave, level at both ends, so
  // the wheels meet no step in pitch where the grade begins or ends.
  const float base_height = cursor_.position.y;
  auto height_at = [&](float f) { return base_height + rise * 0.5f * (1 - std::cos(f * kPi)); };
  SceneObject* parent = set_object;
  if (!parent) {
    parent = &world_.create_object(name, root_);
  }
  section.object = parent;
  MeshData set_mesh;
  TrackPose at = cursor_;
  // A set's mesh is laid in the set's own frame, from its own origin, so that it comes out the
  // same wherever the set stands.
  TrackPose local_at;
  auto sample = [&](const TrackPose& p) { section.centre_line.push_back(p.position); };
  sample(at);
  for (int i = 0; i < pieces; ++i) {
    // The chord from this pose to the next.
    TrackPose next = at;
    float chord = step;
    if (turn != 0) {
      float half = turn * 0.5f * kDeg2Rad;
      chord = 2 * radius * std::sin(std::fabs(half));
      next.heading = at.heading + turn;
    }
    TrackPose mid{at.position, at.heading + turn * 0.5f};
    next.position = at.position + mid.forward() * chord;
    const float h0 = height_at(static_cast<float>(i) / pieces), h1 = height_at(static_cast<float>(i + 1) / pieces);
    next.position.y = h1;
    const float climb = h1 - h0;
    const float slant = std::sqrt(chord * chord + climb * climb);  // the piece's own length
    // Positive x turns +z down, so a climbing piece pitches by minus its slope.
    const Quat piece_rotation = climb == 0 ? mid.rotation() : Quat::euler(-std::atan2(climb, chord) * kRad2Deg, mid.heading, 0);
    Vec3 centre = at.position + mid.forward() * (chord * 0.5f);
    centre.y = (h0 + h1) * 0.5f;
    if (set_object) {
      // One mesh over the whole set, in the set object's frame.
      for (MeshBox b : piece_mesh(options_).boxes) {
        float stretch = slant / options_.piece_length;
        b.center.z *= stretch;
        b.size.z = b.size.z - 2 * options_.overlap;
        b.size.z = b.size.z * stretch + 2 * options_.overlap;
        const TrackPose local_mid{local_at.position, local_at.heading + turn * 0.5f};
        const Vec3 local_centre = local_at.position + local_mid.forward() * (chord * 0.5f);
        Quat r = local_mid.rotation();
        b.center = local_centre + r * b.center;
        b.rotation = r * b.rotation;
        set_mesh.boxes.push_back(b);
      }
    } else {
      SceneObject& piece = world_.create_object("Piece" + std::to_string(i), parent);
      piece.set_layer(kTrackLayer);
      piece.transform().set_position(centre);
      piece.transform().set_rotation(piece_rotation);
      piece.transform().set_local_scale({1, 1, slant / options_.piece_length});
      auto& mc = piece.add_component<MeshCollider>();
      mc.set_mesh({piece_mesh_name(options_)});
      mc.seamless = options_.seamless;
      mc.friction = options_.friction;
    }
    // Samples along the arc between the chord's ends, for checks.
    const int samples = std::max(1, static_cast<int>(std::ceil(step / 0.5f)));
    for (int k = 1; k <= samples; ++k) {
      float f = static_cast<float>(k) / samples;
      TrackPose p;
      if (turn == 0) {
        p = {at.position + at.forward() * (step * f), at.heading};
      } else {
        // On the arc: centre of the circle to the side of the turn.
        float side = turn > 0 ? 1.0f : -1.0f;
        Vec3 c = at.position + at.right() * (side * radius);
        p = {{}, at.heading + turn * f};
        p.position = c - p.right() * (side * radius);
      }
      p.position.y = height_at((i + f) / pieces);
      sample(p);
    }
    if (set_object) {
      const TrackPose local_mid{local_at.position, local_at.heading + turn * 0.5f};
      local_at = {local_at.position + local_mid.forward() * chord, local_at.heading + turn};
    }
    at = next;
  }
  if (set_object) {
    physics_.meshes().add(set_mesh_name, std::move(set_mesh));
    if (std::find(mesh_names_.begin(), mesh_names_.end(), set_mesh_name) == mesh_names_.end())
      mesh_names_.push_back(set_mesh_name);
    auto& mc = set_object->add_component<MeshCollider>();
    mc.set_mesh({set_mesh_name});
    mc.seamless = options_.seamless;
    mc.friction = options_.friction;
  }
  section.end = at;
  return section;
}

Section TrackBuilder::straight(float length, const std::string& name) {
  Section s = lay(length, 0, 0, 0, nullptr, section_name("Straight", name), {});
  cursor_ = s.end;
  return s;
}

Section TrackBuilder::curve(float radius, float degrees, const std::string& name) {
  float length = radius * std::fabs(degrees) * kDeg2Rad;
  Section s = lay(length, radius, degrees, 0, nullptr, section_name("Curve", name), {});
  cursor_ = s.end;
  return s;
}

Section TrackBuilder::grade(float length, float rise, const std::string& name) {
  Section s = lay(length, 0, 0, rise, nullptr, section_name("Grade", name), {});
  cursor_ = s.end;
  return s;
}

Section TrackBuilder::loop(float radius) {
  Section s = curve(radius, 360);
  cursor_.heading = std::fmod(cursor_.heading, 360.0f);
  return s;
}

Switch TrackBuilder::switch_sets(float length, float radius, int side, const std::string& name) {
  Switch sw;
  TrackPose start = cursor_;
  for (int which = 0; which < 2; ++which) {
    cursor_ = start;
    const std::string kind = which == 0 ? "SwitchStraight" : "SwitchBranch";
    const std::string set_name = name.empty() ? section_name(kind, {}) : section_name(kind, name + (which == 0 ? "Straight" : "Branch"));
    SceneObject& set = world_.create_object(set_name, root_);
    set.set_layer(kTrackLayer);
    set.transform().set_position(start.position);
    set.transform().set_rotation(start.rotation());
    world_.create_object("Visual", &set);
    float degrees = which == 0 ? 0 : side * length / radius * kRad2Deg;
    Section s = lay(length, which == 0 ? 0 : radius, degrees, 0, &set, set_name,
                    switch_mesh_name(options_, length, radius, which == 0 ? 0 : side));
    (which == 0 ? sw.straight : sw.branch) = s;
  }
  cursor_ = start;
  return sw;
}

float crossing_clearance(const TrackOptions& o, float angle) {
  // Half the width the main line's wheels and walls take, and half an arm's own width: an arm
  // ends where its nearest corner stands that far from the main line's centre.
  const float main_half = o.gauge * 0.5f + std::max(o.wheel_radius, o.wall_width * kSqrtHalf) + 0.5f;
  const float arm_half = o.gauge * 0.5f + o.wall_width * kSqrtHalf;
  const float a = angle * kDeg2Rad;
  return (main_half + arm_half * std::fabs(std::cos(a))) / std::sin(a);
}

Crossing TrackBuilder::crossing(float length, float angle, float arm_length, const std::string& name) {
  Crossing c;
  const TrackPose start = cursor_;
  const std::string base = name.empty() ? "Crossing" + std::to_string(sections_ + 1) : name;
  c.main = straight(length, base);
  c.point = {start.position + start.forward() * (length * 0.5f), start.heading + angle};
  const float clear = crossing_clearance(options_, angle);
  const TrackPose after = cursor_;
  for (int side = 0; side < 2; ++side) {
    // Each arm runs away from the crossing point; side 0 along the crossing line, side 1 back.
    const float heading = c.point.heading + (side == 0 ? 0 : 180);
    cursor_ = {c.point.position + TrackPose{{}, heading}.forward() * clear, heading};
    (side == 0 ? c.ahead : c.behind) = straight(arm_length, base + (side == 0 ? "Ahead" : "Behind"));
  }
  cursor_ = after;
  return c;
}

// ---- Train -----------------------------------------------------------------------------------------

namespace {

// A bogie over the track at `at`, under `car` and turning under it about the vertical, with its
// four wheels on their axles.
Rigidbody& add_bogie(World& world, Train& train, SceneObject& car, const std::string& name, TrackPose at,
                     const TrainOptions& o) {
  const float seat = o.wheel_radius / kSqrtHalf;  // a seated wheel's centre above the groove bottom
  SceneObject& bogie = world.create_object(name, &car);
  bogie.set_layer(kWheelLayer);
  bogie.transform().set_position(at.position + Vec3{0, seat, 0});
  bogie.transform().set_rotation(at.rotation());
  Rigidbody& bogie_body = bogie.add_component<Rigidbody>();
  bogie_body.mass = o.bogie_mass;
  // A frame of about the bogie's size: its moments, as a box would give them.
  const float w = o.gauge, h = 0.5f, l = o.wheelbase + 1;
  bogie_body.inertia_tensor = Vec3{h * h + l * l, w * w + l * l, w * w + h * h} * (o.bogie_mass / 12);
  auto& pivot = bogie.add_component<HingeJoint>();
  pivot.connected_body = car.get_component<Rigidbody>();
  pivot.axis = {0, 1, 0};
  train.bogies.push_back(&bogie_body);
  int wheel_index = 0;
  for (float along : {o.wheelbase * 0.5f, -o.wheelbase * 0.5f}) {
    for (float across : {-o.gauge * 0.5f, o.gauge * 0.5f}) {
      SceneObject& wheel = world.create_object("Wheel" + std::to_string(++wheel_index), &bogie);
      wheel.set_layer(kWheelLayer);
      wheel.transform().set_local_position({across, 0, along});
      auto& sphere = wheel.add_component<SphereCollider>();
      sphere.radius = o.wheel_radius;
      sphere.friction = o.wheel_friction;
      Rigidbody& wheel_body = wheel.add_component<Rigidbody>();
      wheel_body.mass = o.wheel_mass;
      wheel_body.max_angular_velocity = o.max_wheel_spin;
      wheel_body.angular_drag = 0;
      auto& axle = wheel.add_component<HingeJoint>();
      axle.connected_body = &bogie_body;
      axle.axis = {1, 0, 0};
      train.wheels.push_back(&wheel_body);
    }
  }
  return bogie_body;
}

// `pose(back)`: the track pose `back` units behind the train's front bogie.
Train build_train_along(World& world, const std::function<TrackPose(float)>& pose, const TrainOptions& o,
                        const std::string& name) {
  Train train;
  train.root = &world.create_object(name);
  const bool articulated = o.coupling == Coupling::kArticulated;
  const float seat = o.wheel_radius / kSqrtHalf;
  // A car's mass sits low, as a train's does (its origin is its centre of mass); its box
  // rises above the wheels. Higher up, curves unload the inner wheels.
  const float car_height = seat + o.car_mass_height;
  const float box_rise = o.wheel_radius + 0.4f + o.car_size.y * 0.5f - o.car_mass_height;
  for (int car_index = 0; car_index < o.cars; ++car_index) {
    const float back = car_index * o.car_pitch();  // behind the front bogie, of this car's front bogie
    SceneObject& car = world.create_object("Car" + std::to_string(car_index + 1), train.root);
    if (car_index == 0) car.set_tag(o.tag);
    const TrackPose front_pose = pose(back), rear_pose = pose(back + o.bogie_spacing);
    const Vec3 car_axis = front_pose.position - rear_pose.position;
    car.transform().set_position((front_pose.position + rear_pose.position) * 0.5f + Vec3{0, car_height, 0});
    car.transform().set_rotation(Quat::euler(0, std::atan2(car_axis.x, car_axis.z) * kRad2Deg, 0));
    auto& shell = car.add_component<BoxCollider>();
    shell.size = o.car_size;
    shell.center = {0, box_rise, 0};
    Rigidbody& car_body = car.add_component<Rigidbody>();
    const bool shares_front = articulated && car_index > 0;
    car_body.mass = shares_front ? o.car_mass * 0.5f : o.car_mass;
    train.cars.push_back(&car_body);
    // Bogie2 is every car's rear bogie; a car that shares its front one stands on the Bogie2 of
    // the car ahead.
    if (!shares_front) add_bogie(world, train, car, "Bogie1", front_pose, o);
    Rigidbody* shared = shares_front ? train.bogies.back() : nullptr;
    add_bogie(world, train, car, "Bogie2", rear_pose, o);
    if (shared) {
      // Where the bogie turns under both cars: the car may turn, pitch and sway about it as its
      // own rear bogie leads it, so no stiffness pushes a wheel up its groove's wall.
      auto& pivot = car.add_component<ConfigurableJoint>();
      pivot.connected_body = shared;
      pivot.lock_x = pivot.lock_y = pivot.lock_z = true;
      pivot.anchor = {0, -o.car_mass_height, o.bogie_spacing * 0.5f};
    }
  }
  if (articulated) return train;
  // A coupler holds only the distance along the train, midway between neighbours' facing
  // bogies at the cars' centre-of-mass height: the cars sway, pitch and turn as their own
  // bogies lead them, so a hinge's stiffness does not push wheels up their groove walls.
  for (std::size_t i = 1; i < train.cars.size(); ++i) {
    Rigidbody* front_car = train.cars[i - 1];
    SceneObject& rear_car = train.cars[i]->object();
    auto& coupling = rear_car.add_component<ConfigurableJoint>();
    coupling.connected_body = front_car;
    coupling.anchor = {0, 0, o.bogie_spacing * 0.5f + o.car_gap * 0.5f};
  }
  return train;
}

}  // namespace

Train build_train(World& world, TrackPose at, const TrainOptions& o, const std::string& name) {
  return build_train_along(
      world, [at](float back) { return TrackPose{at.position - at.forward() * back, at.heading}; }, o, name);
}

Train build_train(World& world, const std::vector<Vec3>& line, float front, const TrainOptions& o,
                  const std::string& name) {
  return build_train_along(world, [&line, front](float back) { return pose_along(line, front - back); }, o, name);
}

float TrainOptions::car_pitch() const {
  return coupling == Coupling::kArticulated ? bogie_spacing : bogie_spacing + car_gap;
}

float TrainOptions::length() const { return static_cast<float>(cars - 1) * car_pitch() + bogie_spacing; }

float length_of(const std::vector<Vec3>& line) {
  float total = 0;
  for (std::size_t i = 1; i < line.size(); ++i) total += distance(line[i - 1], line[i]);
  return total;
}

TrackPose pose_along(const std::vector<Vec3>& line, float d) {
  if (line.size() < 2) return {line.empty() ? Vec3{} : line.front(), 0};
  for (std::size_t i = 1; i < line.size(); ++i) {
    Vec3 seg = line[i] - line[i - 1];
    float len = seg.magnitude();
    if (d <= len || i + 1 == line.size()) {
      float f = len > 0 ? std::clamp(d / len, 0.0f, 1.0f) : 0;
      return {line[i - 1] + seg * f, std::atan2(seg.x, seg.z) * kRad2Deg};
    }
    d -= len;
  }
  return {line.back(), 0};
}

RailOffset rail_offset(Vec3 p, const std::vector<Vec3>& line, const TrackOptions& t) {
  RailOffset out;
  if (line.size() < 2) return out;
  std::size_t best = 0;
  float best_d = 1e30f;
  for (std::size_t i = 0; i < line.size(); ++i) {
    Vec3 d = p - line[i];
    float dd = d.x * d.x + d.z * d.z;
    if (dd < best_d) {
      best_d = dd;
      best = i;
    }
  }
  std::size_t a = best == 0 ? 0 : best - 1, b = std::min(line.size() - 1, best + 1);
  Vec3 dir = (line[b] - line[a]).normalized();
  Vec3 right{dir.z, 0, -dir.x};
  Vec3 d = p - line[best];
  float across = dot(d, right);
  float along = dot(d, dir);
  (void)along;
  float rail = across >= 0 ? t.gauge * 0.5f : -t.gauge * 0.5f;
  out.lateral = across - rail;
  out.vertical = p.y - line[best].y - t.wheel_radius / kSqrtHalf;
  out.along = static_cast<float>(best);
  return out;
}

}  // namespace bt::track
