/*
 * At level start the stored train number and graphics setting choose which train, rig and engine
 * objects are switched on and what the follow camera tracks. From then on the scene calls in
 * through the reflected methods: train controls go on to the engine picked at start, while counter
 * methods change a number and redraw its label through the UI controller. A kill or accepted cash
 * also tests the objective, and meeting it starts a delayed routine that pauses the player,
 * silences the train and shows the result. The turn slider works apart from this, writing switch
 * flags that are shared through the World.
 */
#include "game/common/null_safe.h"
#include "game/level/game_manager.h"

#include <sstream>

#include "engine/audio/audio_source.h"
#include "engine/character/character_hud.h"
#include "engine/character/third_person_controller.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/nav/navigation_system.h"
#include "engine/render/light.h"
#include "engine/render/render_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/smooth_follow.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/front_end/progress_keys.h"
#include "game/level/instructions.h"
#include "game/level/ui_controller.h"
#include "game/player/player_script.h"
#include "game/player/shop_item.h"
#include "game/player/shop_weapons.h"
#include "game/train/track_zones.h"
#include "game/train/train_engine.h"

namespace game {

BT_REGISTER_COMPONENT(GameManager)
void GameManager::reflect(bt::ClassBuilder<GameManager>& c) {
  // Each string is the name a member is exposed under, separate from its C++ identifier. Renaming
  // a member therefore leaves the string to be kept or changed on purpose.
  c.field("minimapCam", &GameManager::minimapCam)
      .field("player", &GameManager::player)
      .field("player_Cam", &GameManager::player_Cam)
      .field("car_Cam", &GameManager::car_Cam)
      .field("currentCar", &GameManager::currentCar)
      .field("carControllers", &GameManager::carControllers)
      .field("Train_hornSound", &GameManager::Train_hornSound)
      .field("Train_breakSound", &GameManager::Train_breakSound)
      .field("currentAreaOfBreak", &GameManager::currentAreaOfBreak)
      .field("uicontroller", &GameManager::uicontroller)
      .field("turnSlider", &GameManager::turnSlider)
      .field("audioManager", &GameManager::audioManager)
      .field("currentItem", &GameManager::currentItem)
      .field("enemiesDefeated", &GameManager::enemiesDefeated)
      .field("levelEnemies", &GameManager::levelEnemies)
      .field("cashRequired", &GameManager::cashRequired)
      .field("cashEarned", &GameManager::cashEarned)
      .field("HealthConsumed", &GameManager::HealthConsumed)
      .field("healthRequired", &GameManager::healthRequired)
      .field("lockpickCount", &GameManager::lockpickCount)
      .field("lockPickRequired", &GameManager::lockPickRequired)
      .field("selectedTrain", &GameManager::selectedTrain)
      .field("currentTrain", &GameManager::currentTrain)
      .field("PlayerTrains", &GameManager::PlayerTrains)
      .field("transformation", &GameManager::transformation)
      .field("TrainEngin", &GameManager::TrainEngin)
      .field("currentRansformation", &GameManager::currentRansformation)
      .field("CurrentTrainEngine", &GameManager::CurrentTrainEngine)
      .field("allKilledComplete", &GameManager::allKilledComplete)
      .field("directional_Light", &GameManager::directional_Light)
      .field("graphicsQuality", &GameManager::graphicsQuality)
      .field("allowPublic_Firing", &GameManager::allowPublic_Firing)
      .method("TrainEngine", &GameManager::TrainEngine)
      .method("TrainStoping", &GameManager::TrainStoping)
      .method("TrainBreak", &GameManager::TrainBreak)
      .method("TrainFunc", &GameManager::TrainFunc)
      .method("TrainTurn", &GameManager::TrainTurn)
      .method("TrainSoundOff", &GameManager::TrainSoundOff)
      .method("AddCash", &GameManager::AddCash)
      .method("RemoveCash", &GameManager::RemoveCash)
      .method("AddLockPick", &GameManager::AddLockPick)
      .method("RemoveLockPick", &GameManager::RemoveLockPick)
      .method("EnemyKilled", &GameManager::EnemyKilled)
      .method("CheckObjectives", &GameManager::CheckObjectives)
      .method("UseItem", &GameManager::UseItem)
      .method("LevelComplete", &GameManager::LevelComplete)
      .method("LevelFailed", &GameManager::LevelFailed)
      .method("LevelComplete_Direct", &GameManager::LevelComplete_Direct)
      .method("LevelFailed_Direct", &GameManager::LevelFailed_Direct)
      .method("PauseGame", &GameManager::PauseGame)
      .method("LockUnlockPlayerMovement", &GameManager::LockUnlockPlayerMovement)
      .method("ConversationComplete", &GameManager::ConversationComplete)
      .method("ConversationUpdate", &GameManager::ConversationUpdate);
}

namespace {
// Train numbers count from 1 and list slots from 0: in a list of three, train 3 reads slot 2,
// while 0 and 4 give null. The range is tested before the cast, since a negative number turned
// into size_t would become a huge index. An unset slot also comes back as null.
template <class T>
T* at_train(const std::vector<bt::Ref<T>>& list, int train_number) {
  if (train_number < 1 || train_number > static_cast<int>(list.size())) return nullptr;
  return list[static_cast<std::size_t>(train_number - 1)].get();
}

// The holder is the object around the label, so the Text is searched for beneath it. A missing
// holder or Text leaves the screen as it was.
void set_text_of(bt::SceneObject* holder, const std::string& text) {
  if (!holder) return;
  if (auto* t = holder->get_component_in_children<bt::Text>(true)) t->set_text(text);
}
}  // namespace

// Default stream formatting keeps up to six significant digits and drops trailing zeros, so 1049
// reads "1049$", where std::to_string would give "1049.000000".
std::string GameManager::cash_text(float cash) {
  std::ostringstream s;
  s << cash << "$";
  return s.str();
}

// The train object itself stands still: its cars are the rigid bodies that roll, and the
// camera follows the first of them.
bt::SceneObject* GameManager::leading_car(bt::SceneObject* train) {
  // A train that carries its own body, or none of whose children do, is returned itself, and null
  // stays null. Among several rolling cars the first in child order wins, so that order decides
  // what the camera sees.
  if (!train || train->get_component<bt::Rigidbody>()) return train;
  for (int i = 0; i < train->child_count(); ++i)
    if (bt::SceneObject* car = train->child(i); car->get_component<bt::Rigidbody>()) return car;
  return train;
}

// The train number has to be settled before the lookups, because the same number picks from three
// parallel lists: trains, rigs and engines. A list that is too short leaves its own reference null
// and the others still work. The corrected number stays in memory and is not written back to the
// store.
void GameManager::start() {
  if (auto* render = world().system<bt::RenderSystem>()) {
    render->screen().set_resolution(1280, 720, true);
    render->screen().set_sleep_timeout(bt::Screen::kNeverSleep);
  }
  bt::KeyValueStore& store = world().store();
  selectedTrain = store.get_int(progress::kSelectedTrain, 1);
  // A stored number that names no train (0, 4, -1: written by hand or by another version)
  // drives train 1 rather than none.
  if (selectedTrain < 1 || selectedTrain > progress::kTrainCount) selectedTrain = 1;
  currentTrain = at_train(PlayerTrains, selectedTrain);
  if (currentTrain) {
    // Only the chosen train is switched on, and nothing here switches the others off, so the scene
    // has to hold them inactive beforehand. The same goes for the rigs and engines below.
    currentTrain->set_active(true);
    // The timeline shows which of the player's trains the level drives.
    world().trace().record("train", "train " + std::to_string(selectedTrain) + " on the track: " + currentTrain->name());
  }
  refresh_enemies();
  currentRansformation = at_train(transformation, selectedTrain);
  if (currentRansformation) currentRansformation->set_active(true);
  CurrentTrainEngine = at_train(TrainEngin, selectedTrain);
  if (CurrentTrainEngine) CurrentTrainEngine->set_active(true);
  // With nothing stored the quality is 1, which gives soft shadows further down.
  graphicsQuality = store.get_int(progress::kGraphics, 1);
  // The crowd steers in full detail round the player, where it is seen.
  if (auto* nav = world().system<bt::NavigationSystem>()) nav->focus = player;
  if (player_Cam)
    if (auto* follow = player_Cam->get_component<bt::SmoothFollow>()) {
      // The target is a car and not the train object, which would leave the camera behind as the
      // cars roll away. Without a train the target becomes null.
      follow->target = leading_car(currentTrain.get());
      follow->distance = 14;
      follow->height = 6;
    }
  // Every level opens with the same cash, whatever the store holds. The stored amount stays
  // untouched until an AddCash or RemoveCash gets past its check.
  cashEarned = kStartCash;
  refresh_cash();
  // Scene 4 keeps the light as the scene sets it, and so does a quality other than 0 or 1. A light
  // set to hard shadows becomes None at quality 0 in scene 3, but stays hard in scene 4.
  if (world().loaded_scene_index() != 4 && directional_Light)
    if (auto* light = directional_Light->get_component<bt::Light>()) {
      if (graphicsQuality == 1) light->shadows = bt::LightShadows::Soft;
      else if (graphicsQuality == 0) light->shadows = bt::LightShadows::None;
    }
}

// Only the two ends of the slider write the flags; anywhere between, they hold their last value.
// Dragging from 1 back to 0.5 thus keeps the right-hand flag set until the slider reaches 0 or
// TrainTurn clears it. Exact comparison works because 0 and 1 have exact float values.
void GameManager::update() {
  if (!turnSlider) return;
  float v = turnSlider->value();
  TrainTurning::Shared& switches = TrainTurning::shared(world());
  if (v == 1.0f) {
    switches.isRighttrigger = true;
    switches.Islefttrigger = false;
  } else if (v == 0.0f) {
    switches.Islefttrigger = true;
    switches.isRighttrigger = false;
  }
}

// ---- Train controls ----------------------------------------------------------------------

game::TrainEngine* GameManager::active_engine() const {
  // The component is looked up on every call, and null means that no engine object was picked or
  // that it lacks the component. The game:: prefix is needed because a plain TrainEngine names the
  // method inside this class.
  return CurrentTrainEngine ? CurrentTrainEngine->get_component<game::TrainEngine>() : nullptr;
}

// Callers have to test the result: it is null both when the scene has no such object and when that
// object lacks the component.
GameManager* GameManager::find(bt::World& world) {
  bt::SceneObject* o = world.find("GameManager");
  return o ? o->get_component<GameManager>() : nullptr;
}

void GameManager::TrainEngine() {
  if (auto* e = active_engine()) {
    e->speedUpTheTrainInstance();
    e->TrainBreak();
  }
}

void GameManager::TrainStoping() {
  if (auto* e = active_engine()) e->StopTheTrainInstance();
}

void GameManager::TrainBreak() {
  if (auto* e = active_engine()) e->TrainBreak();
}

void GameManager::TrainFunc() {
  // The rig's transformation manager answers by name.
  if (currentRansformation) currentRansformation->send_message("Transformation");
}

// Both steps are needed. Centring the slider alone would leave the flags as they were, since
// update ignores the middle, and clearing the flags alone would be undone by the next update while
// the slider rests at an end.
void GameManager::TrainTurn() {
  if (turnSlider) turnSlider->set_value(0.5f);
  TrainTurning::shared(world()) = {};
}

// The rolling sound belongs to the engine component, so it is reached through the active engine,
// whereas the horn and brake sounds are references of the manager itself.
void GameManager::StopRollingSound() {
  if (auto* e = active_engine()) stop(e->_go_ChukakcukSound.get());
}

void GameManager::StopBrakeSound() { stop(Train_breakSound.get()); }

void GameManager::TrainSoundOff() {
  StopRollingSound();
  stop(Train_hornSound.get());
  stop(Train_breakSound.get());
}

// ---- Counters ----------------------------------------------------------------------------

void GameManager::refresh_cash() {
  if (uicontroller) set_text_of(uicontroller->cash_text_UI.get(), cash_text(cashEarned));
}

void GameManager::refresh_enemies() {
  if (uicontroller)
    set_text_of(uicontroller->people_text_UI.get(),
                std::to_string(enemiesDefeated) + " / " + std::to_string(levelEnemies));
}

// From 999 a gain of 50 is still accepted and gives 1049; the next gain is dropped whole, with no
// sound, redraw or store write.
void GameManager::AddCash(float amount) {
  if (cashEarned > kCashCap) return;  // tested before adding, so cash may end above the cap
  if (!audioManager.empty() && audioManager[0]) audioManager[0]->play();
  cashEarned += amount;
  refresh_cash();
  world().store().set_float(progress::kCashEarned, cashEarned);
  CheckObjectives();
}

// The balance is tested before the subtraction, so one payment may take it below zero: 30 less 40
// leaves -10, and a further payment is then ignored. A payment of 0 with cash in hand changes
// nothing but still redraws the text.
void GameManager::RemoveCash(float amount) {
  if (cashEarned <= 0) return;
  cashEarned -= amount;
  refresh_cash();
  world().store().set_float(progress::kCashEarned, cashEarned);
}

// As with cash, the cap is tested first: 99 picks plus 5 make 104, and then no more are taken
// until the count falls below 100.
void GameManager::AddLockPick(int amount) {
  if (lockpickCount >= kLockPickCap) return;
  lockpickCount += amount;
  if (uicontroller) set_text_of(uicontroller->lockPick_Count_UI.get(), std::to_string(lockpickCount));
}

void GameManager::RemoveLockPick(int amount) {
  if (lockpickCount < 1) return;
  lockpickCount -= amount;
  if (uicontroller) set_text_of(uicontroller->lockPick_Count_UI.get(), std::to_string(lockpickCount));
}

// The count goes up before the text and the objective read it, so the last kill shows as "3 / 3"
// and completes the level in the same call. Levels without the kill objective still count and
// display kills, but leave no trace record.
void GameManager::EnemyKilled() {
  ++enemiesDefeated;
  if (allKilledComplete)
    world().trace().record("objective", std::to_string(enemiesDefeated) + " / " + std::to_string(levelEnemies) +
                                            " enemies defeated");
  refresh_enemies();
  CheckObjectives();
}

void GameManager::CheckObjectives() {
  // The counts must be equal, so with three enemies the third kill starts the ending and a fourth
  // would not. start_routine returns at once and the result appears a second later.
  if (allKilledComplete && enemiesDefeated == levelEnemies) start_routine(&GameManager::LevelComplete, 1);
}

// The item is spent for a second: its sound, its collider off, its control hidden and emptied.
void GameManager::consume(vHealthItem& item) {
  play(&item.object());
  if (auto* c = item.get_component<bt::Collider>()) c->set_enabled(false);
  set_active(item.buyButton.get(), false);
  set_text(item.buyText.get(), "");
  // This delayed call is the item's way back into use, as nothing else here turns its collider and
  // control on again.
  item.invoke(&vHealthItem::ActivateItemUse, vHealthItem::kReopenDelay);
}

// A weapon bought by name: made available at full price, or refilled at half price when owned.
void GameManager::buy_weapon(vHealthItem& item, const char* name_part) {
  // The item is spent before the checks, so a name that does not match or a weapon that is not
  // found ends the purchase with the sound and the pause but no cash taken. The name match is
  // case-sensitive.
  consume(item);
  if (item.object().name().find(name_part) == std::string::npos) return;
  PlayerScript* ps = player ? player->get_component<PlayerScript>() : nullptr;
  // The result holds pointers, so writing through isAvailable and roundLeft changes the weapon's
  // own state and not a copy. It tests false when there is no weapon to sell.
  ShopWeapon w = shop_weapon(ps, item.family(), item.buyid);
  if (!w) return;
  const std::string at = " at " + item.object().name();
  // Melee weapons have no rounds and so no refill: every purchase costs the full price, owned or
  // not.
  if (item.Item_Type == vHealthItem::ItemType::MeleeWeapon) {
    *w.isAvailable = true;
    RemoveCash(item.item_cost);
    world().trace().record("shop", "bought " + w.weapon->name() + at + ", cash " + cash_text(cashEarned));
    return;
  }
  // Ownership is read before it is set, because both the price and the trace wording depend on the
  // old value. A weapon priced 200 costs 200 the first time and 100 after that.
  const bool refill = *w.isAvailable;
  if (refill) {
    RemoveCash(item.item_cost * vHealthItem::kRefillShare);
  } else {
    RemoveCash(item.item_cost);
    *w.isAvailable = true;
  }
  // New and refilled weapons alike end with full rounds. Either pointer may be null, and the trace
  // reports 0 when there is no round counter.
  if (w.roundLeft && w.maxRounds) *w.roundLeft = *w.maxRounds;
  world().trace().record("shop", std::string(refill ? "refilled " : "bought ") + w.weapon->name() + at + ", " +
                                     std::to_string(w.roundLeft ? *w.roundLeft : 0) + " rounds, cash " +
                                     cash_text(cashEarned));
}

void GameManager::UseItem() {
  vHealthItem* item = currentItem.get();
  if (!item) return;
  using Type = vHealthItem::ItemType;
  switch (item->Item_Type) {
    case Type::Drink_Item: {
      auto* c = player ? player->get_component<bt::vThirdPersonController>() : nullptr;
      // A player at full health is turned away before anything changes: no cash is taken, the item
      // stays open and the drink is not counted.
      if (!c || c->currentHealth >= c->maxHealth) return;
      ++HealthConsumed;
      c->currentHealth += item->value;
      if (item->hud)
        if (auto* hud = item->hud->get_component<bt::vHUDController>()) hud->GetHealth(c->currentHealth);
      RemoveCash(item->item_cost);
      consume(*item);
      world().trace().record("shop", "bought a drink at " + item->object().name() + ", health " +
                                         vHealthItem::price_text(c->currentHealth));
      // The count covers drinks from all items, and the test is for equality. With noOfBought at
      // 2, the second drink of the level fires the event if bought here, and a third does not.
      // ThisBought fires on every drink.
      if (HealthConsumed == item->noOfBought) item->NoOfBought.invoke();
      item->ThisBought.invoke();
      break;
    }
    case Type::LockPick:
      // The cast drops any fraction, so a value of 2.5 would add two picks.
      AddLockPick(static_cast<int>(item->value));
      RemoveCash(item->item_cost);
      consume(*item);
      world().trace().record("shop", "bought lock picks at " + item->object().name() + ", " +
                                         std::to_string(lockpickCount) + " held");
      break;
    case Type::MeleeWeapon:
      buy_weapon(*item, "melee");
      break;
    case Type::ThrowWeapon:
      buy_weapon(*item, "throwable");
      break;
    case Type::RangedWeapon:
      buy_weapon(*item, "ranged");
      break;
  }
}

// ---- Level end ---------------------------------------------------------------------------

bt::Routine GameManager::LevelComplete(int delay) {
  // The rest runs only after the delay, so the player and the UI controller are tested at that
  // moment and not when the routine was started.
  co_await bt::wait_seconds(delay);
  PauseGame(0);
  TrainSoundOff();  // the horn and brake sounds with the rolling one
  if (uicontroller) uicontroller->LevelComplete();
}

bt::Routine GameManager::LevelFailed(int delay) {
  co_await bt::wait_seconds(delay);
  world().time().time_scale = 0;
  TrainSoundOff();  // the horn and brake sounds with the rolling one
  if (player) PauseGame(0);
  else world().time().time_scale = 0;
  if (uicontroller) uicontroller->LevelFailed();
}

// Plain void methods for callers that cannot run a coroutine themselves. They hand it to
// start_routine with the caller's delay in seconds and return at once.
void GameManager::LevelComplete_Direct(int delay) { start_routine(&GameManager::LevelComplete, delay); }
void GameManager::LevelFailed_Direct(int delay) { start_routine(&GameManager::LevelFailed, delay); }

// The value goes unchanged to the character controller, which decides what it means. A missing
// player or controller makes the call do nothing.
void GameManager::PauseGame(int val) {
  if (!player) return;
  if (auto* c = player->get_component<bt::vThirdPersonController>()) c->PauseGame(val);
}

void GameManager::LockUnlockPlayerMovement(bool val) {
  if (!player) return;
  if (auto* c = player->get_component<bt::vThirdPersonController>()) c->lockMovement = val;
}

// Dialogue controls talk to the manager, which passes the call to whichever area is current, so
// they need no reference to a particular trigger.
void GameManager::ConversationComplete() {
  if (currentAreaOfBreak) currentAreaOfBreak->ConversationCompleted_OK();
}

void GameManager::ConversationUpdate() {
  if (currentAreaOfBreak) currentAreaOfBreak->UpdatePointText();
}

}  // namespace game
