#pragma once
// A thrown explosive. After its fuse it spawns its blast effect and opens its blast volume
// (its sphere collider) for a tenth of a second; living enemies caught in it are hurt
// (grenade, C4), lose the player for a while (smoke bomb) or are left alone (Molotov, whose
// fire is its effect's business).
//
// Trace ("weapon"): the detonation, and each enemy the blast reaches.

#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

enum class ItemType { Grenade = 0, SmokeBomb = 1, Moltov = 2, C4 = 3 };

class GenericExplosion : public bt::Component {
  BT_COMPONENT(GenericExplosion, bt::Component)
 public:
  static constexpr double kBlastTime = 0.1;  // the blast volume stays open this long

  ItemType itemType = ItemType::Grenade;
  bt::TemplateRef ExplosionParticle;
  int damage = 0;
  float detonateDelay = 0;
  std::vector<std::string> HitObjectTags;
  bt::Transform* transform_ = nullptr;  // own, taken at start

  void start() override;
  void on_trigger_enter(bt::Collider& other) override;
  bt::Routine Detonate(float delay);
};

}  // namespace game
