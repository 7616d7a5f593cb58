#pragma once
// A shop item the player walks up to (vHealthItem): a drink, lock picks, a melee weapon, a
// throwable or a gun. Standing at it shows the buy control with an offer built from the cash,
// the health and what the player owns; GameManager::UseItem carries out the purchase.

#include <string>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace bt {
class Text;
}

namespace game {

class GameManager;
enum class ShopFamily;

class vHealthItem : public bt::Component {
  BT_COMPONENT(vHealthItem, bt::Component)
 public:
  enum class ItemType { Drink_Item = 0, LockPick = 1, MeleeWeapon = 2, ThrowWeapon = 3, RangedWeapon = 4 };
  static constexpr float kRefillShare = 0.5f;
  static constexpr float kReopenDelay = 1;  // after a purchase, before the item can be bought again

  float value = 0;
  ItemType Item_Type = ItemType::Drink_Item;
  float item_cost = 0;
  bt::Ref<bt::SceneObject> hud;
  bt::Ref<bt::SceneObject> buyButton;
  bt::Ref<bt::Text> buyText;
  int buyid = 0;
  bt::Ref<GameManager> gm;
  bt::EventList ThisBought;
  bt::EventList NoOfBought;
  int noOfBought = 0;

  void ActivateItemUse();

  void start() override;
  void on_trigger_enter(bt::Collider& other) override;
  void on_trigger_exit(bt::Collider& other) override;

  // A price as the offer labels print it: the float's shortest decimal text (50, 12.5).
  static std::string price_text(float price);
  // The player's weapon family a weapon item sells from.
  ShopFamily family() const;

 private:
  void offer();
  void priced_offer(const std::string& prefix);
  void weapon_offer(bool available, bool full);
  void show(const std::string& label, bool interactable);
};

}  // namespace game
