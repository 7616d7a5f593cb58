/*
 * Turns the JSON in the content folder into checked data. Content::open reads build_settings.json
 * through read_json_file and parse_build_settings, and gives out a Content only when neither found
 * a fault, so the other methods can rely on complete settings. Template documents and asset names
 * are read on first request and kept in mutable maps that const methods fill, so two threads must
 * not use one Content at the same time. Scene and template names are checked character by
 * character before they become paths.
 */
#include "engine/scene/content.h"

#include "engine/core/content_file.h"
#include "engine/core/content_kinds.h"
#include "engine/core/load_context.h"
#include "engine/core/reflection.h"
#include "engine/core/tags_and_layers.h"

namespace bt {

// A message from read_content_file is passed on as it is; only a parse message gets the file name
// put in front here.
std::optional<nlohmann::json> read_json_file(const std::filesystem::path& file, std::string& error) {
  auto text = read_content_file(file, error);
  if (!text) return std::nullopt;
  auto doc = parse_content_json(*text, error);
  if (!doc) error = file.string() + ": invalid JSON: " + error;
  return doc;
}

namespace {
// A path below the content folder, written with '/': plain parts, none of them "." or "..",
// so that no entry can reach outside the folder.
bool plain_content_path(std::string_view path) {
  if (path.empty() || path.size() > 256) return false;
  // Walks the parts between slashes. For "scenes/menu.json", 16 characters, it takes 0 to 6, then
  // 7 to 16, and stops with start at 17. The <= lets "a/" come round once more with an empty part,
  // which is refused.
  std::size_t start = 0;
  while (start <= path.size()) {
    auto end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    // A backslash or a colon is refused too, so Windows separators and drive names cannot form a
    // path either.
    for (char c : part)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ' || c == '.')) return false;
    start = end + 1;
  }
  return true;
}
}  // namespace

namespace {
// [["Traffic", "Traffic"], ...]: each a pair of names from "layers".
void read_layer_pairs(const nlohmann::json& value, BuildSettings& s, LoadContext& ctx) {
  auto scope = ctx.at("ignored_layer_collisions");
  if (!value.is_array()) {
    ctx.error("expected [[\"layer\", \"layer\"], ...], got " + json_type_name(value));
    return;
  }
  // Layers are searched in number order, so the lowest number wins when two share a name.
  // "Default" means layer 0 unless "layers" gives that name to a number; -1 means unknown.
  auto number_of = [&](const std::string& name) {
    for (const auto& [number, n] : s.layers)
      if (n == name) return number;
    return name == "Default" ? 0 : -1;
  };
  for (std::size_t i = 0; i < value.size(); ++i) {
    auto s2 = ctx.at(i);
    const nlohmann::json& pair = value[i];
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
      ctx.error("expected a pair of layer names, got " + json_type_name(pair));
      continue;
    }
    int a = number_of(pair[0].get<std::string>()), b = number_of(pair[1].get<std::string>());
    // Both sides are looked at before the pair is dropped, so a pair with two unknown names gives
    // two errors.
    for (int side = 0; side < 2; ++side)
      if ((side == 0 ? a : b) < 0) {
        auto s3 = ctx.at(static_cast<std::size_t>(side));
        ctx.error("layer '" + pair[side].get<std::string>() + "' is not named in \"layers\"");
      }
    if (a >= 0 && b >= 0) s.ignored_layer_collisions.emplace_back(a, b);
  }
}
}  // namespace

std::optional<BuildSettings> parse_build_settings(const nlohmann::json& doc, const std::string& file,
                                                  std::vector<std::string>& errors) {
  LoadContext ctx(file);
  BuildSettings s;
  const nlohmann::json* ignored_pairs = nullptr;  // read once every layer has its name
  if (!doc.is_object()) {
    ctx.error("expected an object with \"scenes\", \"tags\" and \"layers\"");
  } else {
    for (const auto& [key, value] : doc.items()) {
      auto scope = ctx.at(key);
      if (key == "scenes") {
        FieldCodec<std::vector<std::string>>::read(s.scenes, value, ctx);
        for (std::size_t i = 0; i < s.scenes.size() && value.is_array(); ++i)
          if (value[i].is_string() && !plain_content_path(s.scenes[i])) {
            auto s3 = ctx.at(i);
            ctx.error("scene path '" + s.scenes[i] +
                      "' must name a file inside the content folder ('/' between plain names, no '..')");
          }
      }
      else if (key == "tags") FieldCodec<std::vector<std::string>>::read(s.tags, value, ctx);
      else if (key == "layers") {
        if (!value.is_object()) {
          ctx.error("expected {\"number\": \"name\"}, got " + json_type_name(value));
          continue;
        }
        for (const auto& [num, name] : value.items()) {
          auto s2 = ctx.at(num);
          // -1 stands for "not a number". stoi throws on "abc" and on values too big for an int,
          // which leaves -1; for "7x" it returns 7 with used at 1 of 2 characters, so that is
          // turned back into -1.
          int layer = -1;
          try {
            std::size_t used = 0;
            layer = std::stoi(num, &used);
            if (used != num.size()) layer = -1;
          } catch (...) {
          }
          if (layer < 0 || layer >= TagsAndLayers::kLayerCount) ctx.error("layer number must be 0 to 31");
          else if (!name.is_string()) ctx.error("expected a layer name, got " + json_type_name(name));
          else s.layers[layer] = name.get<std::string>();
        }
      } else if (key == "ignored_layer_collisions") {
        // nlohmann::json walks keys in sorted order, so this key comes before "layers" and no
        // layer has its name yet. The pointer stays good because it points into doc.
        ignored_pairs = &value;
      } else if (key == "settings") {
        if (!value.is_object()) {
          ctx.error("expected {\"name\": \"text\"}, got " + json_type_name(value));
          continue;
        }
        for (const auto& [name, text] : value.items()) {
          auto s2 = ctx.at(name);
          if (!text.is_string()) ctx.error("expected a text, got " + json_type_name(text));
          else s.settings[name] = text.get<std::string>();
        }
      } else {
        ctx.error("unknown key '" + key + "'");
      }
    }
    if (ignored_pairs) read_layer_pairs(*ignored_pairs, s, ctx);
    if (!doc.contains("scenes")) ctx.error("missing \"scenes\"");
  }
  // Errors are added to the caller's list, and a single one discards the settings, so the caller
  // gets a complete result or none.
  errors.insert(errors.end(), ctx.errors().begin(), ctx.errors().end());
  if (!ctx.ok()) return std::nullopt;
  return s;
}

std::shared_ptr<Content> Content::open(const std::filesystem::path& root, std::vector<std::string>& errors) {
  // A content name that two classes claim makes every file naming it ambiguous: refuse to start.
  const auto& clashes = ClassRegistry::instance().faults();
  if (!clashes.empty()) {
    errors.insert(errors.end(), clashes.begin(), clashes.end());
    return nullptr;
  }
  auto file = root / "build_settings.json";
  std::string error;
  auto doc = read_json_file(file, error);
  if (!doc) {
    errors.push_back(error);
    return nullptr;
  }
  auto settings = parse_build_settings(*doc, file.string(), errors);
  if (!settings) return nullptr;
  auto c = std::make_shared<Content>();
  c->root_ = root;
  c->settings_ = std::move(*settings);
  return c;
}

std::filesystem::path Content::scene_path(int build_index) const {
  if (build_index < 0 || build_index >= scene_count()) return {};
  return root_ / settings_.scenes[static_cast<std::size_t>(build_index)];
}

void Content::apply_tags_and_layers(TagsAndLayers& t) const {
  for (const auto& tag : settings_.tags) t.add_tag(tag);
  for (const auto& [layer, name] : settings_.layers) t.set_layer_name(layer, name);
}

// Unlike a scene path, a template name may hold no '/', so templates lie directly in their folder.
// "car.v2" passes, while "a..b" is refused although it names no parent folder.
static bool plain_name(std::string_view name) {
  // Template names come from content; keep them inside the templates folder.
  if (name.empty() || name.size() > 128) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ' || c == '.')) return false;
  return name.find("..") == std::string_view::npos;
}

std::filesystem::path Content::template_path(std::string_view name) const {
  if (!plain_name(name)) return {};
  return root_ / "templates" / (std::string(name) + ".json");
}

bool Content::has_template(std::string_view name) const {
  auto p = template_path(name);
  return !p.empty() && std::filesystem::is_regular_file(p);
}

// A kind is not checked when it is unknown, has no names function, or its names come back as
// nullopt. That nullopt is cached like a real set, so an asset file added after the first question
// is not noticed.
std::string Content::missing_asset(const void* kind, std::string_view name) const {
  const AssetKind* k = find_asset_kind(kind);
  if (!k || !k->names) return {};
  auto it = asset_names_.find(kind);
  if (it == asset_names_.end()) it = asset_names_.emplace(kind, k->names(root_)).first;
  if (!it->second || it->second->contains(name)) return {};
  return k->name + " '" + std::string(name) + "' points nowhere";
}

// The pointer stays valid as long as this Content, since std::map does not move its nodes and
// nothing here removes them. Failures are not cached, so a missing file is tried again on the next
// call.
const nlohmann::json* Content::template_document(std::string_view name, std::vector<std::string>& errors) const {
  if (auto it = templates_.find(name); it != templates_.end()) return &it->second;
  auto p = template_path(name);
  if (p.empty()) {
    errors.push_back("template '" + std::string(name) + "': not a plain name");
    return nullptr;
  }
  std::string error;
  auto doc = read_json_file(p, error);
  if (!doc) {
    errors.push_back(error);
    return nullptr;
  }
  return &templates_.emplace(std::string(name), std::move(*doc)).first->second;
}

}  // namespace bt
