/*
 * Turns mesh documents into MeshData and back, and hands meshes out by name. Parsing reports
 * faults to the LoadContext and carries on, so its result is fit for use only when ctx.ok() holds.
 * find() takes a name through the loaded meshes, the remembered failures, the name check, the
 * file, the JSON and the mesh's own checks, then stores the mesh or the failure; only add() clears
 * a failure. The content kind registered at the end checks documents with the same parser.
 */
#include "engine/physics/mesh_data.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/content_file.h"
#include "engine/core/content_kinds.h"
#include "engine/core/load_context.h"
#include "engine/core/reflection.h"

namespace bt {

namespace {

// `out` is written only on success, so a field that cannot be read leaves its default in place.
bool read_vec3(const json& j, LoadContext& ctx, Vec3& out) {
  float f[3];
  if (!detail::read_floats(j, ctx, f, 3, 3, "[x, y, z]")) return false;
  out = {f[0], f[1], f[2]};
  return true;
}

void read_boxes(const json& list, LoadContext& ctx, std::vector<MeshBox>& out) {
  if (!list.is_array()) return ctx.error("expected a list of boxes, got " + json_type_name(list));
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Kept in a local so that the index stays part of the error path for this whole turn; with
    // `field` below it gives paths such as /boxes/0/size.
    auto at = ctx.at(i);
    const json& b = list[i];
    if (!b.is_object()) {
      ctx.error("expected a box {\"center\", \"size\", \"rotation\"}, got " + json_type_name(b));
      continue;
    }
    MeshBox box;
    for (const auto& [key, value] : b.items()) {
      auto field = ctx.at(key);
      if (key == "center") read_vec3(value, ctx, box.center);
      else if (key == "size") {
        // The range is checked only when the three numbers could be read, so one bad size gives
        // one error. Zero is refused too, as in [1, 0, 1].
        if (read_vec3(value, ctx, box.size) && (box.size.x <= 0 || box.size.y <= 0 || box.size.z <= 0))
          ctx.error("a box's size must be above 0 on every axis");
      } else if (key == "rotation") {
        Vec3 e;
        if (read_vec3(value, ctx, e)) box.rotation = Quat::euler(e);
      } else {
        ctx.error("unknown key '" + key + "' (a box has center, size, rotation)");
      }
    }
    // A box with a faulty field is added all the same; the context already holds the error, and
    // find() goes by that.
    out.push_back(box);
  }
}

}  // namespace

MeshData MeshData::from_json(const json& doc, LoadContext& ctx) {
  MeshData m;
  if (!doc.is_object()) {
    ctx.error("expected a mesh object {\"vertices\", \"triangles\", \"boxes\"}, got " + json_type_name(doc));
    return m;
  }
  for (const auto& [key, value] : doc.items()) {
    auto at = ctx.at(key);
    if (key == "vertices") {
      if (!value.is_array()) {
        ctx.error("expected a list of [x, y, z], got " + json_type_name(value));
        continue;
      }
      m.vertices.reserve(value.size());
      for (std::size_t i = 0; i < value.size(); ++i) {
        auto vi = ctx.at(i);
        Vec3 v;
        read_vec3(value[i], ctx, v);
        // A vertex that could not be read still takes its place, so the indices after it keep
        // their meaning and one fault does not set off out-of-range errors.
        m.vertices.push_back(v);
      }
    } else if (key == "triangles") {
      if (!value.is_array()) {
        ctx.error("expected a list of vertex indices, got " + json_type_name(value));
        continue;
      }
      // Reported but not final: the indices are still read, so faults among them are reported as
      // well.
      if (value.size() % 3 != 0) ctx.error("holds " + std::to_string(value.size()) + " indices, not a multiple of 3");
      m.triangles.reserve(value.size());
      for (std::size_t i = 0; i < value.size(); ++i) {
        auto ti = ctx.at(i);
        auto index = json_int(value[i]);
        if (!index || *index < 0) {
          // An integer that cannot be an index, such as -1, is quoted in the message; anything
          // else, such as 1.5 or a string, is named by its type.
          ctx.error(value[i].is_number_integer() ? "index " + json_excerpt(value[i]) + " is not a vertex index"
                                                 : "expected a vertex index, got " + json_type_name(value[i]));
          // A 0 fills the slot, so position i here stays position i in the document and the later
          // check points at the right entry.
          m.triangles.push_back(0);
          continue;
        }
        m.triangles.push_back(*index);
      }
    } else if (key == "boxes") {
      read_boxes(value, ctx, m.boxes);
    } else {
      ctx.error("unknown key '" + key + "' (a mesh has vertices, triangles, boxes)");
    }
  }
  // Indices are checked once both lists are known, whatever their order in the file.
  for (std::size_t i = 0; i < m.triangles.size(); ++i) {
    int t = m.triangles[i];
    if (t < 0 || t >= static_cast<int>(m.vertices.size())) {
      auto a = ctx.at("triangles");
      auto b = ctx.at(i);
      ctx.error("index " + std::to_string(t) + " is outside the " + std::to_string(m.vertices.size()) + " vertices");
    }
  }
  // This looks for keys, not entries: "vertices" alone fails, while "boxes" alone is enough.
  if (!doc.contains("boxes") && (!doc.contains("vertices") || !doc.contains("triangles")))
    ctx.error("a mesh needs \"vertices\" and \"triangles\", or \"boxes\"");
  // Cuts a broken tail so that code reading three indices at a time stays within the list: 5
  // indices become 5 / 3 * 3 = 3.
  if (m.triangles.size() % 3 != 0) m.triangles.resize(m.triangles.size() / 3 * 3);
  return m;
}

json MeshData::to_json() const {
  json doc = json::object();
  // A mesh with nothing in it writes both lists empty, since from_json wants those keys when there
  // are no boxes.
  if (!vertices.empty() || boxes.empty()) {
    json vs = json::array();
    for (Vec3 v : vertices) vs.push_back(json::array({v.x, v.y, v.z}));
    doc["vertices"] = vs;
    doc["triangles"] = triangles;
  }
  if (!boxes.empty()) {
    json bs = json::array();
    for (const MeshBox& b : boxes) {
      json jb = {{"center", {b.center.x, b.center.y, b.center.z}}, {"size", {b.size.x, b.size.y, b.size.z}}};
      // No rotation is left out, as it is what a box has when the key is absent.
      if (!(b.rotation == Quat::identity())) {
        Vec3 e = b.rotation.euler_angles();
        // Brings angles above 180 down by a full turn, so 270 is written as -90; 180 itself stays.
        auto tidy = [](float a) { return a > 180 ? a - 360 : a; };
        jb["rotation"] = {tidy(e.x), tidy(e.y), tidy(e.z)};
      }
      bs.push_back(jb);
    }
    doc["boxes"] = bs;
  }
  return doc;
}

bool is_valid_mesh_name(std::string_view name) {
  // A leading '/' would make the path absolute, and joining it to the folder would then drop the
  // folder.
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  char prev = 0;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '/';
    // `prev` catches an empty part: in "a//b" the second '/' follows another and the name is
    // refused.
    if (!ok || (c == '/' && prev == '/')) return false;
    prev = c;
  }
  return true;
}

MeshLibrary::MeshLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}

void MeshLibrary::add(std::string name, MeshData mesh) {
  // Forgets an earlier failure under this name. It comes first because the next line moves `name`
  // away.
  failures_.erase(name);
  // Replaces a mesh of the same name; whoever holds the old one by shared_ptr keeps it unchanged.
  meshes_[std::move(name)] = std::make_shared<const MeshData>(std::move(mesh));
}

std::shared_ptr<const MeshData> MeshLibrary::find(std::string_view name, std::string* error) {
  // Loaded and added meshes come before the name check, so a mesh added from code is found
  // whatever its name.
  if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;
  auto fail = [&](std::string why) -> std::shared_ptr<const MeshData> {
    // Copied out before `why` is moved into the map on the next line.
    if (error) *error = why;
    failures_.emplace(std::string(name), std::move(why));
    return nullptr;
  };
  // A failed name is answered from memory without another look at the disk, so a file written
  // after the failure is not picked up.
  if (auto it = failures_.find(name); it != failures_.end()) {
    if (error) *error = it->second;
    return nullptr;
  }
  if (!is_valid_mesh_name(name))
    return fail("mesh '" + std::string(name) + "': not a mesh name (letters, digits, '_', '-', '/' only)");
  std::filesystem::path file = folder_ / (std::string(name) + ".json");
  std::error_code ec;
  // With `ec` the check does not throw: a path that cannot be examined counts as not found.
  if (!std::filesystem::exists(file, ec)) return fail(file.string() + ": mesh '" + std::string(name) + "' not found");
  std::string why;
  auto text = read_content_file(file, why);
  if (!text) return fail(why);
  auto doc = parse_content_json(*text, why);
  if (!doc) return fail(file.string() + ": invalid JSON: " + why);
  LoadContext ctx(file.string());
  MeshData mesh = MeshData::from_json(*doc, ctx);
  // The error and the remembered failure hold one line, so only the first fault is passed on.
  if (!ctx.ok()) return fail(ctx.errors().front());
  auto shared = std::make_shared<const MeshData>(std::move(mesh));
  meshes_.emplace(std::string(name), shared);
  return shared;
}

namespace {
// The lambda runs while static objects are initialised, which registers both kinds before any call
// is made; the constant exists only to run it.
[[maybe_unused]] const bool registered = [] {
  register_content_kind({"mesh",
                         [](const json& doc) {
                           // Claims a document by the same keys from_json requires, except that
                           // one with "objects" is left to other kinds.
                           return doc.is_object() && !doc.contains("objects") &&
                                  (doc.contains("boxes") || (doc.contains("vertices") && doc.contains("triangles")));
                         },
                         [](const json& doc, LoadContext& ctx) { MeshData::from_json(doc, ctx); }});
  register_asset_kind(asset_kind_id<MeshTag>(), {"mesh", [](const std::filesystem::path& root) {
                        return json_file_names(root / "meshes");
                      }});
  return true;
}();
}  // namespace

}  // namespace bt
