#pragma once
// Names of things that live in content rather than in the scene tree: templates (object
// trees to spawn), and assets of other kinds (audio clips, sprites, materials). A scene file
// names them; the module that uses them looks them up.

#include <string>

namespace bt {

struct TemplateRef {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const TemplateRef&) const = default;
};

// An asset of some kind, named in content. Tag is the kind (AudioClipTag, SpriteTag, ...).
template <class Tag>
struct Asset {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const Asset&) const = default;
};

}  // namespace bt
