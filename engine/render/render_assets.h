#pragma once
// Names of the render assets that content files give (materials, meshes, sprites, render
// targets), and a rectangle on the screen. Headless runs draw no pixels; these names are what a
// scene says it would draw, and what tests check.

#include "engine/core/assets.h"

namespace bt {

// Kinds of Asset<Tag>. Declared only, so that other modules may name the same kinds.
struct MaterialTag;
struct MeshTag;
struct SpriteTag;
struct RenderTextureTag;  // a render target that a camera draws into (the minimap's picture)

// In screen pixels, origin at the top left (GUI coordinates).
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

}  // namespace bt
