// Shop items: the offer built on entry and the purchase the game manager carries out.
#include "game/player/shop_item.h"

#include <gtest/gtest.h>

#include "engine/character/character_hud.h"
#include "engine/character/third_person_controller.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/testing/level_fixture.h"

namespace game {
namespace {

// A level with a player, a single buy button with its label, and a health bar. The tests call the
// trigger methods themselves with player_collider instead of walking the player into the shop.
class ShopFixture : public testing::LevelFixture {
 public:
  void build_level() override {
    auto& p = world.create_object("Player");
    p.set_tag("Player");
    character = &p.add_component<bt::vThirdPersonController>();
    player_collider = &p.add_component<bt::BoxCollider>();
    gm->player = &p;
    auto& button_obj = world.create_object("BuyButton", canvas);
    button = &button_obj.add_component<bt::Button>();
    // Hidden from the start, so a visible button can only be the work of an offer.
    button_obj.set_active(false);
    label = text("BuyText").get_component<bt::Text>();
    auto& hud_obj = world.create_object("HUD", canvas);
    hud = &hud_obj.add_component<bt::vHUDController>();
    filler = &world.create_object("Filler", &hud_obj).add_component<bt::Image>();
    hud->healthFiller = filler;
  }
  // gm is not set here: the item's own start() looks it up, which is why the tests run a frame
  // between creating an item and entering it.
  vHealthItem& item(const std::string& name, vHealthItem::ItemType type, float cost, float value = 0) {
    auto& o = world.create_object(name);
    o.add_component<bt::BoxCollider>().is_trigger = true;
    auto& i = o.add_component<vHealthItem>();
    i.Item_Type = type;
    i.item_cost = cost;
    i.value = value;
    i.buyButton = &button->object();
    i.buyText = label;
    i.hud = &hud->object();
    return i;
  }
  void begin() {
    start();
    // Set after start(), so the tests run at normal speed whatever scale start() leaves behind.
    world.time().time_scale = 1;
  }
  bt::vThirdPersonController* character = nullptr;
  bt::Collider* player_collider = nullptr;
  bt::Button* button = nullptr;
  bt::Text* label = nullptr;
  bt::vHUDController* hud = nullptr;
  bt::Image* filler = nullptr;
};

TEST(ShopItem, PricesPrintAsTheirShortestDecimals) {
  EXPECT_EQ(vHealthItem::price_text(50), "50");
  EXPECT_EQ(vHealthItem::price_text(12.5f), "12.5");
  // 0.1f is not exactly 0.1. Printed by way of a double it would show the difference,
  // 0.10000000149011612, so this case proves that the float's own shortest text is used.
  EXPECT_EQ(vHealthItem::price_text(0.1f), "0.1");
}

TEST(ShopItem, TheDrinkOfferFollowsHealthAndCash) {
  struct Case {
    const char* name;
    float health, cash;
    const char* label;
    bool interactable, offered;
  };
  const Case cases[] = {
      {"full health", 100, 500, "Health is full !", false, false},
      {"hurt, cash enough", 60, 500, "Buy Drink for 12.5$", true, true},
      {"hurt, cash short", 60, 10, "Need 12.5$ to buy", false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A fresh level for each case, so no current item, label or cash carries over from the one
    // before.
    ShopFixture f;
    f.begin();
    vHealthItem& drink = f.item("Drink", vHealthItem::ItemType::Drink_Item, 12.5f, 30);
    f.frame();
    f.character->currentHealth = k.health;
    f.gm->cashEarned = k.cash;
    drink.on_trigger_enter(*f.player_collider);
    EXPECT_TRUE(f.button->object().active_self());
    EXPECT_EQ(f.label->text(), k.label);
    EXPECT_EQ(f.button->interactable(), k.interactable);
    // The item must be the current one exactly when it is on offer; a refused offer that still set
    // it could be bought through UseItem.
    EXPECT_EQ(f.gm->currentItem.get() == &drink, k.offered);
    drink.on_trigger_exit(*f.player_collider);
    EXPECT_FALSE(f.button->object().active_self());
    EXPECT_EQ(f.label->text(), "");
    EXPECT_FALSE(f.gm->currentItem);
  }
}

TEST(ShopItem, ADrinkBoughtHealsChargesAndReopensASecondLater) {
  ShopFixture f;
  f.begin();
  vHealthItem& drink = f.item("Drink", vHealthItem::ItemType::Drink_Item, 40, 30);
  // With the count at 1, this single purchase is expected to raise NoOfBought as well as
  // ThisBought.
  drink.noOfBought = 1;
  int this_bought = 0, counted = 0;
  drink.ThisBought.add_listener([&] { ++this_bought; });
  drink.NoOfBought.add_listener([&] { ++counted; });
  f.frame();
  f.character->currentHealth = 50;
  drink.on_trigger_enter(*f.player_collider);
  f.gm->UseItem();
  // 50 health and the drink's value of 30 make 80. The bar shows 80 of 100, and the cash drops
  // from 500 by the cost of 40.
  EXPECT_EQ(f.character->currentHealth, 80);
  EXPECT_FLOAT_EQ(f.filler->fill_amount(), 0.8f);
  EXPECT_EQ(f.gm->cashEarned, 460);
  EXPECT_EQ(f.gm->HealthConsumed, 1);
  EXPECT_EQ(this_bought, 1);
  EXPECT_EQ(counted, 1);
  EXPECT_FALSE(drink.get_component<bt::Collider>()->enabled());
  EXPECT_FALSE(f.button->object().active_self());
  // Just past kReopenDelay, which is one second, so the collider must be back on.
  f.seconds(1.1);
  EXPECT_TRUE(drink.get_component<bt::Collider>()->enabled());
  // At full health the same purchase takes nothing.
  f.character->currentHealth = 100;
  f.gm->UseItem();
  EXPECT_EQ(f.gm->cashEarned, 460);
  EXPECT_EQ(this_bought, 1);
}

TEST(ShopItem, LockPicksAreTruncatedAndTheCashMayGoBelowZero) {
  ShopFixture f;
  f.begin();
  // The value 3.9 is cut to 3 picks, where rounding would give 4.
  vHealthItem& picks = f.item("Picks", vHealthItem::ItemType::LockPick, 40, 3.9f);
  f.frame();
  picks.on_trigger_enter(*f.player_collider);
  EXPECT_EQ(f.label->text(), "Buy LockPick for 40$");
  f.gm->cashEarned = 30;  // the offer stands; the purchase does not look at the cash again
  f.gm->UseItem();
  EXPECT_EQ(f.gm->lockpickCount, 3);
  // 30 - 40: the purchase takes the whole cost even when the cash no longer covers it.
  EXPECT_EQ(f.gm->cashEarned, -10);
  // RemoveCash, unlike the purchase, takes nothing when the cash is already below zero.
  f.gm->RemoveCash(5);
  EXPECT_EQ(f.gm->cashEarned, -10);
}

TEST(ShopItem, NothingIsBoughtOutsideAShop) {
  ShopFixture f;
  f.begin();
  // No item has been entered, so there is no current item and the call must leave the cash alone.
  f.gm->UseItem();
  EXPECT_EQ(f.gm->cashEarned, GameManager::kStartCash);
}

}  // namespace
}  // namespace game
