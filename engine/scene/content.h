#pragma once
// The game's content on disk: the build settings (which scene file has which build index,
// the tags and the named layers) and the templates that spawning copies.
//
//   content/build_settings.json   {"scenes": ["scenes/menu.json", ...], "tags": [...],
//                                  "layers": {"26": "Track", ...},
//                                  "ignored_layer_collisions": [["Traffic", "Traffic"], ...],
//                                  "settings": {"store_page": "https://...", ...}}
//   content/templates/<name>.json {"template": "<name>", "objects": [ one root object ]}

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace bt {

class TagsAndLayers;

struct BuildSettings {
  std::vector<std::string> scenes;  // relative to the content root, by build index
  std::vector<std::string> tags;
  std::map<int, std::string> layers;
  // Pairs of layers whose colliders neither touch nor overlap, by layer number.
  std::vector<std::pair<int, int>> ignored_layer_collisions;
  std::map<std::string, std::string> settings;  // named strings the game reads (web pages, ...)
};

class Content {
 public:
  // Reads the build settings under `root`; faults are one line each.
  static std::shared_ptr<Content> open(const std::filesystem::path& root, std::vector<std::string>& errors);

  const std::filesystem::path& root() const { return root_; }
  const BuildSettings& build_settings() const { return settings_; }
  int scene_count() const { return static_cast<int>(settings_.scenes.size()); }
  std::filesystem::path scene_path(int build_index) const;  // empty when out of range
  void apply_tags_and_layers(TagsAndLayers& t) const;

  bool has_template(std::string_view name) const;
  std::filesystem::path template_path(std::string_view name) const;
  // Why an asset named in content points nowhere ("audio clip 'x' points nowhere"); empty when
  // it is there or its kind is not checked. The names of each kind are read once.
  std::string missing_asset(const void* kind, std::string_view name) const;
  // The parsed template, cached; null (with errors) when it cannot be read.
  const nlohmann::json* template_document(std::string_view name, std::vector<std::string>& errors) const;

 private:
  std::filesystem::path root_;
  BuildSettings settings_;
  mutable std::map<std::string, nlohmann::json, std::less<>> templates_;
  mutable std::map<const void*, std::optional<std::set<std::string, std::less<>>>> asset_names_;
};

// Reads a JSON file; on failure returns nullopt and one line "file: what is wrong".
std::optional<nlohmann::json> read_json_file(const std::filesystem::path& file, std::string& error);

// Parses the build settings document, one fault per line.
std::optional<BuildSettings> parse_build_settings(const nlohmann::json& doc, const std::string& file,
                                                  std::vector<std::string>& errors);

}  // namespace bt
