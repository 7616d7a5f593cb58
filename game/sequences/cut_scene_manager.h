#pragma once
// Plays a level's opening cut-scenes one after the other, with their caption panels and
// overlays, and hands control to the player when they are over; also runs the short closing
// sequence after the train's doors have closed at the first stop.

#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class GameManager;
class UIController;

class CutSceneManager_New : public bt::Component {
  BT_COMPONENT(CutSceneManager_New, bt::Component)
 public:
  bool hasCutscene = false;
  bt::Ref<bt::SceneObject> waterZone;
  std::vector<bt::Ref<bt::SceneObject>> pedestrian;
  std::vector<bt::Ref<bt::SceneObject>> Intro_CutScenes;
  std::vector<bt::Ref<bt::SceneObject>> cutscenes_Texts_Black;  // caption overlays; may be empty
  std::vector<bt::Ref<bt::SceneObject>> cutscenes_Texts_Cam;    // caption panels; may be empty
  int cutscn_No = 0;        // seconds a cut-scene plays before its caption panel closes
  int cutscn_No_delay = 0;  // seconds of each of the two caption-overlay steps
  int currentCutScene = 0;
  int currentText = 0;
  int currentTextCam = 0;
  // While set, a cut-scene fades around its end and the last one hands over to the player.
  bool cutsceneFalse = true;
  bt::Ref<UIController> uicontroller;

  void StartCutScenes(int cutSceneNo);
  bt::Routine PlayCutScene(int cutSceneNo);
  void mycutsceneEnded(bool value);
  void train_Door_closed();
  bt::Routine waitfordoorClosed();

  void start() override;

 private:
  GameManager* game_manager() const;
  bt::SceneObject* fade_panel() const;
  bt::SceneObject* intro_panel() const;
  void toggle_caption_panel();
  void show_caption_overlay(bool shown);
  void record(const std::string& text);
};

}  // namespace game
