// The shop's weapon offers: what the buy control says for a melee weapon, a throwable and a
// gun by cash and ownership, and a purchase reaching the player's inventory.
#include "game/player/shop_weapons.h"

#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/ui/button.h"
#include "game/player/shop_item.h"
#include "game/testing/combat_fixture.h"

namespace game {
namespace {

using Type = vHealthItem::ItemType;

class ShopWeaponsFixture : public testing::CombatFixture {
 public:
  void build_combat() override {
    auto& b = world.create_object("BuyButton", canvas);
    buy = &b.add_component<bt::Button>();
    buy->on_click.add_listener([this] { gm->UseItem(); });
    b.set_active(false);
    label = text("BuyText").get_component<bt::Text>();
  }
  // The player's inventory: a bat owned and a machete not; blades owned (2 of 4 left) and
  // grenades not; a pistol owned and full, a rifle not.
  void arm() {
    melee("Bat", true);
    melee("Machete", false);
    throwable("Blades", true, "NinjaBlade", 4).roundLeft = 2;
    throwable("Grenades", false, "Grenade", 2).roundLeft = 0;
    gun("Pistol", true, 12);
    gun("Rifle", false, 6).roundLeft = 0;
  }
  vHealthItem& item(const std::string& name, Type type, int buyid, float cost) {
    auto& o = world.create_object(name);
    o.transform().set_position({20, 0, 20});  // out of the player's reach: the tests walk it in
    o.add_component<bt::BoxCollider>().is_trigger = true;
    auto& i = o.add_component<vHealthItem>();
    i.Item_Type = type;
    i.buyid = buyid;
    i.item_cost = cost;
    i.buyButton = &buy->object();
    i.buyText = label;
    return i;
  }
  // The level started, the player armed and the shop standing, a frame later.
  vHealthItem& open_shop(const std::string& name, Type type, int buyid, float cost) {
    start();
    arm();
    vHealthItem& shop = item(name, type, buyid, cost);
    frame();
    return shop;
  }
  bt::Collider& player_collider() { return *player->get_component<bt::Collider>(); }

  bt::Button* buy = nullptr;
  bt::Text* label = nullptr;
};

TEST(ShopWeapons, TheOfferFollowsCashAndOwnership) {
  struct Case {
    const char* name;
    Type type;
    int buyid;
    float cost, cash;
    const char* label;
    bool interactable, offered;
  };
  const Case cases[] = {
      {"meleeMachete, not owned", Type::MeleeWeapon, 1, 150, 500, "Buy for 150$", true, true},
      {"meleeBat, owned", Type::MeleeWeapon, 0, 150, 500, "Weapon already have", false, false},
      {"meleeMachete, cash short", Type::MeleeWeapon, 1, 150, 100, "Need 150$ to buy", false, false},
      {"throwableGrenades, not owned", Type::ThrowWeapon, 1, 120, 500, "Buy for 120$", true, true},
      {"throwableBlades, owned and short of rounds", Type::ThrowWeapon, 0, 80, 500, "Refill for 40", true, true},
      // The refill costs half, but is offered only when the cash covers the full price.
      {"throwableBlades, cash for the refill only", Type::ThrowWeapon, 0, 80, 60, "Need 80$ to buy", false, false},
      {"rangedPistol, owned and full", Type::RangedWeapon, 0, 200, 500, "Rounds Full", false, true},
      {"rangedRifle, not owned", Type::RangedWeapon, 1, 250, 500, "Buy for 250$", true, true},
      {"rangedRifle, cash short", Type::RangedWeapon, 1, 250, 249.5f, "Need 250$ to buy", false, false},
      // A shop selling past the end of the player's guns sells a gun the player has not got.
      {"rangedNothing, past the guns", Type::RangedWeapon, 5, 250, 500, "Buy for 250$", true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ShopWeaponsFixture f;
    vHealthItem& shop = f.open_shop(k.name, k.type, k.buyid, k.cost);
    f.gm->cashEarned = k.cash;
    shop.on_trigger_enter(f.player_collider());
    EXPECT_TRUE(f.buy->object().active_self());
    EXPECT_EQ(f.label->text(), k.label);
    EXPECT_EQ(f.buy->interactable(), k.interactable);
    EXPECT_EQ(f.gm->currentItem.get() == &shop, k.offered);
    shop.on_trigger_exit(f.player_collider());
    EXPECT_FALSE(f.buy->object().active_self());
    EXPECT_FALSE(f.gm->currentItem);
  }
}

TEST(ShopWeapons, ABoughtWeaponJoinsItsFamilyFullAndTheNextPressTakesItInHand) {
  struct Case {
    const char* name;
    Type type;
    int buyid;
    float cost;
    void (PlayerScript::*next)();
    const char* in_hand;
  };
  const Case cases[] = {
      {"meleeMachete", Type::MeleeWeapon, 1, 150, &PlayerScript::NextMeleeWeapon, "Machete"},
      {"throwableGrenades", Type::ThrowWeapon, 1, 120, &PlayerScript::NextThrowableWeapon, "Grenades"},
      {"rangedRifle", Type::RangedWeapon, 1, 250, &PlayerScript::NextRangedWeapon, "Rifle"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ShopWeaponsFixture f;
    vHealthItem& shop = f.open_shop(k.name, k.type, k.buyid, k.cost);
    shop.on_trigger_enter(f.player_collider());
    ASSERT_TRUE(f.buy->press());
    EXPECT_EQ(f.gm->cashEarned, GameManager::kStartCash - k.cost);
    ShopWeapon bought = shop_weapon(f.player, shop.family(), k.buyid);
    ASSERT_TRUE(bought);
    EXPECT_TRUE(bought.owned());
    if (bought.roundLeft) {
      EXPECT_EQ(*bought.roundLeft, *bought.maxRounds);
    }
    EXPECT_FALSE(f.buy->object().active_self());
    // The owned member before it comes first, the bought one next.
    (f.player->*k.next)();
    (f.player->*k.next)();
    bt::Component* held = k.type == Type::MeleeWeapon ? static_cast<bt::Component*>(f.player->currentMeleeWeapon.get())
                          : k.type == Type::ThrowWeapon ? f.player->currentThrowWeapon.get()
                                                        : f.player->currentRangedWeapon.get();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->name(), k.in_hand);
  }
}

TEST(ShopWeapons, ARefillCostsHalfAndTopsTheRoundsUp) {
  ShopWeaponsFixture f;
  vHealthItem& shop = f.open_shop("throwableBlades", Type::ThrowWeapon, 0, 80);
  shop.on_trigger_enter(f.player_collider());
  f.gm->UseItem();
  EXPECT_EQ(f.gm->cashEarned, GameManager::kStartCash - 40);
  EXPECT_EQ(f.player->ThrowWeaponPrefabs[0]->roundLeft, 4);
  // A second second later the item is open again, and now full.
  f.seconds(1.1);
  shop.on_trigger_exit(f.player_collider());
  shop.on_trigger_enter(f.player_collider());
  EXPECT_EQ(f.label->text(), "Rounds Full");
}

TEST(ShopWeapons, WithTooLittleCashNothingReachesTheInventory) {
  ShopWeaponsFixture f;
  vHealthItem& shop = f.open_shop("rangedRifle", Type::RangedWeapon, 1, 250);
  f.gm->cashEarned = 100;
  shop.on_trigger_enter(f.player_collider());
  EXPECT_FALSE(f.buy->press());  // not interactable: the tap is refused
  f.gm->UseItem();               // and the game manager has no current item to sell
  EXPECT_EQ(f.gm->cashEarned, 100);
  EXPECT_FALSE(f.player->RangedWeaponMeshes[1]->isAvailable);
}

TEST(ShopWeapons, AnItemWhoseNameDoesNotSayItsFamilySellsNothing) {
  ShopWeaponsFixture f;
  vHealthItem& shop = f.open_shop("RifleStall", Type::RangedWeapon, 1, 250);
  shop.on_trigger_enter(f.player_collider());
  f.gm->UseItem();
  EXPECT_EQ(f.gm->cashEarned, GameManager::kStartCash);
  EXPECT_FALSE(f.player->RangedWeaponMeshes[1]->isAvailable);
  EXPECT_FALSE(shop.get_component<bt::Collider>()->enabled());  // spent all the same, for a second
}

TEST(ShopWeapons, NoPlayerOrAnIndexOutsideTheFamilyIsNoWeapon) {
  ShopWeaponsFixture f;
  f.start();
  f.arm();
  EXPECT_FALSE(shop_weapon(nullptr, ShopFamily::Ranged, 0));
  for (int index : {-1, 2, 99}) {
    EXPECT_FALSE(shop_weapon(f.player, ShopFamily::Melee, index)) << index;
    EXPECT_FALSE(shop_weapon(f.player, ShopFamily::Throwable, index)) << index;
    EXPECT_FALSE(shop_weapon(f.player, ShopFamily::Ranged, index)) << index;
  }
  ShopWeapon bat = shop_weapon(f.player, ShopFamily::Melee, 0);
  EXPECT_TRUE(bat.owned());
  EXPECT_FALSE(bat.full());  // a melee weapon has no rounds to fill
}

}  // namespace
}  // namespace game
