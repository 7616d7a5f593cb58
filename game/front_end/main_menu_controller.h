#pragma once
// The menu scene's controller: three screens (main menu, train selection, level selection) and
// the timed moves between them, the train display and purchase, level loading behind the
// loading bar, the rewarded unlock, settings, rating and the web links.
//
// Levels leave through its class-wide start flags, which the menu reads when scene 0 opens;
// they live in the World (shared()), so they survive scene loads.
//
// The operations are spread over four files by screen: main_menu_controller.cpp (start, moves,
// loading bar), train_selection.cpp, level_selection.cpp, settings_and_rating.cpp.

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {
class AudioSource;
class Button;
class Image;
class Text;
}  // namespace bt

namespace game {

class MainMenuController : public bt::Component {
  BT_COMPONENT(MainMenuController, bt::Component)
 public:
  // Class-wide values: one copy per run, kept across scene loads.
  struct Shared {
    bool selectionshow = false;       // open on the train selection
    bool showmainmenudirect = false;  // open straight on the main menu
    bool ShowRateUs = true;           // cleared by Rate(); not read
    int currentLevel = 0;             // the level last chosen; not read
  };
  static Shared& shared(bt::World& world);

  static constexpr float kTrainSelectionFill = 0.35f;  // bar fill per second on the way to the train selection
  static constexpr float kLevelLoadingFill = 0.25f;    // and while a level loads

  int LevelsUnlocked = 0;
  bt::Ref<bt::Text> mainPanelCoinTxt;
  bt::AudioClip Button_Sound;
  bt::Ref<bt::AudioSource> horn;
  bt::Ref<bt::AudioSource> speedlow;
  bt::Ref<bt::SceneObject> waypointEnd;
  std::vector<bt::Ref<bt::SceneObject>> MMItems;
  bt::Ref<bt::SceneObject> MMPanel;
  std::vector<bt::Ref<bt::SceneObject>> LSItems;
  bt::Ref<bt::SceneObject> LSPanel;
  bt::Ref<bt::SceneObject> FadePanel;
  std::vector<bt::Ref<bt::Button>> allLevels;
  bt::Ref<bt::SceneObject> loading;
  bt::Ref<bt::SceneObject> QZ_Splash;
  bt::Ref<bt::SceneObject> trainSelection;
  std::vector<bt::Ref<bt::SceneObject>> trainObj;
  std::vector<bt::Ref<bt::SceneObject>> buybuttons;
  int Train_No = 1;
  bool trainISselected = false;
  bt::Ref<bt::Button> go_Start;
  bt::Ref<bt::SceneObject> NotEnoughCoins;
  int EarnedCoins = 0;
  bt::Ref<bt::Text> earnedCoinsText;
  bt::Ref<bt::SceneObject> LeftObj;
  bt::Ref<bt::SceneObject> RightObj;
  bt::Ref<bt::SceneObject> allTrainObj;
  bt::Ref<bt::SceneObject> Camera_train;
  bt::Ref<bt::SceneObject> congratulationPnl;
  bt::Ref<bt::SceneObject> SettingsPanel;
  bt::Ref<bt::Button> lowQ;
  bt::Ref<bt::Button> highQ;
  int graphicsQuality = 1;
  bt::Ref<bt::SceneObject> _inter_mm;
  bt::Ref<bt::SceneObject> _inter_loading;
  bt::Ref<bt::SceneObject> loadingBARmain;
  bt::Ref<bt::Image> loadingbar;
  bool isBar = false;
  float load_fill = 0;
  float fill_Value = 0;
  bt::Ref<bt::SceneObject> enjoyingPanel;
  std::vector<bt::Ref<bt::SceneObject>> star_Img;
  bt::Ref<bt::SceneObject> thankuPanel;
  bt::Ref<bt::SceneObject> feedpanel;
  int enjoyPanelno = 0;

  // Screen moves.
  void PlayButton();
  void PlayButtonTrainSelec();
  void BackToMM();
  void LSBackToTS();
  void Direct_MM();
  void MainCall();
  bt::Routine MMToTS();
  bt::Routine MMToLS();
  bt::Routine LSToMM();
  bt::Routine LSToTS();
  bt::Routine direct_mm();

  // Train selection and purchase.
  void DisplaySelectedTrain();
  void Next();
  void Left();
  void BuyTrain(int val);
  void UpdateCoins();

  // Level selection and loading.
  void LoadLevel(int levelno);
  bt::Routine LoadingLevel(int levelno);
  void RewardComplete();

  // Settings, rating and exit.
  void Settings();
  void HighQ();
  void LowQ();
  void Rate();
  void Star_Rate_Work(int value);
  bt::Routine waitthannku();
  bt::Routine waitfeedpanel();
  void RatingSTar();
  void notNowRating();
  void More();
  void PrivacyPolicy();
  void exit();

  void on_enable() override;
  void start() override;
  void fixed_update() override;

 private:
  bt::Routine CallConsoliAd(int index);
  void play_button_sound();
  void toggle(bt::SceneObject* panel);
  void set_bar_fill(float amount);
  void show_loading_overlay();  // with its hints, while it stays up
  void start_bar(float fill_rate);
  void show_coins();
  void enable_unlocked_levels();
  bool rating_prompt_due() const;
  bt::SceneObject* train(int number) const;  // trainObj[number - 1], or null
  int bar_quarters_shown_ = 0;  // the timeline shows the bar's fill in quarters
};

}  // namespace game
