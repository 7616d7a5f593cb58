/*
 * Keeps tags as a growing list without duplicates and layers as a fixed table in which an empty
 * string marks an unnamed layer.
 */
#include "engine/core/tags_and_layers.h"

#include <algorithm>

namespace bt {

TagsAndLayers::TagsAndLayers() {
  tags_ = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
  layer_names_[0] = "Default";
  layer_names_[1] = "TransparentFX";
  layer_names_[2] = "Ignore Raycast";
  layer_names_[4] = "Water";
  layer_names_[5] = "UI";
}

void TagsAndLayers::add_tag(std::string tag) {
  if (!has_tag(tag)) tags_.push_back(std::move(tag));
}

bool TagsAndLayers::has_tag(std::string_view tag) const {
  return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

void TagsAndLayers::set_layer_name(int layer, std::string name) {
  if (layer >= 0 && layer < kLayerCount) layer_names_[static_cast<std::size_t>(layer)] = std::move(name);
}

int TagsAndLayers::name_to_layer(std::string_view name) const {
  // Unnamed layers hold empty strings, so without this check an empty name would match layer 3 of
  // the built-in set.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (layer_names_[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

const std::string& TagsAndLayers::layer_to_name(int layer) const {
  // Static, so the reference returned for a number out of range outlives the call.
  static const std::string none;
  if (layer < 0 || layer >= kLayerCount) return none;
  return layer_names_[static_cast<std::size_t>(layer)];
}

}  // namespace bt
