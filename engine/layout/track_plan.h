#pragma once
// The track of a layout, laid from its plan: lines of straights, curves, grades, switches,
// crossings and stations, each line starting at a pose or at a way out of an earlier element
// (a switch's branch, a crossing's arm). Elements with an "id" mark a distance along their
// line, so that the rest of the layout can place things relative to them.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/track/track_builder.h"

namespace bt {
class World;
class PhysicsWorld;
}  // namespace bt

namespace bt::layout {

class Reader;

struct Mark {
  std::string line;
  float distance = 0;  // from the line's start
};

struct LaidTrack {
  SceneObject* root = nullptr;
  track::TrackOptions options;
  // Centre lines by line name; a switch's sets and a crossing's arms are lines of their own,
  // "<id>.straight", "<id>.branch", "<id>.ahead" and "<id>.behind", from the element outward.
  std::map<std::string, std::vector<Vec3>> lines;
  std::map<std::string, Mark> marks;               // by element id, and "<station id>/<stop name>"
  std::map<std::string, track::TrackPose> ways;    // "<id>.branch", "<id>.ahead", ...: where a line may start
  // Components the plan adds to track objects, by the object's path below the track's root.
  std::vector<std::pair<std::string, nlohmann::json>> extra_components;
  std::vector<std::string> mesh_names;  // the meshes the track is made of

  // A place on the track: `where` names a "line" and optionally a mark ("from"); its `key`
  // gives the distance from the line's start, or from the mark. A fault (and nullopt) when the
  // line or the mark is unknown or the distance falls off the line.
  struct Spot {
    const std::vector<Vec3>* line = nullptr;
    float distance = 0;
    track::TrackPose pose() const { return track::pose_along(*line, distance); }
  };
  std::optional<Spot> spot(const nlohmann::json& where, const char* key, Reader& r) const;
};

// Lays the layout's "track" entry in `world`; faults go to the reader, one line each.
LaidTrack lay_track(const nlohmann::json& track, Reader& r, World& world, PhysicsWorld& physics);

}  // namespace bt::layout
