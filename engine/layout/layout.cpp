/*
 * Lays the track, then works through the placements, and gives back one JSON scene or a list of
 * faults. A scratch World holds a mirror of each placed object, so that track poses, parents'
 * transforms and templates are worked out there; the JSON is partly copied from the layout and
 * partly saved from the mirror, with the layout's extra components added to the JSON alone. The
 * track is laid first because placements look up spots on it. Faults gather in the LoadContext and
 * the work goes on past many of them, so one run can report several; the scene is filled only when
 * there are none.
 */
#include "engine/layout/layout.h"

#include <cmath>

#include "engine/core/load_context.h"
#include "engine/core/world.h"
#include "engine/layout/layout_reader.h"
#include "engine/layout/track_plan.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_loader.h"

namespace bt::layout {

using nlohmann::json;

namespace {

// The keys of a scene object, carried into the scene as they stand.
constexpr const char* kObjectKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                       "components", "children"};

// Numbers as a designer would type them: no float noise in the file.
void tidy(json& j) {
  if (j.is_number_float()) {
    // Four decimals are kept: 0.30000001 becomes 3000 after rounding, then 0.3.
    double v = std::round(j.get<double>() * 10000) / 10000;
    if (v == 0) v = 0;
    // A whole value is stored as an integer, so 2.00001 is written as 2 and not 2.0. The limit
    // keeps the cast well inside the range of long long.
    if (v == std::floor(v) && std::fabs(v) < 1e9)
      j = static_cast<long long>(v);
    else
      j = v;
  } else if (j.is_array() || j.is_object()) {
    for (auto& [k, v] : j.items()) tidy(v);
  }
}

// Walks one name per level through the "children" lists. For "A/B", begin and end are 0 and 1,
// then 2 and 3; begin becomes 4, past the size of 3, and the walk ends. The result points into
// `node`, so it holds only until a list around it grows or is replaced.
json* find_child_path(json& node, const std::string& path) {
  json* at = &node;
  std::size_t begin = 0;
  while (begin <= path.size()) {
    const std::size_t end = std::min(path.find('/', begin), path.size());
    const std::string part = path.substr(begin, end - begin);
    json* next = nullptr;
    if (at->contains("children"))
      for (json& c : (*at)["children"])
        if (c.value("name", "") == part) {
          // The first child of that name wins; a later sibling with the same name can't be reached
          // by path.
          next = &c;
          break;
        }
    if (!next) return nullptr;
    at = next;
    begin = end + 1;
  }
  return at;
}

void add_components(json& node, const json& components) {
  for (const json& c : components) node["components"].push_back(c);
}

// The path of `object` below `root`, "" for the root itself.
std::string path_below(const SceneObject& object, const SceneObject& root) {
  // Holds only for an object at or under `root`: the shared front of the two paths is cut by
  // length, plus one for the slash, without comparing the text.
  const std::string full = object.path(), base = root.path();
  return full.size() > base.size() ? full.substr(base.size() + 1) : std::string();
}

// Keeps two results in step for each placement: the JSON that goes into the scene, and the mirror
// object that its children are placed under. It holds references, so the reader, world and track
// must outlive it.
class Placer {
 public:
  Placer(Reader& r, World& world, const LaidTrack& track, const Content* content)
      : r_(r), world_(world), track_(track), content_(content) {}

  // The scene object of one placement (null when it is faulty), mirrored in the scratch world
  // under `parent` so that world positions and references come out as the scene has them.
  std::optional<json> place(const json& node, SceneObject* parent) {
    if (!node.is_object()) {
      r_.error("expected an object");
      return std::nullopt;
    }
    // An unknown key is reported but doesn't end the placement, so the faults after it are found
    // in the same run.
    for (const auto& [key, value] : node.items()) {
      bool known = key == "along" || key == "zone" || key == "train" || key == "template" || key == "box" ||
                   key == "trigger" || key == "mesh";
      for (const char* k : kObjectKeys) known = known || key == k;
      if (!known) {
        auto at = r_.ctx().at(key);
        r_.error("unknown key \"" + key + "\"");
      }
    }
    // None of the six is fine too: that is a plain object made of scene keys. "box", "trigger" and
    // "mesh" are counted here but handled in plain().
    int kinds = 0;
    for (const char* k : {"zone", "train", "template", "box", "trigger", "mesh"}) kinds += node.contains(k) ? 1 : 0;
    if (kinds > 1) {
      r_.error("a placement is at most one of zone, train, template, box, trigger, mesh");
      return std::nullopt;
    }
    const bool generated = node.contains("zone") || node.contains("train");
    if (generated)
      for (const char* k : {"along", "position", "rotation", "scale"})
        if (node.contains(k)) {
          auto at = r_.ctx().at(k);
          r_.error(std::string("a ") + (node.contains("zone") ? "zone" : "train") +
                   " is placed by its track distances; it takes no \"" + k + "\"");
        }
    if (node.contains("along") && node.contains("position")) {
      auto at = r_.ctx().at("position");
      r_.error("a placement is placed \"along\" the track or at a \"position\", not both");
    }
    // A template can do without a name, as the spawned object then keeps its own. The others need
    // one: zone(), train() and plain() read node["name"] as a string unchecked, and operator[] on
    // a const json requires the key to exist.
    if (!node.contains("template") && !r_.require(node, "name")) return std::nullopt;
    if (node.contains("name") && !node["name"].is_string()) {
      auto at = r_.ctx().at("name");
      r_.error("expected a string");
      return std::nullopt;
    }
    for (const char* k : {"components", "children"})
      if (node.contains(k) && !node[k].is_array()) {
        auto at = r_.ctx().at(k);
        r_.error("expected a list");
        return std::nullopt;
      }

    // plain() and train() fill `out` themselves, because they add components that the mirror
    // doesn't have. zone() and from_template() leave it empty, and their JSON is saved from the
    // mirror.
    std::optional<json> out;
    SceneObject* mirror = nullptr;
    if (node.contains("zone")) {
      auto at = r_.ctx().at("zone");
      mirror = zone(node["zone"], node["name"], parent);
    } else if (node.contains("train")) {
      auto at = r_.ctx().at("train");
      mirror = train(node["train"], node["name"], parent, out);
    } else if (node.contains("template")) {
      auto at = r_.ctx().at("template");
      mirror = from_template(node, parent);
    } else {
      mirror = plain(node, parent, out);
    }
    if (!mirror) return std::nullopt;
    // The mirror is saved before the children below are placed under it. Saved afterwards, it
    // would already hold them, and the push_back would write each one a second time.
    if (!out) out = save_tree(*mirror);
    json& o = *out;
    // What the layout says of the object itself wins over what was generated.
    for (const char* k : {"tag", "layer", "active"})
      if (node.contains(k)) o[k] = node[k];
    if (node.contains("components")) add_components(o, node["components"]);
    if (node.contains("children")) {
      auto at = r_.ctx().at("children");
      for (std::size_t i = 0; i < node["children"].size(); ++i) {
        auto item = r_.ctx().at(i);
        // A faulty child is left out and its siblings are still checked; the fault already keeps
        // the scene from being written.
        if (auto child = place(node["children"][i], mirror)) o["children"].push_back(std::move(*child));
      }
    }
    return out;
  }

 private:
  // Where a placement's "along" puts it: on the track, moved by its offset, turned with the
  // track when it is aligned.
  struct Placed {
    // In world space, unlike the "position" of a scene object, which is relative to its parent.
    // The rotation stays empty without "align", and the caller then keeps the one it has.
    Vec3 position;
    std::optional<Quat> rotation;
  };
  std::optional<Placed> along(const json& node) {
    auto at = r_.ctx().at("along");
    const json& along = node["along"];
    if (!r_.object(along, {"line", "from", "at", "offset", "align"})) return std::nullopt;
    auto spot = track_.spot(along, "at", r_);
    if (!spot) return std::nullopt;
    const track::TrackPose pose = spot->pose();
    // The offset is added along the world's axes even when the object is aligned: a spot at (10,
    // 0, 50) with offset [0, 3, 0] gives (10, 3, 50).
    Placed placed{pose.position + r_.vec3(along, "offset", {}), std::nullopt};
    if (r_.flag(along, "align", false)) placed.rotation = pose.rotation();
    return placed;
  }

  // A scene fragment: carried as it stands, but for a position along the track and the
  // collider of a box or a mesh.
  SceneObject* plain(const json& node, SceneObject* parent, std::optional<json>& out) {
    SceneObject& o = world_.create_object(node["name"].get<std::string>(), parent);
    o.transform().set_local_position(r_.vec3(node, "position", {}));
    o.transform().set_local_rotation(Quat::euler(r_.vec3(node, "rotation", {})));
    o.transform().set_local_scale(r_.vec3(node, "scale", {1, 1, 1}));
    // The designer's keys are copied as written, not read back from the mirror, so a rotation
    // doesn't pass through a quaternion and come out as other angles.
    out = json::object();
    // Its own components and children follow, as for every placement.
    for (const char* k : kObjectKeys)
      if (node.contains(k) && std::string_view(k) != "children" && std::string_view(k) != "components")
        (*out)[k] = node[k];
    if (node.contains("along")) {
      auto placed_at = along(node);
      if (!placed_at) return nullptr;
      o.transform().set_position(placed_at->position);
      if (placed_at->rotation) o.transform().set_rotation(*placed_at->rotation);
      // The spot is a world position but the scene wants one relative to the parent, so it is set
      // on the mirror and read back. Under an unturned, unscaled parent at (100, 0, 0), a spot at
      // (130, 0, 5) is written as (30, 0, 5).
      json placed = save_tree(o);
      (*out)["position"] = placed["position"];
      (*out)["rotation"] = placed["rotation"];
    }
    // Scenery and ground are solid boxes; a trigger is a box that only notices what enters it.
    for (const char* kind : {"box", "trigger"}) {
      if (!node.contains(kind)) continue;
      // A malformed size falls back to 1 every way, which passes the test below, so it counts as
      // one fault and not two.
      const Vec3 size = r_.vec3(node, kind, {1, 1, 1});
      if (size.x <= 0 || size.y <= 0 || size.z <= 0) {
        auto at = r_.ctx().at(kind);
        r_.error("a box's size is more than 0 every way");
      }
      json fields = {{"size", {size.x, size.y, size.z}}};
      if (std::string_view(kind) == "trigger") fields["is_trigger"] = true;
      (*out)["components"].push_back({{"type", "BoxCollider"}, {"fields", fields}});
    }
    if (node.contains("mesh")) {
      const std::string mesh = r_.text(node, "mesh");
      if (!is_valid_mesh_name(mesh)) {
        auto at = r_.ctx().at("mesh");
        r_.error("\"" + mesh + "\" is not a mesh name");
      }
      (*out)["components"].push_back({{"type", "MeshCollider"}, {"fields", {{"mesh", mesh}}}});
    }
    return &o;
  }

  SceneObject* zone(const json& z, const std::string& name, SceneObject* parent) {
    if (!r_.object(z, {"line", "from", "start", "end", "width", "height", "lift"})) return nullptr;
    // A line that is not there is one fault, not one for each end.
    const float width = r_.number(z, "width", 8, true), height = r_.number(z, "height", 6, true);
    // The sizes are read before the ends, so their faults are reported even when a missing end
    // stops the zone.
    const float lift = r_.number(z, "lift", 2);
    auto a = track_.spot(z, "start", r_);
    if (!a) return nullptr;
    auto b = track_.spot(z, "end", r_);
    if (!b) return nullptr;
    if (b->distance <= a->distance) {
      auto at = r_.ctx().at("end");
      r_.error("a zone ends further along than it starts");
      return nullptr;
    }
    // A box over the chord between the zone's ends, its middle `lift` above the track.
    const track::TrackPose pa = a->pose(), pb = b->pose();
    SceneObject& o = world_.create_object(name, parent);
    // With ends at (0, 0, 0) and (30, 0, 40) and the default sizes, the box is 8 by 6 by 50,
    // centred at (15, 2, 20) and turned about 36.9 degrees. Only the heading is set, so over a
    // slope the box stays level.
    const Vec3 d = pb.position - pa.position;
    o.transform().set_position((pa.position + pb.position) * 0.5f + Vec3{0, lift, 0});
    o.transform().set_rotation(Quat::euler(0, std::atan2(d.x, d.z) * kRad2Deg, 0));
    auto& box = o.add_component<BoxCollider>();
    box.is_trigger = true;
    // The length goes on z because the heading above, atan2(x, z), turns the object's z axis along
    // the chord.
    box.size = {width, height, d.magnitude()};
    return &o;
  }

  SceneObject* train(const json& t, const std::string& name, SceneObject* parent, std::optional<json>& out) {
    if (!r_.object(t, {"line", "from", "at", "cars", "coupling", "wheel_radius", "gauge", "wheel_mass", "bogie_mass", "car_mass",
                       "wheelbase", "bogie_spacing", "car_gap", "car_size", "car_mass_height", "wheel_friction",
                       "max_wheel_spin", "tag", "car_components", "front_car_components", "bogie_components",
                       "wheel_components", "front_car_children"}))
      return nullptr;
    track::TrainOptions o;
    // The track's own gauge and wheel radius are set first and serve as the fallbacks below, so a
    // train that names neither fits the track it stands on.
    o.gauge = track_.options.gauge;
    o.wheel_radius = track_.options.wheel_radius;
    // At least one car, because train.cars.front() is taken further down without a test.
    o.cars = r_.whole(t, "cars", 1, 1);
    if (const std::string coupling = r_.text(t, "coupling", "articulated"); coupling == "coupler") {
      o.coupling = track::Coupling::kCoupler;
    } else if (coupling != "articulated") {
      auto at = r_.ctx().at("coupling");
      r_.error("expected \"articulated\" or \"coupler\", not \"" + coupling + "\"");
    }
    o.wheel_radius = r_.number(t, "wheel_radius", o.wheel_radius, true);
    o.gauge = r_.number(t, "gauge", o.gauge, true);
    o.wheel_mass = r_.number(t, "wheel_mass", o.wheel_mass, true);
    o.bogie_mass = r_.number(t, "bogie_mass", o.bogie_mass, true);
    o.car_mass = r_.number(t, "car_mass", o.car_mass, true);
    o.wheelbase = r_.number(t, "wheelbase", o.wheelbase, true);
    o.bogie_spacing = r_.number(t, "bogie_spacing", o.bogie_spacing, true);
    o.car_gap = r_.number(t, "car_gap", o.car_gap, true);
    o.car_size = r_.vec3(t, "car_size", o.car_size);
    o.car_mass_height = r_.number(t, "car_mass_height", o.car_mass_height);
    o.wheel_friction = r_.number(t, "wheel_friction", o.wheel_friction);
    o.max_wheel_spin = r_.number(t, "max_wheel_spin", o.max_wheel_spin, true);
    o.tag = r_.text(t, "tag", o.tag);
    std::vector<std::pair<const char*, const json*>> parts;
    for (const char* k : {"car_components", "front_car_components", "bogie_components", "wheel_components"}) {
      if (!t.contains(k)) continue;
      if (!t[k].is_array()) {
        auto at = r_.ctx().at(k);
        r_.error("expected a list of components");
        return nullptr;
      }
      // Pointers into the layout, which outlives this call. The lists are checked before the train
      // is built and added once it has been saved.
      parts.emplace_back(k, &t[k]);
    }
    auto spot = track_.spot(t, "at", r_);
    if (!spot) return nullptr;
    // The whole train stands on the line: its last bogie too.
    const float length = o.length();
    // The distance is that of the front, and the train reaches back from it: 60 long and placed at
    // 45, its rear would be at -15.
    if (spot->distance < length) {
      auto at = r_.ctx().at("at");
      char buf[128];
      std::snprintf(buf, sizeof buf, "the train reaches off the line's start: its front stands at least %.2f along", length);
      r_.error(buf);
      return nullptr;
    }
    track::Train train = track::build_train(world_, *spot->line, spot->distance, o, name);
    if (parent) train.root->set_parent(parent, true);
    // Saved before anything is placed under the front car, for the same reason as in place():
    // those children are added to the JSON by hand below.
    out = save_tree(*train.root);
    for (auto [key, components] : parts) {
      const std::string k = key;
      // The last case is "front_car_components". The front car is also in train.cars, so it gets
      // the "car_components" first and then its own, in the order `parts` was filled.
      std::vector<Rigidbody*> bodies = k == "wheel_components"   ? train.wheels
                                       : k == "bogie_components" ? train.bogies
                                       : k == "car_components"   ? train.cars
                                                                 : std::vector<Rigidbody*>{train.cars.front()};
      // The bodies are matched to the saved JSON by path, so siblings need distinct names; with
      // two alike, the first would receive the components of both.
      for (Rigidbody* b : bodies)
        if (json* part = find_child_path(*out, path_below(b->object(), *train.root))) add_components(*part, *components);
    }
    // What rides with the train (a cab, a boarding zone) stands under its front car, placed
    // relative to it.
    if (t.contains("front_car_children")) {
      auto at = r_.ctx().at("front_car_children");
      if (!t["front_car_children"].is_array()) {
        r_.error("expected a list");
        return nullptr;
      }
      SceneObject& car = train.cars.front()->object();
      json* part = find_child_path(*out, path_below(car, *train.root));
      for (std::size_t i = 0; i < t["front_car_children"].size(); ++i) {
        auto item = r_.ctx().at(i);
        // The child is mirrored under the real front car, so a place "along" the track comes out
        // relative to that car, while its JSON goes into the saved copy of the car.
        if (auto child = place(t["front_car_children"][i], &car); child && part)
          (*part)["children"].push_back(std::move(*child));
      }
    }
    return train.root;
  }

  SceneObject* from_template(const json& node, SceneObject* parent) {
    const std::string name = r_.text(node, "template");
    if (!content_) {
      r_.error("templates are placed from the content folder, which this run does not have");
      return nullptr;
    }
    if (!content_->has_template(name)) {
      r_.error("no template named \"" + name + "\"");
      return nullptr;
    }
    Vec3 position = r_.vec3(node, "position", {});
    Quat rotation = Quat::euler(r_.vec3(node, "rotation", {}));
    if (node.contains("along")) {
      auto placed_at = along(node);
      if (!placed_at) return nullptr;
      position = placed_at->position;
      if (placed_at->rotation) rotation = *placed_at->rotation;
    } else if (parent) {
      // A position given under a parent is the parent's, as for every scene object.
      position = parent->transform().transform_point(position);
      rotation = parent->transform().rotation() * rotation;
    }
    std::vector<std::string> errors;
    SceneObject* o = spawn_template(world_, *content_, name, position, rotation, parent, errors);
    for (const auto& e : errors) r_.error("the template \"" + name + "\" does not load: " + e);
    // The new name is set on the object itself, so it is there when place() saves the mirror.
    if (o && node.contains("name")) o->set_name(node["name"].get<std::string>());
    return o;
  }

  Reader& r_;
  World& world_;
  const LaidTrack& track_;
  const Content* content_;
};

}  // namespace

Built build_layout(const json& doc, const std::string& file, const Content* content) {
  LoadContext ctx(file);
  return build_layout(doc, ctx, content);
}

Built build_layout(const json& doc, LoadContext& ctx, const Content* content) {
  Built built;
  Reader r(ctx);
  World world;
  // Templates spawned into the scratch world are checked against the game's own tags.
  if (content) content->apply_tags_and_layers(world.tags_and_layers());
  // Set up before the track is laid, since lay_track() works with it and the track's meshes are
  // looked up in it at the end.
  PhysicsWorld& physics = PhysicsWorld::install(world);
  World::LoadBatch batch(world);  // the scratch objects never wake: no hook runs
  if (r.object(doc, {"layout", "output", "track", "placements"})) {
    const std::string scene_name = r.text(doc, "layout");
    // A missing key is reported by require(), and the && then skips the test for an empty name.
    if (r.require(doc, "layout") && scene_name.empty()) {
      auto at = ctx.at("layout");
      r.error("the scene's name is not empty");
    }
    built.output = r.text(doc, "output");
    if (r.require(doc, "output")) {
      // Whole path parts are compared with "..": "scenes/a..b.json" passes, while
      // "scenes/../a.json" and an absolute path don't.
      const std::filesystem::path out(built.output);
      bool inside = !out.is_absolute() && out.extension() == ".json";
      for (const auto& part : out) inside = inside && part != "..";
      if (!inside) {
        auto at = ctx.at("output");
        r.error("the output is a .json path inside the content folder");
      }
    }
    // Without a "track" this stays empty with a null root, and placements by "position" still
    // work.
    LaidTrack track;
    json objects = json::array();
    if (doc.contains("track")) {
      auto at = ctx.at("track");
      track = lay_track(doc["track"], r, world, physics);
    }
    Placer placer(r, world, track, content);
    if (doc.contains("placements")) {
      auto at = ctx.at("placements");
      if (!doc["placements"].is_array()) r.error("expected a list of placements");
      else
        for (std::size_t i = 0; i < doc["placements"].size(); ++i) {
          auto item = ctx.at(i);
          if (auto o = placer.place(doc["placements"][i], nullptr)) objects.push_back(std::move(*o));
        }
    }
    // The track is saved after the placements but inserted in front, so it comes first in the
    // scene. Its extra components are added to the JSON by path, never to the world's objects.
    if (track.root) {
      json root = save_tree(*track.root);
      for (const auto& [path, component] : track.extra_components)
        if (json* node = find_child_path(root, path)) (*node)["components"].push_back(component);
      objects.insert(objects.begin(), std::move(root));
      built.lines = track.lines;
      for (const auto& [id, mark] : track.marks) built.marks[id] = {mark.line, mark.distance};
      for (const std::string& name : track.mesh_names)
        if (auto mesh = physics.meshes().find(name)) built.meshes.emplace_back(name, *mesh);
    }
    if (ctx.ok()) {
      built.scene = {{"scene", scene_name}, {"objects", std::move(objects)}};
      // This covers the whole document, the designer's own component fields included: 0.00004
      // written there becomes 0.
      tidy(built.scene);
    }
  }
  built.errors = ctx.errors();
  return built;
}

// nlohmann::json keeps object keys sorted, so the text doesn't depend on the order in which keys
// were added. The 1 is the indent in spaces.
std::string scene_text(const json& scene) { return scene.dump(1) + "\n"; }

// Loads the scene into a world that is dropped on return and keeps only the errors. Without
// content, the game's tags and layers are not applied first.
std::vector<std::string> check_scene(const json& scene, const std::string& file, const Content* content) {
  World scratch;
  if (content) content->apply_tags_and_layers(scratch.tags_and_layers());
  return load_tree(scratch, content, scene, file, nullptr, true).errors;
}

}  // namespace bt::layout
