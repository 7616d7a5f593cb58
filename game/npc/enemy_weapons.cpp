// How the enemy holds and uses its weapons: the fist, melee and gun components it carries.
#include "engine/nav/nav_mesh_agent.h"
#include "game/npc/enemy_ai_alternate.h"

namespace game {

namespace {
constexpr float kDefaultPunchInterval = 3;
}

void EnemyAI_Alternate::find_weapon_components() {}
void EnemyAI_Alternate::InitializeWeapons() {}
void EnemyAI_Alternate::equip_ranged() { object().send_message("EquipRangedWeapon"); }
void EnemyAI_Alternate::equip_melee() { object().send_message("EquipMeleeWeapon"); }
void EnemyAI_Alternate::start_burst_if_idle() {}
void EnemyAI_Alternate::stop_burst_flag() {}
float EnemyAI_Alternate::punch_interval() const { return kDefaultPunchInterval; }
float EnemyAI_Alternate::swing_interval() const { return kDefaultPunchInterval; }
std::string EnemyAI_Alternate::swing_trigger(int) const { return {}; }
void EnemyAI_Alternate::disable_fist_hit_box() {}

}  // namespace game
