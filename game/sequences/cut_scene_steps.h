#pragma once
// Steps the gameplay and end cut-scenes share: the UI controller's fade panel, the people
// counter text and the timeline line of a cut-scene.

#include <string>

namespace bt {
class World;
}

namespace game {

class GameManager;

// The UI controller is the game manager's, or the one on "UIController"; each step is skipped
// when a link is missing.
// One toggle of the UI controller's fade panel.
void toggle_fade(bt::World& world, GameManager* gm);
// "p_no / levelEnemies" on the UI controller's people counter.
void show_people_counter(bt::World& world, GameManager* gm, int p_no);
void record_cut_scene(bt::World& world, const std::string& text);

}  // namespace game
