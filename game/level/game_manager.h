#pragma once
// The level's hub: activates the selected train with its rig and engine, keeps the level's
// counters, relays the train controls and the turn slider, and ends the level.

#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {
class AudioSource;
class Slider;
}  // namespace bt

namespace game {

class TrainEngine;
class TriggerActionScript_Old;
class UIController;
class vHealthItem;

class GameManager : public bt::Component {
  BT_COMPONENT(GameManager, bt::Component)
 public:
  static constexpr float kStartCash = 500;
  static constexpr float kCashCap = 999;
  static constexpr int kLockPickCap = 100;

  bt::Ref<bt::SceneObject> minimapCam;
  bt::Ref<bt::SceneObject> player;
  bt::Ref<bt::SceneObject> player_Cam;
  bt::Ref<bt::SceneObject> car_Cam;
  bt::Ref<bt::SceneObject> currentCar;
  std::vector<bt::Ref<bt::SceneObject>> carControllers;
  bt::Ref<bt::SceneObject> Train_hornSound;
  bt::Ref<bt::SceneObject> Train_breakSound;
  bt::Ref<TriggerActionScript_Old> currentAreaOfBreak;
  bt::Ref<UIController> uicontroller;
  bt::Ref<bt::Slider> turnSlider;
  std::vector<bt::Ref<bt::AudioSource>> audioManager;
  bt::Ref<vHealthItem> currentItem;
  int enemiesDefeated = 0;
  int levelEnemies = 0;
  float cashRequired = 0;
  float cashEarned = 0;
  int HealthConsumed = 0;
  int healthRequired = 0;
  int lockpickCount = 0;
  int lockPickRequired = 0;
  int selectedTrain = 0;
  bt::Ref<bt::SceneObject> currentTrain;
  std::vector<bt::Ref<bt::SceneObject>> PlayerTrains;
  std::vector<bt::Ref<bt::SceneObject>> transformation;
  std::vector<bt::Ref<bt::SceneObject>> TrainEngin;
  bt::Ref<bt::SceneObject> currentRansformation;
  bt::Ref<bt::SceneObject> CurrentTrainEngine;
  bool allKilledComplete = false;
  bt::Ref<bt::SceneObject> directional_Light;
  int graphicsQuality = 0;
  bool allowPublic_Firing = true;

  // Train controls.
  void TrainEngine();
  void TrainStoping();
  void TrainBreak();
  void TrainFunc();
  void TrainTurn();
  void TrainSoundOff();
  // Counters.
  void AddCash(float amount);
  void RemoveCash(float amount);
  void AddLockPick(int amount);
  void RemoveLockPick(int amount);
  void EnemyKilled();
  void CheckObjectives();
  void UseItem();
  // Level end.
  bt::Routine LevelComplete(int delay);
  bt::Routine LevelFailed(int delay);
  void LevelComplete_Direct(int delay);
  void LevelFailed_Direct(int delay);
  // Player and dialogue.
  void PauseGame(int val);
  void LockUnlockPlayerMovement(bool val);
  void ConversationComplete();
  void ConversationUpdate();

  void start() override;
  void update() override;

  // Shared by the train's parts: the rolling sound of the active engine, and the brake sound.
  void StopRollingSound();
  void StopBrakeSound();
  // The engine of the active train, when one is active.
  game::TrainEngine* active_engine() const;
  // The level's game manager, on the scene object named "GameManager".
  static GameManager* find(bt::World& world);
  // What the follow camera follows of a train: its first car with a rigid body.
  static bt::SceneObject* leading_car(bt::SceneObject* train);

  // The cash text: the float in general form followed by "$" (500$, 512.5$).
  static std::string cash_text(float cash);

 private:
  void refresh_cash();
  void consume(vHealthItem& item);
  void buy_weapon(vHealthItem& item, const char* name_part);
  void refresh_enemies();
};

}  // namespace game
