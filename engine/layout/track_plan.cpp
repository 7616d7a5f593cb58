/*
 * Turns a layout's "track" entry into track objects in the world, and into the centre lines, marks
 * and ways that the rest of the layout refers to. `lay_track` reads the options, makes one
 * TrackBuilder and hands the lines in order to one Planner, which sets the builder's cursor at a
 * line's start and then lays element after element from it. The order of lines matters, because a
 * line can start only from a way out that an earlier line has recorded. A fault goes to the Reader
 * and laying goes on with what follows, so one run reports faults from the whole plan. Afterwards
 * `LaidTrack::spot` turns a line name, an optional mark and a distance into a checked place.
 */
#include "engine/layout/track_plan.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/layout/layout_reader.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"

namespace bt::layout {

using nlohmann::json;

namespace {

// The sine and cosine of 45 degrees: `wall_width` times this is how far a groove's wall is taken
// to reach sideways.
constexpr float kSqrtHalf = 0.70710678f;
// How far a distance may fall past a line's end and still be on it: float noise of the sums.
constexpr float kEndSlack = 1e-3f;

// Fields left out keep the defaults of TrackOptions, since each field is its own fallback. An
// entry that fails the key check gives the defaults for the whole set. Overlap and friction are
// read without the more-than-zero check.
track::TrackOptions read_options(const json& j, Reader& r) {
  track::TrackOptions o;
  if (!r.object(j, {"gauge", "wheel_radius", "piece_length", "wall_width", "wall_thickness", "overlap", "friction",
                    "seamless", "straight_piece_length"}))
    return o;
  o.gauge = r.number(j, "gauge", o.gauge, true);
  o.wheel_radius = r.number(j, "wheel_radius", o.wheel_radius, true);
  o.piece_length = r.number(j, "piece_length", o.piece_length, true);
  o.wall_width = r.number(j, "wall_width", o.wall_width, true);
  o.wall_thickness = r.number(j, "wall_thickness", o.wall_thickness, true);
  o.overlap = r.number(j, "overlap", o.overlap);
  o.friction = r.number(j, "friction", o.friction);
  o.seamless = r.flag(j, "seamless", o.seamless);
  o.straight_piece_length = r.number(j, "straight_piece_length", o.straight_piece_length, true);
  return o;
}

// Gives 1 for right and -1 for left, a factor for the track's rightward direction. A missing key
// means right. A wrong word is reported and also read as right, so the element is still laid and
// later references along the line add no faults of their own.
int read_side(const json& j, const char* key, Reader& r) {
  const std::string side = r.text(j, key, "right");
  if (side == "right") return 1;
  if (side == "left") return -1;
  // The scope must be a named local: it keeps the key in the fault's JSON pointer until the block
  // ends.
  auto at = r.ctx().at(key);
  r.error("expected \"right\" or \"left\"");
  return 1;
}

// Appends a section's centre line to a line's, without repeating the joint.
void append(std::vector<Vec3>& line, const std::vector<Vec3>& section) {
  // A section begins where the line ends, so its first point is skipped unless the line is empty:
  // two points joined with two more give three. A repeated joint would put a piece of no length
  // into the line.
  for (std::size_t i = line.empty() ? 0 : 1; i < section.size(); ++i) line.push_back(section[i]);
}

// Lays lines one at a time. `line` sets the current line, and the element methods add to it and to
// the builder's cursor, which must stay at the same place: the end of what is laid. One Planner
// serves the whole track, so ids, ways and station numbers are shared between lines.
class Planner {
 public:
  Planner(LaidTrack& out, Reader& r, track::TrackBuilder& builder, World& world)
      : out_(out), r_(r), builder_(builder), world_(world) {}

  void line(const json& j) {
    if (!r_.object(j, {"name", "start", "plan"})) return;
    if (!r_.require(j, "name") || !r_.require(j, "plan")) return;
    const std::string name = r_.text(j, "name");
    // Refused before the cursor moves or anything is laid, so the first line of that name stays as
    // it was. The "<id>.<way>" lines are in the same map, so their names are taken too.
    if (out_.lines.count(name)) {
      auto at = r_.ctx().at("name");
      r_.error("a line \"" + name + "\" is laid already");
      return;
    }
    // A line whose start is faulty is laid from the origin, so that what refers to it adds no faults.
    if (!start(j)) builder_.set_cursor({});
    // This pointer is kept while `way_out` inserts further lines into the same map. That works
    // because std::map leaves its elements in place on insertion; a container that moves them
    // would break it.
    line_ = &out_.lines[name];
    line_name_ = name;
    // The starting point goes in first, so a line on which nothing gets laid still has a point and
    // a length of 0, and the first element's mark comes out as 0.
    line_->push_back(builder_.cursor().position);
    auto at = r_.ctx().at("plan");
    if (!j["plan"].is_array() || j["plan"].empty()) {
      r_.error("expected a list of one or more track elements");
      return;
    }
    for (std::size_t i = 0; i < j["plan"].size(); ++i) {
      auto item = r_.ctx().at(i);
      element(j["plan"][i]);
    }
  }

 private:
  // Sets the builder's cursor for a new line: the origin when there is no "start", a recorded way
  // out for "from", otherwise a pose. "from" is looked at first, and a position or heading beside
  // it is not used. False means the cursor was not set, and the caller then sets it to the origin.
  bool start(const json& j) {
    if (!j.contains("start")) {
      builder_.set_cursor({});
      return true;
    }
    auto at = r_.ctx().at("start");
    const json& s = j["start"];
    if (!r_.object(s, {"position", "heading", "from"})) return false;
    if (s.contains("from")) {
      const std::string from = r_.text(s, "from");
      auto way = out_.ways.find(from);
      if (way == out_.ways.end()) {
        auto at_from = r_.ctx().at("from");
        r_.error("no way out named \"" + from + "\" on the track laid so far (ways: <id>.straight, <id>.branch, "
                 "<id>.ahead, <id>.behind)");
        return false;
      }
      // The way is copied and stays recorded, so several lines may leave from it.
      builder_.set_cursor(way->second);
      return true;
    }
    builder_.set_cursor({r_.vec3(s, "position", {}), r_.number(s, "heading", 0)});
    return true;
  }

  // Lays one element of the plan. The key that names the kind also holds its values, so exactly
  // one such key has to be there, while "id" and "name" are optional beside it.
  void element(const json& e) {
    static const char* kKinds[] = {"straight", "curve", "grade", "switch", "crossing", "station"};
    if (!r_.object(e, {"id", "name", "straight", "curve", "grade", "switch", "crossing", "station"})) return;
    std::string kind;
    int kinds = 0;
    for (const char* k : kKinds)
      if (e.contains(k)) {
        kind = k;
        ++kinds;
      }
    const std::size_t named = (e.contains("id") ? 1 : 0) + (e.contains("name") ? 1 : 0);
    if (kinds == 0 && e.size() > named) return;  // an unknown kind, reported as an unknown key
    if (kinds != 1) {
      r_.error("a track element has exactly one of straight, curve, grade, switch, crossing, station");
      return;
    }
    const std::string id = r_.text(e, "id");
    const std::string name = r_.text(e, "name");
    if (!id.empty()) {
      // The mark is taken before the element is laid, so it holds the element's start: after a
      // single straight of 40 it is 40. It stands even if the element then proves faulty, which
      // spares placements that refer to it a second fault. Ids are shared by all lines of the
      // track.
      if (out_.marks.count(id)) {
        auto at = r_.ctx().at("id");
        r_.error("the id \"" + id + "\" is taken");
      } else {
        out_.marks[id] = {line_name_, track::length_of(*line_)};
      }
    }
    auto at = r_.ctx().at(kind);
    const json& v = e[kind];
    if (kind == "straight") {
      float length = 0;
      // A bare number is the short form of {"length": ...}. On a fault the length is not above 0
      // and nothing is laid.
      if (v.is_number()) {
        length = v.get<float>();
        if (!(length > 0)) r_.error("must be more than 0");
      } else if (r_.object(v, {"length"}) && r_.require(v, "length")) {
        length = r_.number(v, "length", 0, true);
      }
      if (length > 0) append(*line_, builder_.straight(length, name).centre_line);
    } else if (kind == "curve") {
      // The checks stop at the first one that fails, so with both keys missing only "radius" is
      // reported.
      if (!r_.object(v, {"radius", "degrees"}) || !r_.require(v, "radius") || !r_.require(v, "degrees")) return;
      const float radius = r_.number(v, "radius", 0, true);
      const float degrees = r_.number(v, "degrees", 0);
      if (degrees == 0 || std::fabs(degrees) > 360) {
        auto d = r_.ctx().at("degrees");
        r_.error("a curve turns by more than 0 and at most 360 degrees (negative: to the left)");
        return;
      }
      if (radius > 0) append(*line_, builder_.curve(radius, degrees, name).centre_line);
    } else if (kind == "grade") {
      if (!r_.object(v, {"length", "rise"}) || !r_.require(v, "length") || !r_.require(v, "rise")) return;
      const float length = r_.number(v, "length", 0, true);
      const float rise = r_.number(v, "rise", 0);
      // Steeper than one in five and sphere wheels in grooves no longer climb on torque alone.
      if (std::fabs(rise) > length * 0.2f) {
        auto d = r_.ctx().at("rise");
        r_.error("a grade rises or falls at most a fifth of its length");
        return;
      }
      if (length > 0) append(*line_, builder_.grade(length, rise, name).centre_line);
    } else if (kind == "switch") {
      switch_element(v, id, name);
    } else if (kind == "crossing") {
      crossing_element(v, id, name);
    } else {
      station_element(v, id, name);
    }
  }

  // Lays both sets of a switch from the cursor and closes one of them. The line goes on along the
  // straight set whichever is open; the branch becomes a way out for another line.
  void switch_element(const json& v, const std::string& id, const std::string& name) {
    if (!r_.object(v, {"length", "radius", "side", "open", "set_components"})) return;
    const float length = r_.number(v, "length", 40, true);
    const float radius = r_.number(v, "radius", 150, true);
    const int side = read_side(v, "side", r_);
    const std::string open = r_.text(v, "open", "straight");
    // A wrong word is reported and the switch is laid as if the straight set were open.
    if (open != "straight" && open != "branch") {
      auto at = r_.ctx().at("open");
      r_.error("expected \"straight\" or \"branch\"");
    }
    // The branch is an arc as long as the switch, so it turns by length / radius radians: 40 / 150
    // is 0.267, or 15.3 degrees, and the limit of 1.5 is just under 86.
    if (length > radius * 1.5f) {
      auto at = r_.ctx().at("length");
      r_.error("a switch's branch turns at most 85 degrees: its length is at most 1.5 times its radius");
      return;
    }
    track::Switch sw = builder_.switch_sets(length, radius, side, name);
    // The set that is not open is not there for the wheels, and not seen.
    track::Section& closed = open == "branch" ? sw.straight : sw.branch;
    // Closing takes both steps: the collider is switched off for the wheels, and the first child
    // is made inactive to hide the set. Its centre line is still recorded, so things can be placed
    // along it.
    closed.object->get_component<MeshCollider>()->set_enabled(false);
    closed.object->child(0)->set_active(false);
    // The components go to both sets, the closed one included.
    if (v.contains("set_components")) components(v, "set_components", {sw.straight.object, sw.branch.object});
    way_out(id, "straight", sw.straight);
    way_out(id, "branch", sw.branch);
    append(*line_, sw.straight.centre_line);
    // Two sets were laid from one start, so the cursor is put at the end of the one the line
    // follows; the next element would otherwise not be sure to join it.
    builder_.set_cursor(sw.straight.end);
  }

  void crossing_element(const json& v, const std::string& id, const std::string& name) {
    if (!r_.object(v, {"length", "angle", "arms"})) return;
    const float length = r_.number(v, "length", 12, true);
    const float angle = r_.number(v, "angle", 90);
    const float arms = r_.number(v, "arms", 20, true);
    if (std::fabs(angle) < 30 || std::fabs(angle) > 150) {
      auto at = r_.ctx().at("angle");
      r_.error("lines cross at 30 to 150 degrees either way");
      return;
    }
    // The arms stand clear of the main line; the straight must reach past where they do.
    const float clear = track::crossing_clearance(builder_.options(), std::fabs(angle));
    // Half the length needed, measured along the main line: the part of the clearance that falls
    // along it, plus half the gauge and the wall's sideways reach. At 90 degrees the first part is
    // 0, at 60 it is half the clearance. The arms leave both ways, hence twice this.
    const float reach = clear * std::fabs(std::cos(angle * kDeg2Rad)) +
                        (builder_.options().gauge * 0.5f + builder_.options().wall_width * kSqrtHalf);
    if (length < 2 * reach) {
      auto at = r_.ctx().at("length");
      char buf[96];
      std::snprintf(buf, sizeof buf, "a crossing at this angle needs a length of at least %.1f", 2 * reach);
      r_.error(buf);
      return;
    }
    track::Crossing c = builder_.crossing(length, angle, arms, name);
    // The arms leave the line, so they become ways out, while the main section alone carries the
    // line on.
    way_out(id, "ahead", c.ahead);
    way_out(id, "behind", c.behind);
    append(*line_, c.main.centre_line);
  }

  void station_element(const json& v, const std::string& id, const std::string& name) {
    if (!r_.object(v, {"length", "side", "platform", "stops"}) || !r_.require(v, "length")) return;
    const float length = r_.number(v, "length", 0, true);
    const int side = read_side(v, "side", r_);
    float width = 4, height = 1, gap = 0.5f;
    if (v.contains("platform")) {
      auto at = r_.ctx().at("platform");
      const json& p = v["platform"];
      if (r_.object(p, {"width", "height", "gap"})) {
        width = r_.number(p, "width", width, true);
        height = r_.number(p, "height", height, true);
        gap = r_.number(p, "gap", gap);
      }
    }
    // Checked after the platform has been read, so that faults there are reported as well.
    if (!(length > 0)) return;
    // Pose and distance are both taken before the straight is laid, because laying it moves the
    // cursor and lengthens the line.
    const track::TrackPose start = builder_.cursor();
    const float start_distance = track::length_of(*line_);
    // Unnamed stations are numbered among themselves, so that two never share a path.
    track::Section s = builder_.straight(length, name.empty() ? "Station" + std::to_string(++stations_) : name);
    append(*line_, s.centre_line);
    // The platform's edge stands `gap` clear of the outer wall; its top is `height` above the
    // groove line and it reaches half a unit below it, into the ground.
    const track::TrackOptions& o = builder_.options();
    const float edge = o.gauge * 0.5f + o.wall_width * kSqrtHalf + gap;
    SceneObject& platform = world_.create_object("Platform", s.object);
    // With a height of 1 the box is 1.5 tall and centred at 0.25, so it spans -0.5 to 1. Sideways
    // its centre lies half a width beyond the edge, and `side` picks the side.
    platform.transform().set_position(start.position + start.forward() * (length * 0.5f) +
                                      start.right() * (side * (edge + width * 0.5f)) +
                                      Vec3{0, (height - 0.5f) * 0.5f, 0});
    platform.transform().set_rotation(start.rotation());
    platform.add_component<BoxCollider>().size = {width, height + 0.5f, length};
    if (!v.contains("stops")) return;
    auto at = r_.ctx().at("stops");
    const json& stops = v["stops"];
    if (!stops.is_array()) {
      r_.error("expected a list of stops");
      return;
    }
    for (std::size_t i = 0; i < stops.size(); ++i) {
      auto item = r_.ctx().at(i);
      const json& stop = stops[i];
      if (!r_.object(stop, {"name", "at"}) || !r_.require(stop, "name") || !r_.require(stop, "at")) continue;
      const std::string stop_name = r_.text(stop, "name");
      const float d = r_.number(stop, "at", 0);
      // Measured from the station's start, with both ends allowed. A faulty stop is skipped and
      // the ones after it are still read.
      if (d < 0 || d > length) {
        auto a = r_.ctx().at("at");
        r_.error("a stop lies on its station: 0 to its length");
        continue;
      }
      SceneObject& marker = world_.create_object(stop_name, s.object);
      // The marker is found along the station's own centre line, while the mark counts from the
      // start of the whole line: in a station that begins at 40, a stop at 20 is marked at 60.
      // Without an id the marker is made but no mark is recorded.
      const track::TrackPose p = track::pose_along(s.centre_line, d);
      marker.transform().set_position(p.position);
      marker.transform().set_rotation(p.rotation());
      if (!id.empty()) out_.marks[id + "/" + stop_name] = {line_name_, start_distance + d};
    }
  }

  // A section off the line (a switch's set, a crossing's arm): a line of its own, and a way
  // another line may start from, "<id>.<way>".
  void way_out(const std::string& id, const char* way, const track::Section& section) {
    // Without an id there is no name to record the section under, so no line can start from it and
    // nothing can be placed along it.
    if (id.empty()) return;
    out_.ways[id + "." + way] = section.end;
    out_.lines[id + "." + way] = section.centre_line;
  }

  // Notes the listed components for the targets without reading or adding them here. Paths are
  // kept relative to the track's root by cutting its name and the slash: under "Track",
  // "Track/A/B" becomes "A/B". This needs `out_.root` to be set and the targets to lie below it.
  void components(const json& v, const char* key, std::initializer_list<SceneObject*> targets) {
    auto at = r_.ctx().at(key);
    if (!v[key].is_array()) {
      r_.error("expected a list of components");
      return;
    }
    for (SceneObject* target : targets) {
      std::string path = target->path();
      path = path.substr(out_.root->name().size() + 1);
      for (const json& c : v[key]) out_.extra_components.emplace_back(path, c);
    }
  }

  LaidTrack& out_;
  Reader& r_;
  track::TrackBuilder& builder_;
  World& world_;
  std::vector<Vec3>* line_ = nullptr;
  std::string line_name_;
  int stations_ = 0;
};

}  // namespace

// Checks line, mark and distance in turn and stops at the first fault, so one bad reference gives
// one line. The Spot points into `lines` and is valid only as long as this LaidTrack and that line
// are.
std::optional<LaidTrack::Spot> LaidTrack::spot(const json& where, const char* key, Reader& r) const {
  if (!r.require(where, "line") || !r.require(where, key)) return std::nullopt;
  const std::string line_name = r.text(where, "line");
  auto line = lines.find(line_name);
  if (line == lines.end()) {
    auto at = r.ctx().at("line");
    r.error("no track line named \"" + line_name + "\"");
    return std::nullopt;
  }
  float base = 0;
  if (where.contains("from")) {
    const std::string from = r.text(where, "from");
    auto mark = marks.find(from);
    auto at = r.ctx().at("from");
    if (mark == marks.end()) {
      r.error("no track element with the id \"" + from + "\"");
      return std::nullopt;
    }
    // Marks count from their own line's start, so a distance from one means nothing on another
    // line.
    if (mark->second.line != line_name) {
      r.error("\"" + from + "\" lies on the line \"" + mark->second.line + "\", not \"" + line_name + "\"");
      return std::nullopt;
    }
    base = mark->second.distance;
  }
  if (!where[key].is_number()) {
    auto at = r.ctx().at(key);
    r.error("expected a number");
    return std::nullopt;
  }
  // The key is known to be there from the check at the top, which reading it from a const json
  // object needs. From a mark the value may be negative: -10 from a mark at 60 gives 50.
  const float d = base + where[key].get<float>();
  const float length = track::length_of(line->second);
  if (d < -kEndSlack || d > length + kEndSlack) {
    auto at = r.ctx().at(key);
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.2f units along \"%s\" is off the line (0 to %.2f)", d, line_name.c_str(),
                  length);
    r.error(buf);
    return std::nullopt;
  }
  // On a line of 40, a distance of 40.0005 passes the check thanks to the slack and is brought
  // back to 40 here, so the Spot never lies off its line.
  return Spot{&line->second, std::clamp(d, 0.0f, length)};
}

// Returns what was laid even when there were faults; the caller learns of them through the reader.
// `root` stays null if the entry itself fails its key check, and is set in the other cases.
LaidTrack lay_track(const json& track, Reader& r, World& world, PhysicsWorld& physics) {
  LaidTrack out;
  if (!r.object(track, {"name", "options", "lines"})) return out;
  if (track.contains("options")) {
    auto at = r.ctx().at("options");
    out.options = read_options(track["options"], r);
  }
  track::TrackBuilder builder(world, physics, out.options, r.text(track, "name", "Track"));
  // Set before the Planner runs, which needs the root to shorten paths. The mesh names are taken
  // here for the early returns below, and again at the end, when the lines have been laid.
  out.root = &builder.root();
  out.mesh_names = builder.mesh_names();
  if (!r.require(track, "lines")) return out;
  auto at = r.ctx().at("lines");
  if (!track["lines"].is_array()) {
    r.error("expected a list of lines");
    return out;
  }
  Planner planner(out, r, builder, world);
  for (std::size_t i = 0; i < track["lines"].size(); ++i) {
    auto item = r.ctx().at(i);
    planner.line(track["lines"][i]);
  }
  out.mesh_names = builder.mesh_names();
  return out;
}

}  // namespace bt::layout
