#pragma once
// The character's HUD: the health filler, the damage flash and the centre text that death
// fades in ("You are Dead!", shown 2 s, then fading out over 0.5 s).
//
// Fill amounts assume the package's default maximum health of 100.

#include <string>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace bt {

class Image;
class Text;

class vHUDController : public Component {
  BT_COMPONENT(vHUDController, Component)
 public:
  Ref<Image> healthFiller;  // fill amount = health / 100
  Ref<Image> damageImage;   // enabled for flashTime after each hit
  Ref<Text> fadeText;       // its object is shown while a message is up
  float flashTime = 0.25f;
  std::string deathText = "You are Dead!";
  float textShowTime = 2;
  float textFadeTime = 0.5f;
  bool damaged = false;

  // After a hit: filler at `fill`, flash on.
  void ShowDamage(float fill);
  void GetHealth(float value);  // filler at value / 100
  void ShowDeath();
  void ShowText(const std::string& text);

  void update() override;

 private:
  Routine FadeText();
  float flash_left_ = 0;
};

}  // namespace bt
