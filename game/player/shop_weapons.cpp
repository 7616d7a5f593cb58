/*
 * Looks up one of the player's weapons by family and index and hands back pointers to its
 * ownership flag, rounds and object. Callers therefore read and change the live weapon, not a
 * copy, and the result must not outlive it.
 */
#include "game/player/shop_weapons.h"

#include <vector>

#include "game/player/player_attack_check.h"
#include "game/player/player_script.h"
#include "game/player/weapons/player_weapon_script.h"

namespace game {

namespace {

template <class W>
W* element(const std::vector<bt::Ref<W>>& family, int index) {
  // The check comes before the cast because a negative index would turn into a huge unsigned one.
  if (index < 0 || index >= static_cast<int>(family.size())) return nullptr;
  return family[static_cast<std::size_t>(index)].get();
}

ShopWeapon with_rounds(PlayerWeaponScript* w) {
  if (!w) return {};
  return {&w->isAvailable, &w->roundLeft, &w->maxRounds, &w->object()};
}

}  // namespace

ShopWeapon shop_weapon(PlayerScript* player, ShopFamily family, int index) {
  if (!player) return {};
  switch (family) {
    case ShopFamily::Melee:
      // A melee weapon has no rounds, so both pointers stay null and full() is false for it.
      if (PlayerAttackCheck* w = element(player->MeleeWeaponMeshes, index)) return {&w->isAvailable, nullptr, nullptr, &w->object()};
      return {};
    case ShopFamily::Throwable: return with_rounds(element(player->ThrowWeaponPrefabs, index));
    case ShopFamily::Ranged: return with_rounds(element(player->RangedWeaponMeshes, index));
  }
  return {};
}

}  // namespace game
