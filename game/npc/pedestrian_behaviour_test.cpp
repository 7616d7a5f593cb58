// Pedestrians on the node graph: the neighbour chosen at each node, the pool that places them,
// and the graph faults that loading refuses.
#include "game/npc/pedestrian_behaviour.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <set>

#include "engine/core/world.h"
#include "engine/nav/ai_character_control.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/scene_loader.h"
#include "game/common/pool_size.h"
#include "game/npc/enemy_ai_alternate.h"
#include "game/npc/nodes.h"
#include "game/npc/pedestrian_manager.h"

namespace game {
namespace {

// A graph of named nodes and one pedestrian; arrivals are handed to the pedestrian as its
// trigger would hand them.
struct Graph {
  // Wires the agent and controller by hand, as content would. The node tag is registered before
  // any node is given it.
  Graph() {
    world.tags_and_layers().add_tag(PedestrianBehaviour::kNodeTag);
    auto& p = world.create_object("Pedestrian");
    agent = &p.add_component<bt::NavMeshAgent>();
    control = &p.add_component<bt::AICharacterControl>();
    ped = &p.add_component<PedestrianBehaviour>();
    ped->nma = agent;
    ped->aicc = control;
  }
  // Makes the node on its first mention, so links can name nodes in any order.
  bt::SceneObject& node(const std::string& name) {
    if (auto it = nodes.find(name); it != nodes.end()) return *it->second;
    auto& o = world.create_object(name);
    o.set_tag(PedestrianBehaviour::kNodeTag);
    o.add_component<bt::BoxCollider>().is_trigger = true;
    o.add_component<Nodes>();
    nodes[name] = &o;
    return o;
  }
  // "B": "A C" links B to A and C.
  void link(const std::string& from, const std::string& to_names) {
    Nodes* n = node(from).get_component<Nodes>();
    std::string name;
    // Runs one step past the end so that the last name is closed like one followed by a space: "A
    // C" adds A at index 1 and C at index 3. An empty text adds no link.
    for (std::size_t i = 0; i <= to_names.size(); ++i) {
      if (i == to_names.size() || to_names[i] == ' ') {
        if (!name.empty()) n->connect_Nodes.emplace_back(&node(name));
        name.clear();
      } else {
        name += to_names[i];
      }
    }
  }
  // Calls the handler directly, so an arrival needs neither physics nor a frame.
  void reach(const std::string& name) { ped->on_trigger_enter(*node(name).get_component<bt::Collider>()); }
  std::string target() const { return control->target ? control->target->name() : "none"; }

  bt::World world;
  bt::NavMeshAgent* agent = nullptr;
  bt::AICharacterControl* control = nullptr;
  PedestrianBehaviour* ped = nullptr;
  std::map<std::string, bt::SceneObject*> nodes;
};

// Each row gives B's links and the full set of nodes allowed after coming from A. The last two
// rows leave only A or B itself, so turning round is permitted there.
TEST(PedestrianBehaviour, NeverTurnsBackWhereTheNodeOffersAnotherWay) {
  struct Case {
    const char* name;
    const char* links;          // of node B
    std::set<std::string> may;  // where it may go on arriving at B from A
  } cases[] = {
      {"a street", "A C", {"C"}},
      {"a crossing", "A C D E", {"C", "D", "E"}},
      {"a link to itself beside the way on", "B A C", {"C"}},
      {"a dead end turns it round", "A", {"A"}},
      {"a dead end with a link to itself", "A B", {"A", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new graph for each row, so no memory of earlier arrivals carries over.
    Graph g;
    g.link("A", "B");
    g.link("B", c.links);
    std::set<std::string> seen;
    // With three equal ways, the chance that 60 rounds miss one of them is below one in a billion,
    // so the exact comparison of sets is steady.
    for (int i = 0; i < 60; ++i) {
      // Going through A each round makes A the node the walker came from when it reaches B. A
      // links only to B, so the target there is certain.
      g.reach("A");
      ASSERT_EQ(g.target(), "B");
      g.reach("B");
      // The walker's own field and the controller's target must change together.
      EXPECT_EQ(g.ped->currentTargetNode.get(), g.control->target.get());
      seen.insert(g.target());
    }
    EXPECT_EQ(seen, c.may) << "every way on is taken, and only those";
  }
}

// Each step has a single possible answer, so the random choice does not matter. The walker goes A,
// B, C, turns round at the dead end C, and then leaves B for A because it now comes from C.
TEST(PedestrianBehaviour, WalksTheGraphForEverAndKeepsItsWayAtANodeWithoutNeighbours) {
  Graph g;
  g.link("A", "B");
  g.link("B", "A C");
  g.link("C", "B");
  // Creates the node with an empty list of links.
  g.link("Lonely", "");
  g.reach("A");
  g.reach("B");
  EXPECT_EQ(g.target(), "C");
  g.reach("C");
  EXPECT_EQ(g.target(), "B") << "C's only neighbour";
  g.reach("B");
  EXPECT_EQ(g.target(), "A") << "coming from C, B's other way is A";
  g.reach("Lonely");
  EXPECT_EQ(g.target(), "A") << "no neighbours: the old target stands";
  // The walker's own field has to stand as well, not just the controller's target.
  EXPECT_EQ(g.ped->currentTargetNode->name(), "A");
}

// Reaching B again must not count as coming from B, which would make A a valid way once more.
TEST(PedestrianBehaviour, BrushingTheNodeItJustLeftKeepsTheWayItCameBy) {
  Graph g;
  g.link("A", "B");
  g.link("B", "A C");
  g.reach("A");
  g.reach("B");
  ASSERT_EQ(g.target(), "C");
  // If the way back were lost, A would come up in about half the draws; 20 draws would all miss it
  // about once in a million runs.
  for (int i = 0; i < 20; ++i) {
    g.reach("B");
    EXPECT_EQ(g.target(), "C");
  }
}

// The post carries a Nodes component with a valid link, so the missing tag alone must stop it. The
// later calls use the same node A with the walker switched off and then on, so only the enabled
// state differs.
TEST(PedestrianBehaviour, IgnoresNodesWhileDisabledAndOtherColliders) {
  Graph g;
  g.link("A", "B");
  auto& post = g.world.create_object("Post");
  auto& post_collider = post.add_component<bt::BoxCollider>();
  post.add_component<Nodes>().connect_Nodes.emplace_back(&g.node("A"));
  g.ped->on_trigger_enter(post_collider);
  EXPECT_EQ(g.target(), "none") << "untagged";
  g.ped->set_enabled(false);
  EXPECT_FALSE(g.ped->allowMovement);
  g.reach("A");
  EXPECT_EQ(g.target(), "none");
  g.ped->set_enabled(true);
  EXPECT_TRUE(g.ped->allowMovement);
  g.reach("A");
  EXPECT_EQ(g.target(), "B");
}

// Sets ParentNode by hand and never enters a trigger. Both neighbours must turn up within 40
// draws, while the controller still has no target at the end.
TEST(PedestrianBehaviour, SelectTargetNodeChoosesAmongTheParentsNeighboursWithoutSteering) {
  Graph g;
  g.link("Start", "A B");
  g.ped->ParentNode = &g.node("Start");
  std::set<std::string> seen;
  for (int i = 0; i < 40; ++i) {
    g.ped->Select_Target_Node();
    seen.insert(g.ped->currentTargetNode->name());
  }
  EXPECT_EQ(seen, (std::set<std::string>{"A", "B"}));
  EXPECT_EQ(g.target(), "none");
}

// ---- The pool ------------------------------------------------------------------------------

struct Pool : Graph {
  Pool() {
    // Stands in for real templates: each spawn becomes a bare walker with its agent and controller
    // wired, named by template and a running number. The speed of 1.4 tells a walker's own setting
    // from the 0.5 given on a later placing.
    world.set_spawner([this](bt::World& w, const bt::TemplateRef& t, bt::Vec3 at, bt::Quat q, bt::SceneObject* parent) {
      auto& p = w.create_object(t.name + std::to_string(++spawned), parent);
      p.transform().set_position_and_rotation(at, q);
      auto& walker = p.add_component<PedestrianBehaviour>();
      walker.nma = &p.add_component<bt::NavMeshAgent>();
      walker.aicc = &p.add_component<bt::AICharacterControl>();
      walker.speed = 1.4f;
      return &p;
    });
    // One link from N1 to N2 makes the first target certain.
    link("N1", "N2");
    node("N1").transform().set_position({5, 0, 7});
    // Lives to the end of the constructor, so the manager has its templates and count before the
    // batch closes.
    bt::World::LoadBatch batch(world);
    manager = &world.create_object("Pedestrians").add_component<PedestrianManager>();
    manager->pedsToPool = {{"Man"}, {"Woman"}};
    manager->noOfPeds = 3;
  }
  int spawned = 0;
  PedestrianManager* manager = nullptr;
};

// Follows the pool through its whole cycle: made inactive under the manager, placed until none is
// free, then one freed and placed again.
TEST(PedestrianManager, MakesItsPoolOnTheFirstFrameAndPlacesFreePedestriansAtANode) {
  Pool p;
  p.world.run_frame(1.0f / 60);
  ASSERT_EQ(p.manager->pooledObjects.size(), 3u);
  for (auto& ped : p.manager->pooledObjects) {
    EXPECT_FALSE(ped->active_self());
    EXPECT_EQ(ped->parent(), &p.manager->object());
  }
  bt::SceneObject& node = p.node("N1");
  std::set<bt::SceneObject*> placed;
  // Three calls for a pool of three: each has to find a walker that is still inactive.
  for (int i = 0; i < 3; ++i) {
    p.manager->Shoot(&node);
    p.world.run_frame(1.0f / 60);
  }
  for (auto& ped : p.manager->pooledObjects) {
    EXPECT_TRUE(ped->active_self());
    auto* walker = ped->get_component<PedestrianBehaviour>();
    EXPECT_EQ(walker->ParentNode.get(), &node);
    EXPECT_EQ(walker->currentTargetNode->name(), "N2");
    // The position is the one given to N1 in the fixture.
    EXPECT_NEAR(bt::distance(ped->transform().position(), {5, 0, 7}), 0, 1e-4f);
    // Placed for the first time, its own first frame came after and set its speed.
    EXPECT_FLOAT_EQ(walker->nma->speed, 1.4f);
    EXPECT_FLOAT_EQ(walker->nma->stopping_distance, 0.3f);
  }
  EXPECT_EQ(p.manager->GetPooledObject(), nullptr) << "all three walking";
  p.manager->Shoot(&node);  // does nothing

  // One leaves the player's sight and is free again: placed again, it walks at 0.5.
  bt::SceneObject* back = p.manager->pooledObjects[1].get();
  // Switching the object off is all it takes to return it to the pool. It is then the only free
  // one, so the next request must yield exactly this walker.
  back->set_active(false);
  EXPECT_EQ(p.manager->GetPooledObject(), back);
  // N2 has no neighbours, which must not keep a walker from being placed there.
  p.manager->Shoot(&p.node("N2"));
  p.world.run_frame(1.0f / 60);
  EXPECT_TRUE(back->active_self());
  // The walker's start, which set 1.4, does not run a second time, so the speed from this placing
  // stands.
  EXPECT_FLOAT_EQ(back->get_component<bt::NavMeshAgent>()->speed, 0.5f);
}

// The dead one stays inactive, which would otherwise make it look free; isDead has to rule it out.
TEST(PedestrianManager, ADeadPedestrianIsNeverPlacedAgain) {
  Pool p;
  p.world.run_frame(1.0f / 60);
  ASSERT_EQ(p.manager->pooledObjects.size(), 3u);
  bt::SceneObject* dead = p.manager->pooledObjects[0].get();
  auto& brain = dead->add_component<EnemyAI_Alternate>();
  // The brain is switched off so that it does not act; the test needs only its isDead flag.
  brain.set_enabled(false);
  brain.isDead = true;
  // Asked many times, so that a random pick could not pass by luck.
  for (int i = 0; i < 40; ++i) EXPECT_NE(p.manager->GetPooledObject(), dead);
  p.manager->Shoot(&p.node("N1"));
  p.manager->Shoot(&p.node("N1"));
  // Two living walkers are used up by the first two calls, so this one finds only the dead one and
  // must place nothing.
  p.manager->Shoot(&p.node("N1"));
  EXPECT_FALSE(dead->active_self());
  EXPECT_EQ(p.manager->GetPooledObject(), nullptr);
}

// The templates are removed before the first frame, when the pool is made, while noOfPeds still
// asks for three. The calls to Shoot then cover a missing node and an empty pool.
TEST(PedestrianManager, WithoutTemplatesOrANodeNothingBreaks) {
  Pool p;
  p.manager->pedsToPool.clear();
  p.world.run_frame(1.0f / 60);
  EXPECT_TRUE(p.manager->pooledObjects.empty());
  p.manager->Shoot(nullptr);
  p.manager->Shoot(&p.node("N1"));
  EXPECT_EQ(p.manager->GetPooledObject(), nullptr);
}

// ---- Graph faults ----------------------------------------------------------------------

TEST(Nodes, LoadingRefusesALinkToItselfOrToNothingWithOneLinePerFault) {
  // B's first link is good, so its faults carry the indices 1, 2 and 3. C has no list at all, so
  // its fault names the field without an index.
  nlohmann::json doc = nlohmann::json::parse(R"({"scene": "Town", "objects": [
    {"name": "A", "tag": "PedestrianNode", "components": [{"type": "Nodes", "fields": {"connect_Nodes": ["B"]}}]},
    {"name": "B", "tag": "PedestrianNode", "components": [{"type": "Nodes", "fields": {"connect_Nodes": ["A", "B", null, "Lamp"]}}]},
    {"name": "C", "tag": "PedestrianNode", "components": [{"type": "Nodes"}]},
    {"name": "Lamp"}
  ]})");
  bt::World world;
  world.tags_and_layers().add_tag("PedestrianNode");
  bt::LoadedTree tree = bt::load_tree(world, nullptr, doc, "town.json", nullptr, true);
  // Compares the whole list, so an extra message or a different order fails as well.
  EXPECT_EQ(tree.errors, (std::vector<std::string>{
                             "town.json: /objects/1/components/0/fields/connect_Nodes/1: node 'B' links to itself",
                             "town.json: /objects/1/components/0/fields/connect_Nodes/2: node 'B' links to nothing",
                             "town.json: /objects/1/components/0/fields/connect_Nodes/3: node 'B' links to 'Lamp', which is not a node",
                             "town.json: /objects/2/components/0/fields/connect_Nodes: node 'C' links to no other node",
                         }));
}

// The loader reports the unknown name, and check_links stays silent for that entry because an
// error already stands at its path. The null beside it has no earlier error and gets its own
// message.
TEST(Nodes, ALinkToANameThatPointsNowhereIsOneFault) {
  nlohmann::json doc = nlohmann::json::parse(R"({"scene": "Town", "objects": [
    {"name": "A", "tag": "PedestrianNode", "components": [{"type": "Nodes", "fields": {"connect_Nodes": ["Nowhere", null]}}]}
  ]})");
  bt::World world;
  world.tags_and_layers().add_tag("PedestrianNode");
  bt::LoadedTree tree = bt::load_tree(world, nullptr, doc, "town.json", nullptr, true);
  EXPECT_EQ(tree.errors, (std::vector<std::string>{
                             "town.json: /objects/0/components/0/fields/connect_Nodes/0: reference 'Nowhere' points nowhere",
                             "town.json: /objects/0/components/0/fields/connect_Nodes/1: node 'A' links to nothing",
                         }));
}

// Tests both sides of the limit: 1000 copies load and 1001 are refused. The last row is the
// largest 32-bit int, which must be refused like any other count above the limit.
TEST(PedestrianManager, ContentAskingForMorePedestriansThanAPoolHoldsIsRefused) {
  struct Case {
    int peds;
    bool refused;
  } cases[] = {{0, false}, {kMaxPooledCopies, false}, {kMaxPooledCopies + 1, true}, {2147483647, true}};
  for (const Case& c : cases) {
    nlohmann::json doc = {
        {"scene", "Town"},
        {"objects", {{{"name", "Peds"}, {"components", {{{"type", "PedestrianManager"}, {"fields", {{"noOfPeds", c.peds}}}}}}}}}};
    bt::World world;
    bt::LoadedTree tree = bt::load_tree(world, nullptr, doc, "town.json", nullptr, true);
    if (!c.refused) {
      EXPECT_TRUE(tree.errors.empty()) << c.peds;
      continue;
    }
    // Stops here if the count is wrong, since the next check reads the first error.
    ASSERT_EQ(tree.errors.size(), 1u) << c.peds;
    EXPECT_EQ(tree.errors[0], "town.json: /objects/0/components/0/fields/noOfPeds: a pool of " + std::to_string(c.peds) +
                                  " copies is more than the 1000 a pool may hold");
  }
}

}  // namespace
}  // namespace game
