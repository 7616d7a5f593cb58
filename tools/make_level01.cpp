// Lays out level 1 (track, trains, zones, the level's screen) with the engine's own track and
// train builders, and writes it as content: content/scenes/level01.json. A level designer's
// tool: the scene file is what ships; run this again after changing the layout.
//
//   build/make-level01 [output.json]

#include <cmath>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "engine/character/third_person_controller.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/testing/track_builder.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/render/smooth_follow.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/panel_animation.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/level/game_manager.h"
#include "game/level/instructions.h"
#include "game/level/ui_controller.h"
#include "game/train/drive_wheel.h"
#include "game/train/track_zones.h"
#include "game/train/train_engine.h"

using namespace bt;
using game::GameManager;

namespace {

// Holds the world being laid out, the few objects that many steps need, and helpers that each add
// one kind of piece and return a reference to it. The world owns the objects; the pointers here
// only refer to them.
struct Level {
  // Comes before the physics, which installs itself into it while the members are initialised.
  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
  SceneObject* canvas = nullptr;
  GameManager* gm = nullptr;
  game::UIController* ui = nullptr;

  SceneObject& object(const std::string& name, SceneObject* parent = nullptr) {
    return world.create_object(name, parent);
  }

  Text& text(const std::string& name, SceneObject* parent, const std::string& value) {
    auto& t = object(name, parent).add_component<Text>();
    t.set_text(value);
    return t;
  }

  // Hangs the panel under `canvas`, which must be set by then, or the object would be made without
  // a parent. `open` and `active` are separate: a panel that starts closed is still an active
  // object unless told otherwise.
  SceneObject& panel(const std::string& name, bool open, bool active = true) {
    auto& o = object(name, canvas);
    o.add_component<PanelAnimation>().open_at_start = open;
    o.set_active(active);
    return o;
  }

  // The click is bound by component and method name, which the compiler does not check. A method
  // renamed in the game has to be renamed in these calls too.
  Button& button(const std::string& name, SceneObject* parent, SceneObject* target, const std::string& component,
                 const std::string& method, Value arg = {}) {
    auto& b = object(name, parent).add_component<Button>();
    b.on_click.entries.push_back({Ref<SceneObject>(target), component, method, arg});
    return b;
  }

  // One flag sets both looping and playing on waking: a looping sound starts with its object,
  // while a single sound waits to be played.
  AudioSource& sound(SceneObject& o, const std::string& clip, bool loop = false) {
    auto& a = o.add_component<AudioSource>();
    a.clip.name = clip;
    a.loop = loop;
    a.play_on_awake = loop;
    return a;
  }

  // A trigger box over a stretch of a centre line, from `from` to `to` units along it.
  SceneObject& zone(const std::string& name, const std::vector<Vec3>& line, float from, float to, float width = 8) {
    // The box is centred midway between the two poses and is as long as the straight line between
    // them: 60 to 90 on a straight track gives a box 30 long, centred at 75. On a bend it follows
    // the chord, not the curve.
    auto a = track::pose_along(line, from), b = track::pose_along(line, to);
    auto& o = object(name);
    // Raised by 2 with a height of 6, the box reaches from 1 below the line to 5 above it.
    o.transform().set_position((a.position + b.position) * 0.5f + Vec3{0, 2, 0});
    Vec3 d = b.position - a.position;
    // Turns the box's z axis along the line, with the angle measured from +z towards +x: a line
    // along +z gives 0 degrees and one along +x gives 90. Slope is left out, so the box stays
    // level.
    o.transform().set_rotation(Quat::euler(0, std::atan2(d.x, d.z) * kRad2Deg, 0));
    auto& box = o.add_component<BoxCollider>();
    box.is_trigger = true;
    box.size = {width, 6, d.magnitude()};
    return o;
  }
};

// Numbers as a designer would type them: no float noise in the file.
void tidy(nlohmann::json& j) {
  if (j.is_number_float()) {
    // Keeps four decimals: 0.30000001 becomes 0.3.
    double v = std::round(j.get<double>() * 10000) / 10000;
    // Negative zero equals zero, so this turns the -0.0 left by rounding a tiny negative number
    // into a plain 0.
    if (v == 0) v = 0;
    // Whole values are stored as integers, so 110.0 is written as 110. The limit keeps the
    // conversion well within the integer's range.
    if (v == std::floor(v) && std::fabs(v) < 1e9) j = static_cast<long long>(v);
    else j = v;
  } else if (j.is_array() || j.is_object()) {
    // items() walks arrays as well as objects and gives references, so nested numbers are changed
    // in place.
    for (auto& [k, v] : j.items()) tidy(v);
  }
}

}  // namespace

// Builds the whole level in memory and saves it at the end. The order matters: objects are bound
// to each other by address, so each must exist before another can refer to it.
int main(int argc, char** argv) {
  std::string out = argc > 1 ? argv[1] : std::string(BT_CONTENT_DIR) + "/scenes/level01.json";
  Level L;
  World& w = L.world;
  World::LoadBatch batch(w);  // nothing here needs its hooks

  // ---- Track: a straight, a curve to the right, a switch whose branch leads to the station.
  track::TrackBuilder tb(w, L.physics, {}, "Track");
  tb.set_cursor({{0, 0, -40}, 0});
  // Each piece begins at the cursor and moves it to its own end, so the order of these calls is
  // the order along the line.
  auto start = tb.straight(110);
  auto curve = tb.curve(100, 45);
  auto approach = tb.straight(16);
  // Read before the switch is laid, so it marks where the switch begins; the switch zone is placed
  // from it further down.
  track::TrackPose switch_at = tb.cursor();
  auto sw = tb.switch_sets(40, 150, +1);
  // The switch has two ends, and the cursor is set to each in turn to carry on that line.
  tb.set_cursor(sw.straight.end);
  tb.straight(60);  // the line straight on, a spur
  tb.set_cursor(sw.branch.end);
  auto station_line = tb.straight(200);
  (void)curve;
  (void)approach;
  // Runs after the last piece is laid, so the spur and the station line are covered too. Pieces
  // without a mesh collider are passed over.
  for (SceneObject* piece : tb.root().children())
    if (piece->get_component<MeshCollider>()) piece->add_component<game::TrackColliderScript>();
  // The spur is the way the switch stands until the turn slider moves it.
  sw.branch.object->get_component<MeshCollider>()->set_enabled(false);
  // With the collider off and this child inactive, the branch is out of use while its own object
  // stays active.
  sw.branch.object->child(0)->set_active(false);

  // ---- World pieces.
  auto& sun = L.object("Directional Light");
  sun.transform().set_euler_angles({50, -30, 0});
  sun.add_component<Light>().shadows = LightShadows::Hard;
  auto& player = L.object("Player");
  player.set_tag("Player");
  // 120 units along the station line, within the 90 to 145 stretch of the stop zones made below,
  // and 6 units aside along world x.
  player.transform().set_position(track::pose_along(station_line.centre_line, 120).position + Vec3{6, 0, 0});
  player.add_component<vThirdPersonController>();
  auto& cam = L.object("Main Camera");
  cam.set_tag("MainCamera");
  cam.add_component<Camera>();
  cam.add_component<SmoothFollow>();
  cam.add_component<vThirdPersonCamera>().target = &player;
  cam.add_component<AudioListener>();
  auto& audio = L.object("Audio");
  auto& horn = L.object("HornSound", &audio);
  L.sound(horn, "horn");
  auto& brake = L.object("BrakeSound", &audio);
  L.sound(brake, "brake");
  auto& cash = L.object("CashSound", &audio);
  // Kept because the manager's audio list takes the source itself, while the horn and brake are
  // handed over as objects.
  auto& cash_source = L.sound(cash, "cash");

  // ---- Hubs.
  auto& gm_obj = L.object("GameManager");
  // Both hubs are made before the screen, since its buttons name them as targets.
  L.gm = &gm_obj.add_component<GameManager>();
  auto& ui_obj = L.object("UIController");
  L.ui = &ui_obj.add_component<game::UIController>();
  L.sound(ui_obj, "");
  L.ui->buttonPress.name = "click";
  L.gm->uicontroller = L.ui;
  L.gm->player = &player;
  L.gm->player_Cam = &cam;
  L.gm->Train_hornSound = &horn;
  L.gm->Train_breakSound = &brake;
  L.gm->audioManager.emplace_back(&cash_source);
  L.gm->directional_Light = &sun;

  // ---- The level's screen.
  L.canvas = &L.object("Canvas");
  L.canvas->add_component<Canvas>();
  auto& title = L.panel("LevelTitle", false);
  L.text("Text", &title, "Level 1: The First Run");
  L.sound(title, "title");
  L.ui->levelTitle = &title;
  L.ui->FadePanel = &L.panel("FadePanel", true);
  auto& intro = L.panel("TutorialIntroPanel", false);
  L.text("Text", &intro, "Release the train with the engine button, push the speed lever, and brake before the station.");
  // The panel is its own target: the button toggles the animation of the panel it sits on.
  L.button("TutorialOK", &intro, &intro, "PanelAnimation", "toggle");
  L.ui->Tutorial_Intro_Panel = &intro;

  auto& controls = L.object("Controls", L.canvas);
  L.ui->controls = &controls;
  L.button("EngineButton", &controls, &gm_obj, "GameManager", "TrainEngine");
  L.button("BrakeButton", &controls, &gm_obj, "GameManager", "TrainBreak");
  L.button("PauseButton", &controls, &ui_obj, "UIController", "PauseGame");
  auto& lever = L.object("SpeedLever", &controls).add_component<Slider>();
  auto& turn = L.object("TurnSlider", &controls).add_component<Slider>();
  // Set without notice, so that placing the slider does not count as moving it.
  turn.set_value_without_notify(0.5f);
  L.gm->turnSlider = &turn;
  auto& speed_text = L.text("SpeedText", &controls, "0");

  auto& hud = L.object("InGameUI", L.canvas);
  L.ui->InGameUI = &hud;
  L.ui->cash_text_UI = &L.text("CashText", &hud, "").object();
  L.ui->people_text_UI = &L.text("PeopleText", &hud, "").object();
  L.ui->lockPick_Count_UI = &L.text("LockPickText", &hud, "0").object();
  // Kept because the instruction panel below is given this text for its objective.
  auto& objective = L.text("ObjectiveText", &hud, "");
  L.ui->vehicleControls = &L.object("VehicleControls", L.canvas);

  // This panel and the result and loading screens are plain objects without a panel animation, so
  // being inactive is what hides them at the start.
  auto& pause = L.object("PausePanel", L.canvas);
  L.button("ResumeButton", &pause, &ui_obj, "UIController", "ResumeGame");
  pause.set_active(false);
  L.ui->PausePanel = &pause;
  auto& complete = L.object("LevelCompletePanel", L.canvas);
  L.text("Text", &complete, "Level Complete");
  L.button("NextButton", &complete, &ui_obj, "UIController", "LoadNextLevel");
  L.button("RestartButton", &complete, &ui_obj, "UIController", "Restart");
  L.button("MainMenuButton", &complete, &ui_obj, "UIController", "GoToMainMenu");
  complete.set_active(false);
  L.ui->LevelCompletePanel = &complete;
  auto& failed = L.object("LevelFailedPanel", L.canvas);
  L.text("Text", &failed, "Level Failed");
  L.button("RetryButton", &failed, &ui_obj, "UIController", "Restart");
  L.button("MenuButton", &failed, &ui_obj, "UIController", "GoToMainMenu");
  failed.set_active(false);
  L.ui->LevelFailedPanel = &failed;
  auto& loading = L.object("Loading", L.canvas);
  L.text("Text", &loading, "Loading...");
  loading.set_active(false);
  L.ui->loading = &loading;

  // The instruction panel the dialogue area opens, two levels below the canvas.
  auto& instructions_holder = L.object("Instructions", L.canvas);
  auto& instructions = L.object("InstructionPanel", &instructions_holder);
  auto& page = L.text("Page", &instructions, "");
  // Made as a plain object first, since the instructions need the object itself; its button is
  // added and bound by hand, as button() would create another one.
  auto& next = L.object("NextPage", &instructions);
  auto& ins = instructions.add_component<game::In_Game_Instructions>();
  next.add_component<Button>().on_click.entries.push_back(
      {Ref<SceneObject>(&instructions), "In_Game_Instructions", "Btn_Next", {}});
  next.set_active(false);
  ins.Story = {"A switch lies ahead. Slide the turn lever right to take the branch to the station.",
               "Brake before the station: below speed 20 inside the slow zone."};
  ins.txt = &page;
  ins.NextBtn = &next;
  ins.Objective = "Stop at the station";
  ins.Current_Text = &objective;
  // Stays inactive until the dialogue zone's enter event calls SetActive on it.
  instructions.set_active(false);

  // ---- Trains: three, one per train number, all inactive; the game manager wakes one.
  auto& trains = L.object("Trains");
  // The first straight. All three trains are built at the same point of it, 50 units along, which
  // works because no more than one is meant to be active.
  auto line = start.centre_line;
  for (int n = 1; n <= 3; ++n) {
    track::TrainOptions opt;
    opt.wheel_mass = 60;  // with the wheels' brake drag, full lever settles near display speed 110
    // Gives 4000, 4500 and 5000, while the wheel torque below gives 800, 1000 and 1200. Torque
    // grows faster than mass, from 0.2 to 0.24 per unit of car mass, so the heavier trains still
    // gain.
    opt.car_mass = 4000 + 500 * (n - 1);
    auto train = track::build_train(w, track::pose_along(line, 50), opt, "Train" + std::to_string(n));
    train.root->set_parent(&trains);
    // The trains bought later pull harder.
    for (Rigidbody* wheel : train.wheels) wheel->object().add_component<game::Drive_Wheel>().Max_Torque = 800 + 200 * (n - 1);
    train.cars.front()->object().add_component<game::TrainAreaOfBreak>();
    auto& engine_obj = L.object("Train" + std::to_string(n) + "Engine", &trains);
    auto& engine = engine_obj.add_component<game::TrainEngine>();
    engine._slider = &lever;
    engine._txt_trainSpeed = &speed_text;
    // The list takes the cars as well as the bogies, cars first.
    for (Rigidbody* b : train.cars) engine._bogies.emplace_back(&b->object());
    for (Rigidbody* b : train.bogies) engine._bogies.emplace_back(&b->object());
    auto& rolling = L.object("RollingSound", &engine_obj);
    L.sound(rolling, "rolling", true);
    // A looping sound plays on waking, so its object is kept inactive and activating it is what
    // starts the sound.
    rolling.set_active(false);
    engine._go_ChukakcukSound = &rolling;
    auto& rig = L.object("Train" + std::to_string(n) + "Rig", &trains);
    // The three lists are filled together, so the same index means the same train in each: train n
    // is at n - 1.
    L.gm->PlayerTrains.emplace_back(train.root);
    L.gm->transformation.emplace_back(&rig);
    L.gm->TrainEngin.emplace_back(&engine_obj);
    train.root->set_active(false);
    engine_obj.set_active(false);
    rig.set_active(false);
  }

  // ---- Zones along the way.
  auto& dialogue = L.zone("DialogueArea", line, 60, 90);
  auto& talk = dialogue.add_component<game::TriggerActionScript_Old>();
  talk.activatorTags = {"Train"};
  talk.TriggerEnter_Events.entries.push_back({Ref<SceneObject>(&instructions), "SceneObject", "SetActive", true});

  auto& switch_zone = L.object("SwitchZone");
  // Centred 8 units before the switch with a length of 6, the box covers 11 to 5 units ahead of
  // it, so a train meets the zone before the switch itself.
  switch_zone.transform().set_position(switch_at.position - switch_at.forward() * 8 + Vec3{0, 2, 0});
  switch_zone.transform().set_rotation(switch_at.rotation());
  auto& switch_box = switch_zone.add_component<BoxCollider>();
  switch_box.is_trigger = true;
  switch_box.size = {8, 6, 6};
  auto& turning = switch_zone.add_component<game::TrainTurning>();
  turning.activatorTags = {"Train"};
  // Four references to two pieces: the branch fills the first and last, the straight way the two
  // between.
  turning.Railway_tracks = sw.branch.object;
  turning.straightPath = sw.straight.object;
  turning.Track_enable = sw.straight.object;
  turning.tracks_Off = sw.branch.object;

  // The zones on the station line are measured from its start: slow from 20 to 120, stop from 90
  // to 145, failure from 150 to 160. Slow and stop overlap by 30 units, and failure begins 5 units
  // after the stop zone ends, so moving one means checking the others.
  auto& slow = L.zone("SlowZone", station_line.centre_line, 20, 120);
  auto& slow_c = slow.add_component<game::trainSpeedLow>();
  slow_c.activatorTags = {"Train"};
  auto& failed_zone = L.zone("LevelFailedZone", station_line.centre_line, 150, 160);
  auto& failing = failed_zone.add_component<game::TriggerActionScript_Old>();
  failing.activatorTags = {"Train"};
  failing.TriggerEnter_Events.entries.push_back({Ref<SceneObject>(&gm_obj), "GameManager", "LevelFailed_Direct", 2});
  // Linked only now, because the failure zone did not exist when the slow zone was made.
  slow_c.levelFailedObj = &failed_zone;
  // Each train's stop test reads its own engine, so it lives with that engine and wakes with it.
  for (auto& engine_obj : L.gm->TrainEngin) {
    auto& station = L.zone("StationStop", station_line.centre_line, 90, 145);
    station.set_parent(engine_obj.get(), true);
    auto& stop = station.add_component<game::SpeedTesterCollider>();
    // Every object in this list was given its TrainEngine in the train loop above, so the lookup
    // finds one.
    stop.TE = engine_obj->get_component<game::TrainEngine>();
    stop.OnSpeedTestWin.entries.push_back({Ref<SceneObject>(&gm_obj), "GameManager", "LevelComplete_Direct", 2});
  }
  auto& sign = L.object("StationSign");
  // Stands beside the stop zones' stretch, 118 units along, 5 aside in world x and 3 up.
  sign.transform().set_position(track::pose_along(station_line.centre_line, 118).position + Vec3{5, 3, 0});
  sign.add_component<SpriteRenderer>();
  sign.add_component<game::Train_Indicator>();

  nlohmann::json objects = nlohmann::json::array();
  // Only roots are listed, as save_tree brings in what hangs below each one.
  for (SceneObject* root : w.roots()) objects.push_back(save_tree(*root));
  nlohmann::json doc = {{"scene", "Level 1"}, {"objects", objects}};
  // Done once on the finished document, so the numbers of all the objects are covered.
  tidy(doc);
  // An indent of one space puts each value on its own line, so a layout change shows up as a small
  // difference in the file.
  std::ofstream(out) << doc.dump(1) << "\n";
  std::cout << "wrote " << out << " (" << w.objects().size() << " objects)\n";
  return 0;
}
