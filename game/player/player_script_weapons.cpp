// PlayerScript's weapon inventory: switching within each family and the gun mode.
//
// Each family cycles through its owned members: a press looks on from the current index for
// the next owned one and, past the end, ends empty-handed, so presses go none, first owned,
// next owned, ..., none. A gun and a melee weapon put each other away; the throwable stays.
#include <vector>

#include "engine/character/third_person_controller.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/common/null_safe.h"
#include "game/level/game_manager.h"
#include "game/level/ui_controller.h"
#include "game/player/player_attack_check.h"
#include "game/player/player_script.h"
#include "game/player/weapons/player_weapon_script.h"

namespace game {

// Moves weapons in and out of the player's hands and keeps meshes, attack buttons and HUD in step.
// Each Next method asks next_owned for a member; finding none empties the hand and resets the
// index, finding a new one swaps it in, and the HUD helpers then show the result. The gun and
// melee methods also clear each other's weapon and index. Equip_Unequip_Gun works apart from the
// cycling: it flips a flag and shows or hides the first gun. Reflection finds these members by the
// strings given here, so a renamed string breaks lookups by the old name.
void PlayerScript::reflect_weapons(bt::ClassBuilder<PlayerScript>& c) {
  c.field("currentMeleeWeapon", &PlayerScript::currentMeleeWeapon)
      .field("currentRangedWeapon", &PlayerScript::currentRangedWeapon)
      .field("currentThrowWeapon", &PlayerScript::currentThrowWeapon)
      .field("MeleeWeaponMeshes", &PlayerScript::MeleeWeaponMeshes)
      .field("RangedWeaponMeshes", &PlayerScript::RangedWeaponMeshes)
      .field("ThrowWeaponPrefabs", &PlayerScript::ThrowWeaponPrefabs)
      .method("NextRangedWeapon", &PlayerScript::NextRangedWeapon)
      .method("NextMeleeWeapon", &PlayerScript::NextMeleeWeapon)
      .method("NextThrowableWeapon", &PlayerScript::NextThrowableWeapon)
      .method("Equip_Unequip_Gun", &PlayerScript::Equip_Unequip_Gun);
}

namespace {

// The values index the HUD's Detail_Section list, so they must match the order of its images.
enum Slot { kMeleeSlot = 0, kGunSlot = 1, kThrowSlot = 2 };

// The player's own controller wins over the game manager's. The result is null when neither is
// set, and callers must check for it.
UIController* hud_of(const PlayerScript& p) {
  if (p.uicontroller) return p.uicontroller.get();
  return p.gm ? p.gm->uicontroller.get() : nullptr;
}

// A null icon means an empty slot and shows noWeaponImage. A slot the list does not reach is
// skipped: with two images, kThrowSlot (2) does nothing.
void show_slot(const PlayerScript& p, Slot slot, const bt::Sprite* icon) {
  UIController* ui = hud_of(p);
  if (!ui || slot >= static_cast<int>(ui->Detail_Section.size())) return;
  if (bt::Image* image = ui->Detail_Section[slot].get()) image->sprite = icon ? *icon : ui->noWeaponImage;
}

// The member pointer picks which counter on the HUD to write, so guns and throwables share this
// helper.
void show_count(const PlayerScript& p, bt::Ref<bt::Text> UIController::*counter, int count) {
  if (UIController* ui = hud_of(p)) set_text((ui->*counter).get(), std::to_string(count));
}

void set_button_interactable(const bt::Ref<bt::SceneObject>& o, bool on) {
  if (o) set_interactable(o->get_component<bt::Button>(), on);
}

// The next owned member from `index` on; the index moves past each member looked at.
template <class W>
W* next_owned(const std::vector<bt::Ref<W>>& family, int& index) {
  // With A owned, B not and C owned, index 0 gives A and leaves 1; the next call passes B, gives C
  // and leaves 3; the one after finds nothing. The caller must then set the index back to 0, or
  // later presses would keep finding nothing. An empty family or a negative index also gives null.
  for (int i = index; i >= 0 && i < static_cast<int>(family.size()); ++i) {
    index = i + 1;
    // Empty references are passed over just like members that are not owned.
    if (W* w = family[i].get(); w && w->isAvailable) return w;
  }
  return nullptr;
}

template <class W>
void deactivate_all(const std::vector<bt::Ref<W>>& family) {
  for (const auto& w : family)
    if (w) w->object().set_active(false);
}

void record(const PlayerScript& p, const std::string& text) { p.world().trace().record("weapon", text); }

}  // namespace

void PlayerScript::NextRangedWeapon() {
  PlayerWeaponScript* gun = next_owned(RangedWeaponMeshes, currentRangedWeaponsIndex);
  if (!gun) {
    deactivate_all(RangedWeaponMeshes);
    // A held melee weapon has replaced this button with its own, so the plain attack comes back
    // only when there is none.
    if (!currentMeleeWeapon) set_active(Attack_Button.get(), true);
    set_button_interactable(FireGun_Butt, false);
    currentRangedWeapon.reset();
    currentRangedWeaponsIndex = 0;
    show_count(*this, &UIController::gunAmmo_Count_UI, 0);
    show_slot(*this, kGunSlot, nullptr);
    record(*this, "no gun in hand");
    return;
  }
  // Finding the gun already in hand changes nothing but the index, so the next press looks beyond
  // it.
  if (gun == currentRangedWeapon.get()) return;
  deactivate_all(RangedWeaponMeshes);
  if (currentMeleeWeapon) {
    // The mesh is hidden before the reference is reset further down, since the reset loses the way
    // to it.
    currentMeleeWeapon->object().set_active(false);
    set_active(MeleeAttack_Butt.get(), false);
    set_active(Attack_Button.get(), true);
    // The melee cycle starts over, so the next melee press begins again at the first owned weapon.
    currentMeleeIndex = 0;
    currentMeleeWeapon.reset();
    show_slot(*this, kMeleeSlot, nullptr);
  }
  gun->object().set_active(true);
  currentRangedWeapon = gun;
  set_button_interactable(FireGun_Butt, true);
  show_count(*this, &UIController::gunAmmo_Count_UI, gun->roundLeft);
  show_slot(*this, kGunSlot, &gun->weaponSprite);
  record(*this, "gun " + gun->name() + " in hand, " + std::to_string(gun->roundLeft) + " rounds");
}

void PlayerScript::NextMeleeWeapon() {
  PlayerAttackCheck* weapon = next_owned(MeleeWeaponMeshes, currentMeleeIndex);
  if (!weapon) {
    deactivate_all(MeleeWeaponMeshes);
    // No check for a gun is needed, unlike in NextRangedWeapon, because the plain attack button
    // also stays available with a gun in hand.
    set_active(Attack_Button.get(), true);
    set_active(MeleeAttack_Butt.get(), false);
    currentMeleeWeapon.reset();
    currentMeleeIndex = 0;
    show_slot(*this, kMeleeSlot, nullptr);
    record(*this, "no melee weapon in hand");
    return;
  }
  if (weapon == currentMeleeWeapon.get()) return;
  deactivate_all(MeleeWeaponMeshes);
  if (currentRangedWeapon) {
    currentRangedWeapon->object().set_active(false);
    set_button_interactable(FireGun_Butt, false);
    currentRangedWeaponsIndex = 0;
    currentRangedWeapon.reset();
    // Only the number on the HUD goes to 0. The gun keeps its own roundLeft, which is shown when
    // it is next taken in hand.
    show_count(*this, &UIController::gunAmmo_Count_UI, 0);
    show_slot(*this, kGunSlot, nullptr);
  }
  weapon->object().set_active(true);
  currentMeleeWeapon = weapon;
  // The two attack buttons trade places: the melee one stands in for the plain one while a weapon
  // is held.
  set_active(Attack_Button.get(), false);
  set_active(MeleeAttack_Butt.get(), true);
  show_slot(*this, kMeleeSlot, &weapon->weaponSprite);
  record(*this, "melee weapon " + weapon->name() + " in hand");
}

// Selecting a throwable switches no object on or off and leaves gun and melee weapon alone; only
// the reference, its button and the HUD change.
void PlayerScript::NextThrowableWeapon() {
  PlayerWeaponScript* throwable = next_owned(ThrowWeaponPrefabs, currentThrowWeaponIndex);
  if (!throwable) {
    set_button_interactable(ThrowAttack_Butt, false);
    currentThrowWeapon.reset();
    // Starting over at 0 makes the press after the empty choice select the first owned throwable
    // again.
    currentThrowWeaponIndex = 0;
    show_count(*this, &UIController::throw_Count_UI, 0);
    show_slot(*this, kThrowSlot, nullptr);
    record(*this, "no throwable selected");
    return;
  }
  if (throwable == currentThrowWeapon.get()) return;
  currentThrowWeapon = throwable;
  set_button_interactable(ThrowAttack_Butt, true);
  show_slot(*this, kThrowSlot, &throwable->weaponSprite);
  show_count(*this, &UIController::throw_Count_UI, throwable->roundLeft);
  record(*this, "throwable " + throwable->name() + " selected, " + std::to_string(throwable->roundLeft) + " left");
}

void PlayerScript::Equip_Unequip_Gun() {
  isGunEquipped = !isGunEquipped;
  // Null when there are no guns or the first entry is empty, so front() is not called on an empty
  // list.
  bt::SceneObject* first_gun =
      !RangedWeaponMeshes.empty() && RangedWeaponMeshes.front() ? &RangedWeaponMeshes.front()->object() : nullptr;
  if (isGunEquipped) {
    for (auto* button : {&SpecialAttack_Button, &Attack_Button, &switchMelee, &MeleeAttack_Butt, &CrouchButton})
      set_active(button->get(), false);
    deactivate_all(MeleeWeaponMeshes);
    set_active(FireGun_Butt.get(), true);
    set_active(first_gun, true);
    // The crouch button has just been hidden, so a crouched player could not use it to stand up;
    // drawing the gun ends the crouch.
    if (vtdc) vtdc->isCrouching = false;
    record(*this, "gun drawn");
  } else {
    // The melee attack button is not in this list; NextMeleeWeapon shows it when it puts a weapon
    // in hand.
    for (auto* button : {&SpecialAttack_Button, &Attack_Button, &CrouchButton, &switchMelee})
      set_active(button->get(), true);
    currentMeleeIndex = 0;
    set_active(FireGun_Butt.get(), false);
    set_active(first_gun, false);
    record(*this, "gun put away");
  }
}

}  // namespace game
