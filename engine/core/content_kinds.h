#pragma once
// Kinds of content file that `bullet-train validate` knows. Modules with a file format of
// their own (animator controllers, ad fill models, input scripts) register a kind; the
// validator picks the first whose `matches` accepts the parsed document.

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace bt {

class LoadContext;

struct ContentKind {
  std::string name;
  std::function<bool(const nlohmann::json& doc)> matches;
  std::function<void(const nlohmann::json& doc, LoadContext& ctx)> validate;
};

void register_content_kind(ContentKind kind);
const std::vector<ContentKind>& content_kinds();

// Kinds of asset named in content (Asset<Tag> fields) whose names can be checked: the module
// that keeps them says which names a content folder holds, so that a name pointing nowhere
// is a fault when the scene is read. Kinds nobody registers are not checked.
using AssetKindId = const void*;
template <class Tag>
AssetKindId asset_kind_id() {
  static const char id = 0;
  return &id;
}

struct AssetKind {
  std::string name;  // "audio clip"
  // The names in a content folder; nothing when the folder keeps none of this kind at all.
  std::function<std::optional<std::set<std::string, std::less<>>>(const std::filesystem::path& root)> names;
};

void register_asset_kind(AssetKindId id, AssetKind kind);
const AssetKind* find_asset_kind(AssetKindId id);

}  // namespace bt
