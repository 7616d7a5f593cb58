#pragma once
// The player's weapons as the shop sees them: whether one weapon of a family is owned, and its
// ammunition.

namespace bt {
class SceneObject;
}

namespace game {

class PlayerScript;

struct ShopWeapon {
  bool* isAvailable = nullptr;  // null when the player has no weapon at that index
  int* roundLeft = nullptr;     // null for a melee weapon
  int* maxRounds = nullptr;
  bt::SceneObject* weapon = nullptr;  // the weapon's object, for the timeline

  explicit operator bool() const { return isAvailable != nullptr; }
  bool owned() const { return isAvailable && *isAvailable; }
  bool full() const { return roundLeft && maxRounds && *roundLeft == *maxRounds; }
};

enum class ShopFamily { Melee, Throwable, Ranged };

// Element `index` of the player's melee weapons, throwables or guns.
ShopWeapon shop_weapon(PlayerScript* player, ShopFamily family, int index);

}  // namespace game
