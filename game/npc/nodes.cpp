/*
 * Checks a node's links while content loads and reports each fault at the place of the link
 * concerned. After that the node is plain data, read by the walkers.
 */
#include "game/npc/nodes.h"

#include "engine/core/reflection.h"

namespace game {

BT_REGISTER_COMPONENT(Nodes)
void Nodes::reflect(bt::ClassBuilder<Nodes>& c) {
  c.field("connect_Nodes", &Nodes::connect_Nodes).check(&Nodes::check_links);
}

void Nodes::check_links(bt::LoadContext& ctx) const {
  // The result of ctx.at is kept in a local so that the error path stays extended, as in
  // fields/connect_Nodes/1.
  auto fields = ctx.at("fields");
  auto list = ctx.at("connect_Nodes");
  if (connect_Nodes.empty()) {
    ctx.error("node '" + object().path() + "' links to no other node");
    return;
  }
  // Goes on after a fault, so each bad link gets its own message.
  for (std::size_t i = 0; i < connect_Nodes.size(); ++i) {
    auto entry = ctx.at(i);
    const bt::SceneObject* to = connect_Nodes[i].get();
    if (!to) {
      // A name that points nowhere is reported already, where it was resolved.
      if (!ctx.has_error_here()) ctx.error("node '" + object().path() + "' links to nothing");
    } else if (to == &object()) ctx.error("node '" + object().path() + "' links to itself");
    else if (!to->get_component<Nodes>()) ctx.error("node '" + object().path() + "' links to '" + to->path() + "', which is not a node");
  }
}

}  // namespace game
