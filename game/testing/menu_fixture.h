#pragma once
// The shipped menu scene in a ready World on an in-memory save, for the front end's tests:
// launch it, let time pass, press its buttons as a player would, and read what it stored.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/runtime/runtime.h"
#include "engine/services/ad_networks.h"
#include "engine/services/memory_store.h"
#include "engine/ui/button.h"
#include "game/front_end/main_menu_controller.h"

namespace game::testing {

class MenuFixture {
 public:
  MenuFixture() {
    std::vector<std::string> errors;
    bt::RuntimeOptions options;
    options.store = &save;
    runtime = bt::Runtime::create(options, errors);
    if (!runtime) ADD_FAILURE() << errors.front();
  }

  bt::World& world() { return runtime->world(); }
  bt::KeyValueStore& store() { return runtime->store(); }

  // Loads scene 0 and runs its first frame.
  void launch() {
    world().load_scene_now(0);
    frame();
    auto faults = runtime->take_load_errors();
    EXPECT_TRUE(faults.empty()) << faults.front();
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) world().run_frame(1.0f / 60);
  }
  // Seconds of real time, in frames of 1/60 s.
  void seconds(double s) { frame(static_cast<int>(s * 60 + 0.5)); }

  MainMenuController& menu() {
    auto* m = world().find_component<MainMenuController>(true);
    EXPECT_NE(m, nullptr);
    return *m;
  }
  bt::Button* button(const std::string& name) { return world().system<bt::InputSystem>()->find_button(name); }
  // A player's tap; false when it was refused.
  bool press(const std::string& name) {
    bt::Button* b = button(name);
    EXPECT_NE(b, nullptr) << name;
    return b && b->press();
  }
  bool active(const std::string& path) {
    bt::SceneObject* o = world().find(path);
    return o && o->active_in_hierarchy();
  }
  int count(const std::string& kind, const std::string& text) { return world().trace().count(kind, text); }

  // A save with the consent settled, so that the menu starts without the question.
  void consent_given() {
    save.set_int("showConsent", 1);
    save.set_int("setConsent", 1);
  }

  bt::MemoryStore save;
  std::unique_ptr<bt::Runtime> runtime;
};

}  // namespace game::testing
