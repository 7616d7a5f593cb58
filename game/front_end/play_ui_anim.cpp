/*
 * PlayAnim is a toggle, not a one-way open: what a call does depends on the panel's state at that
 * moment.
 */
#include "game/front_end/play_ui_anim.h"

#include "engine/core/reflection.h"
#include "game/front_end/ui_steps.h"

namespace game {

BT_REGISTER_COMPONENT(PlayUIAnim)
void PlayUIAnim::reflect(bt::ClassBuilder<PlayUIAnim>& c) {
  c.field("delay", &PlayUIAnim::delay).method("PlayAnim", &PlayUIAnim::PlayAnim);
}

void PlayUIAnim::PlayAnim() { ui::toggle(&object()); }

}  // namespace game
