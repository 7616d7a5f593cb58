#pragma once
// Spawning for tests that need no template files: each template spawns an empty object named
// after it, at the given pose and parent.

#include "engine/core/world.h"

namespace game::testing {

inline void spawn_empty_objects_named_after_templates(bt::World& world) {
  world.set_spawner([](bt::World& w, const bt::TemplateRef& t, bt::Vec3 at, bt::Quat q, bt::SceneObject* parent) {
    auto& o = w.create_object(t.name, parent);
    o.transform().set_position_and_rotation(at, q);
    return &o;
  });
}

}  // namespace game::testing
