/*
 * Keeps two registries, content kinds in registration order and asset kinds by id, each in a
 * function-local static built on first use, so a registration during static initialization finds
 * its container ready.
 */
#include "engine/core/content_kinds.h"

#include <map>

namespace bt {

static std::vector<ContentKind>& kinds() {
  static std::vector<ContentKind> k;
  return k;
}

void register_content_kind(ContentKind kind) { kinds().push_back(std::move(kind)); }
const std::vector<ContentKind>& content_kinds() { return kinds(); }

static std::map<AssetKindId, AssetKind>& asset_kinds() {
  static std::map<AssetKindId, AssetKind> k;
  return k;
}

// A second registration under the same id replaces the first.
void register_asset_kind(AssetKindId id, AssetKind kind) { asset_kinds()[id] = std::move(kind); }

const AssetKind* find_asset_kind(AssetKindId id) {
  auto it = asset_kinds().find(id);
  return it == asset_kinds().end() ? nullptr : &it->second;
}

}  // namespace bt
