#include "game/player/shop_weapons.h"

namespace game {

// The player's weapon classes join this build with the weapon inventory; until then the player
// holds no weapon the shop could sell or refill.
ShopWeapon shop_weapon(PlayerScript*, ShopFamily, int) { return {}; }

}  // namespace game
