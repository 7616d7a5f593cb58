/*
 * Shows hint texts in a chain of passes: each picks an index, waits, shows that text and starts
 * the next, with hintsIndex carrying the position between linear passes.
 */
#include "game/front_end/hint_loading.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"

namespace game {

BT_REGISTER_COMPONENT(hintLoading)
void hintLoading::reflect(bt::ClassBuilder<hintLoading>& c) {
  c.field("hints", &hintLoading::hints)
      .field("hint_text", &hintLoading::hint_text)
      .field("hintsIndex", &hintLoading::hintsIndex)
      .field("isLinear", &hintLoading::isLinear)
      .method("ShowHints", &hintLoading::ShowHints);
}

bt::Routine hintLoading::ShowHints() {
  const int count = static_cast<int>(hints.size());
  // With three hints and hintsIndex 0, linear passes take 1, 2, 3; index 3 is past the end, so
  // that pass shows nothing, resets to -1, and the next takes 0.
  int index = isLinear ? hintsIndex + 1 : (count > 0 ? world().random().range(0, count) : 0);
  if (isLinear) hintsIndex = index;
  if (world().time().time_scale != 0) co_await bt::wait_seconds(kHintSeconds);
  else co_await bt::wait_real_seconds(kHintSeconds);
  if (index >= 0 && index < count) {
    if (hint_text)
      if (auto* t = hint_text->get_component<bt::Text>()) t->set_text(hints[index]);
  } else {
    hintsIndex = -1;
  }
  start_routine("ShowHints");
}

}  // namespace game
