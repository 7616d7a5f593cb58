#pragma once
// Tags and named physics layers from the build settings: a layer's name to its number and back.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace bt {

class TagsAndLayers {
 public:
  static constexpr int kLayerCount = 32;
  TagsAndLayers();  // the built-in tags and layer 0 "Default"

  void add_tag(std::string tag);
  bool has_tag(std::string_view tag) const;
  const std::vector<std::string>& tags() const { return tags_; }

  void set_layer_name(int layer, std::string name);
  // The layer's number, or -1 when no layer has that name.
  int name_to_layer(std::string_view name) const;
  // The layer's name, or "" when it has none.
  const std::string& layer_to_name(int layer) const;

 private:
  std::vector<std::string> tags_;
  std::array<std::string, kLayerCount> layer_names_;
};

}  // namespace bt
