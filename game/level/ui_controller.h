#pragma once
// The level's screen: the intro, pause, the level-complete and level-failed panels with their
// progress writes, ads and analytics, and the buttons that leave the level.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/ui/image.h"
#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {
class Image;
class Text;
}  // namespace bt

namespace game {

class GameManager;

class UIController : public bt::Component {
  BT_COMPONENT(UIController, bt::Component)
 public:
  // One per World, kept across scene loads.
  struct Shared {
    bool isSteering = true;
  };
  static Shared& shared(bt::World& world);

  bt::Ref<GameManager> gm;
  bt::Ref<bt::SceneObject> controls;
  bt::Ref<bt::SceneObject> InGameUI;
  bt::Ref<bt::SceneObject> vehicleControls;
  bt::Ref<bt::SceneObject> steerUI_Car;
  bt::Ref<bt::SceneObject> buttonUI_Car;
  bt::Ref<bt::SceneObject> LevelCompletePanel;
  bt::Ref<bt::SceneObject> LevelFailedPanel;
  bt::Ref<bt::SceneObject> PausePanel;
  bt::Ref<bt::SceneObject> FadePanel;
  bt::Ref<bt::SceneObject> loading;
  bt::Ref<bt::SceneObject> levelTitle;
  bt::Ref<bt::SceneObject> Tutorial_Intro_Panel;
  bt::Ref<bt::SceneObject> blockedAreaText;
  bt::Ref<bt::SceneObject> cash_text_UI;
  bt::Ref<bt::SceneObject> people_text_UI;
  bt::Ref<bt::SceneObject> lockPick_Count_UI;
  bt::Ref<bt::Text> throw_Count_UI;
  bt::Ref<bt::Text> gunAmmo_Count_UI;
  bt::Ref<bt::SceneObject> EnterCarDoor_UI;
  bt::Ref<bt::SceneObject> ExitCarDoor_UI;
  bt::Ref<bt::SceneObject> LockPick_UI;
  bt::Ref<bt::SceneObject> InventoryPanel;
  std::vector<bt::Ref<bt::Image>> Detail_Section;
  bt::Sprite noWeaponImage;
  bt::AudioClip buttonPress;

  bt::Routine StartingShashka();
  void PauseGame();
  void ResumeGame();
  void LevelComplete();
  void LevelFailed();
  void LoadNextLevel();
  bt::Routine Loading();
  bt::Routine GameFinishLoading();
  void Restart();
  void GoToMainMenu();
  void ChangeDriveInput();
  void CloseAllDetailPanels();

  void start() override;

 private:
  bt::Routine CallConsoliAd(int index);
  void play_click();
  void set_car_camera_listener(bool enabled);
  void fade_in_real_time();  // the fade panel's toggle that leaving a level starts with
};

}  // namespace game
