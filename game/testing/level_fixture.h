/*
 * The constructor only prepares the world: it installs the systems and registers a scene loader,
 * and no level object exists yet. start() loads level_index, which makes the loader call build();
 * that creates the hubs, links them and then calls build_level() for a derived fixture's own
 * objects. Until then canvas, ui, gm and turn are null, so tests call start() before they touch
 * them.
 */
#pragma once
// A level's hubs built in code, for the game's tests: a world with the engine systems a
// level uses (no physics unless asked), a game manager, a UI controller with its panels and
// counters, and an in-memory progress store.

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/scene/content.h"
#include "engine/services/analytics.h"
#include "engine/services/memory_store.h"
#include "engine/ui/panel_animation.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/level/game_manager.h"
#include "game/level/ui_controller.h"

namespace game::testing {

class LevelFixture {
 public:
  explicit LevelFixture(int scene_index = 1) : level_index(scene_index) {
    world.set_store(&store);
    // The shipped tags and layers, as a run has them.
    std::vector<std::string> errors;
    if (auto content = bt::Content::open(BT_CONTENT_DIR, errors)) content->apply_tags_and_layers(world.tags_and_layers());
    bt::UiSystem::install(world);
    auto& audio = bt::AudioSystem::install(world);
    // The names must match the ones build() gives to buttonPress and to the cash source.
    audio.set_clip("click", 0.2f);
    audio.set_clip("cash", 0.5f);
    bt::RenderSystem::install(world);
    analytics = &bt::Analytics::install(world).add_memory_sink();
    // The lambda keeps this, and the world keeps a pointer to store, so a fixture must stay where
    // it was constructed. Loading an index other than level_index builds nothing. Because build()
    // waits for a load, a derived class is complete by then and its overrides run.
    world.set_scene_loader([this](bt::World&, int index) {
      if (index == level_index) build();
    });
  }

  // Loads the level and runs its first frame.
  void start() {
    world.load_scene_now(level_index);
    frame();
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) world.run_frame(1.0f / 60);
  }
  // Adding 0.5 before the cast rounds to the nearest whole frame: 0.33 s is 19.8 frames, which
  // becomes 20.3 and runs 20, where plain truncation would run 19. Zero or a negative time runs
  // none.
  void seconds(double s) { frame(static_cast<int>(s * 60 + 0.5)); }

  bt::SceneObject& panel(const std::string& name, bool active = false) {
    auto& o = world.create_object(name, canvas);
    o.add_component<bt::PanelAnimation>();
    o.set_active(active);
    return o;
  }

  bt::SceneObject& text(const std::string& name) {
    auto& o = world.create_object(name, canvas);
    o.add_component<bt::Text>();
    return o;
  }

  // The objects a level's hubs need, in a load batch so that references are set before hooks.
  virtual void build() {
    bt::World::LoadBatch batch(world);
    canvas = &world.create_object("Canvas");
    auto& ui_obj = world.create_object("UIController");
    ui = &ui_obj.add_component<UIController>();
    ui_obj.add_component<bt::AudioSource>().play_on_awake = false;
    ui->buttonPress.name = "click";
    ui->LevelCompletePanel = &panel("LevelCompletePanel");
    ui->LevelFailedPanel = &panel("LevelFailedPanel");
    ui->PausePanel = &panel("PausePanel");
    ui->FadePanel = &panel("FadePanel", true);
    ui->levelTitle = &panel("LevelTitle", true);
    ui->Tutorial_Intro_Panel = &panel("TutorialIntro", true);
    ui->loading = &panel("Loading");
    ui->controls = &world.create_object("Controls", canvas);
    ui->InGameUI = &world.create_object("InGameUI", canvas);
    ui->vehicleControls = &world.create_object("VehicleControls", canvas);
    ui->cash_text_UI = &text("CashText");
    ui->people_text_UI = &text("PeopleText");
    ui->lockPick_Count_UI = &text("LockPickText");
    auto& gm_obj = world.create_object("GameManager");
    gm = &gm_obj.add_component<GameManager>();
    gm->uicontroller = ui;
    auto& slider_obj = world.create_object("TurnSlider", canvas);
    turn = &slider_obj.add_component<bt::Slider>();
    // Set without notifying, so that no change handler runs while the level is half built.
    turn->set_value_without_notify(0.5f);
    gm->turnSlider = turn;
    auto& cash_sound = world.create_object("CashSound");
    auto& cash_source = cash_sound.add_component<bt::AudioSource>();
    cash_source.play_on_awake = false;
    cash_source.clip.name = "cash";
    gm->audioManager.emplace_back(&cash_source);
    // The batch is still open and the hubs are linked, so an override can use gm, ui and canvas,
    // and its objects join the same load.
    build_level();
  }
  virtual void build_level() {}
  virtual ~LevelFixture() = default;

  std::string text_of(const bt::Ref<bt::SceneObject>& o) const {
    // A null reference and an object without a Text both give the marker, which a test can tell
    // from a text that is empty.
    auto* t = o ? o->get_component<bt::Text>() : nullptr;
    return t ? t->text() : std::string("<no text>");
  }

  // Declared before world, so it is destroyed after the world that points to it.
  bt::MemoryStore store;
  bt::World world;
  bt::MemoryAnalyticsSink* analytics = nullptr;
  bt::SceneObject* canvas = nullptr;
  UIController* ui = nullptr;
  GameManager* gm = nullptr;
  bt::Slider* turn = nullptr;
  int level_index = 1;
};

}  // namespace game::testing
