/*
 * Builds the offer a shop item shows when the player steps into its trigger. on_trigger_enter
 * shows the button and calls offer(), which chooses the checks for the item type and sets the
 * label and the button through show(). priced_offer() and weapon_offer() leave this item in
 * gm->currentItem once the cash covers item_cost; that reference is the link to the purchase, and
 * on_trigger_exit clears it. start() has to find the GameManager first, because without one the
 * cash counts as 0.
 */
#include "game/player/shop_item.h"

#include <charconv>

#include "engine/character/third_person_controller.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/common/null_safe.h"
#include "game/level/game_manager.h"
#include "game/player/player_script.h"
#include "game/player/shop_weapons.h"

BT_ENUM_NAMES(game::vHealthItem::ItemType, {"Drink_Item", 0}, {"LockPick", 1}, {"MeleeWeapon", 2}, {"ThrowWeapon", 3},
              {"RangedWeapon", 4})

namespace game {

BT_REGISTER_COMPONENT(vHealthItem)
void vHealthItem::reflect(bt::ClassBuilder<vHealthItem>& c) {
  c.field("value", &vHealthItem::value)
      .field("Item_Type", &vHealthItem::Item_Type)
      .field("item_cost", &vHealthItem::item_cost)
      .field("hud", &vHealthItem::hud)
      .field("buyButton", &vHealthItem::buyButton)
      .field("buyText", &vHealthItem::buyText)
      .field("buyid", &vHealthItem::buyid)
      .field("gm", &vHealthItem::gm)
      .field("ThisBought", &vHealthItem::ThisBought)
      .field("NoOfBought", &vHealthItem::NoOfBought)
      .field("noOfBought", &vHealthItem::noOfBought)
      .method("ActivateItemUse", &vHealthItem::ActivateItemUse);
}

std::string vHealthItem::price_text(float price) {
  char buf[32];
  // to_chars writes no terminating null, so the string is built from the range it filled. It also
  // ignores the locale, which keeps the decimal point a point.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, price);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

void vHealthItem::start() {
  // If no such object exists, gm keeps the value it already had.
  if (bt::SceneObject* o = world().find("GameManager")) gm = o->get_component<GameManager>();
}

// Opens the item again by enabling its collider, which a purchase has disabled.
void vHealthItem::ActivateItemUse() {
  if (auto* c = get_component<bt::Collider>()) c->set_enabled(true);
}

void vHealthItem::show(const std::string& label, bool interactable) {
  set_text(buyText.get(), label);
  if (buyButton) set_interactable(buyButton->get_component<bt::Button>(), interactable);
}

void vHealthItem::priced_offer(const std::string& prefix) {
  float cash = gm ? gm->cashEarned : 0;
  // Cash equal to the cost is enough. The early return leaves gm->currentItem unset, so an offer
  // the player cannot pay for is not up for sale.
  if (cash < item_cost) {
    show("Need " + price_text(item_cost) + "$ to buy", false);
    return;
  }
  show(prefix + price_text(item_cost) + "$", true);
  if (gm) gm->currentItem = this;
}

void vHealthItem::weapon_offer(bool available, bool full) {
  float cash = gm ? gm->cashEarned : 0;
  // The full price is tested before ownership, so a refill too needs cash for all of item_cost,
  // though its label names only the kRefillShare part.
  if (cash < item_cost) {
    show("Need " + price_text(item_cost) + "$ to buy", false);
    return;
  }
  if (!available) show("Buy for " + price_text(item_cost) + "$", true);
  else if (full) show("Rounds Full", false);
  else show("Refill for " + price_text(item_cost * kRefillShare), true);
  if (gm) gm->currentItem = this;
}

void vHealthItem::offer() {
  bt::SceneObject* player = gm ? gm->player.get() : nullptr;
  PlayerScript* ps = player ? player->get_component<PlayerScript>() : nullptr;
  switch (Item_Type) {
    case ItemType::Drink_Item: {
      auto* c = player ? player->get_component<bt::vThirdPersonController>() : nullptr;
      if (c && c->currentHealth == c->maxHealth) show("Health is full !", false);
      else priced_offer("Buy Drink for ");
      break;
    }
    case ItemType::LockPick:
      priced_offer("Buy LockPick for ");
      break;
    case ItemType::MeleeWeapon:
      // With no player script or an index outside the family, shop_weapon returns an empty result;
      // owned() is then false and the item is offered as a new weapon.
      if (shop_weapon(ps, ShopFamily::Melee, buyid).owned()) show("Weapon already have", false);
      else priced_offer("Buy for ");
      break;
    case ItemType::ThrowWeapon:
    case ItemType::RangedWeapon: {
      ShopWeapon w = shop_weapon(ps, family(), buyid);
      weapon_offer(w.owned(), w.full());
      break;
    }
  }
}

// The default covers melee weapons and also drinks and lock picks, which have no family, so the
// answer means something only for weapon items.
ShopFamily vHealthItem::family() const {
  switch (Item_Type) {
    case ItemType::ThrowWeapon: return ShopFamily::Throwable;
    case ItemType::RangedWeapon: return ShopFamily::Ranged;
    default: return ShopFamily::Melee;
  }
}

void vHealthItem::on_trigger_enter(bt::Collider& other) {
  if (!other.object().compare_tag("Player")) return;
  set_active(buyButton.get(), true);
  offer();
  world().trace().record("shop", "at " + object().name() + ": " + (buyText ? buyText->text() : std::string()));
}

void vHealthItem::on_trigger_exit(bt::Collider& other) {
  if (!other.object().compare_tag("Player")) return;
  set_active(buyButton.get(), false);
  set_text(buyText.get(), "");
  // Leaving ends the sale: with no current item, GameManager::UseItem has nothing to sell.
  if (gm) gm->currentItem.reset();
}

}  // namespace game
