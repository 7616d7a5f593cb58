// The radar: markers near the radar are shown, far ones give way to an edge marker at the
// range limit in their direction; the minimap camera and its overlay.
#include "game/world/radar.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "game/world/minimap.h"

namespace game {
namespace {

// A radar at (10, 0, 10) with range 50 and a spawner that builds its markers, so no real template
// is needed.
struct RadarRig {
  RadarRig() {
    // The names must equal kShownLayer and kHiddenLayer, which the radar looks up; the numbers
    // only have to differ.
    world.tags_and_layers().set_layer_name(8, "Radar");
    world.tags_and_layers().set_layer_name(9, "Invisible");
    world.set_spawner([](bt::World& w, const bt::TemplateRef&, bt::Vec3 at, bt::Quat q, bt::SceneObject* parent) {
      auto& marker = w.create_object("Marker", parent);
      marker.transform().set_position_and_rotation(at, q);
      // The child needs exactly this name, as set_marker_layer picks the sprite by it.
      w.create_object("radarSprite", &marker);
      return &marker;
    });
    bt::World::LoadBatch batch(world);
    auto& centre = world.create_object("RadarCentre");
    centre.transform().set_position({10, 0, 10});
    radar = &centre.add_component<Radar>();
    radar->radarTemplate.name = "RadarMarker";
    radar->switchDistance = 50;
    // Placed under the centre with no offset given, so the direction it looks in runs from the
    // radar itself.
    radar->helpTransform = &world.create_object("Help", &centre);
  }
  // Call before the first frame: the radar reads trackedObjects once, in start, and gives later
  // additions no markers.
  bt::SceneObject& track(const char* name, bt::Vec3 at) {
    auto& o = world.create_object(name);
    o.transform().set_position(at);
    radar->trackedObjects.emplace_back(&o);
    return o;
  }
  std::string layer(bt::SceneObject* o) { return world.tags_and_layers().layer_to_name(o->layer()); }
  bt::World world;
  Radar* radar = nullptr;
};

TEST(Radar, AFarObjectShowsOnlyItsEdgeMarkerAtTheRangeLimitInItsDirection) {
  struct Case {
    const char* name;
    bt::Vec3 at;
    bool far;
  } cases[] = {
      {"80 to the north", {10, 0, 90}, true},
      {"exactly at the range", {60, 0, 10}, false},
      {"near", {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case, so index 0 is always the object of that case.
    RadarRig r;
    bt::SceneObject& tracked = r.track(c.name, c.at);
    r.world.run_frame(0.02f);
    // By now start has spawned the pair and fixed_update has set its layers, which the checks
    // below depend on.
    r.world.run_frame(0.02f);
    ASSERT_EQ(r.radar->radarObjects.size(), 1u);
    bt::SceneObject* marker = r.radar->radarObjects[0].get();
    bt::SceneObject* edge = r.radar->borderObjects[0].get();
    // Being a child of the tracked object is what makes the marker follow it.
    EXPECT_EQ(marker->parent(), &tracked);
    EXPECT_EQ(r.layer(marker), c.far ? "Invisible" : "Radar");
    EXPECT_EQ(r.layer(edge), c.far ? "Radar" : "Invisible");
    EXPECT_EQ(r.layer(marker->child(0)), r.layer(marker)) << "the sprite follows its marker";
    EXPECT_EQ(r.layer(edge->child(0)), r.layer(edge));
    if (c.far) {
      const bt::Vec3 p = edge->transform().position();
      // From the centre, 50 units along +z: x stays 10 and z becomes 10 + 50 = 60.
      EXPECT_NEAR(p.x, 10, 1e-3f);
      EXPECT_NEAR(p.z, 60, 1e-3f);
    }
  }
}

TEST(Radar, AMarkerSwitchesBackWhenItsObjectComesIntoRange) {
  RadarRig r;
  // 190 units from the centre, well out of range.
  bt::SceneObject& enemy = r.track("Enemy", {10, 0, 200});
  r.world.run_frame(0.02f);
  r.world.run_frame(0.02f);
  EXPECT_EQ(r.layer(r.radar->radarObjects[0].get()), "Invisible");
  // Now 20 units away. Only the object is moved; its marker has to come along as its child for the
  // radar to notice.
  enemy.transform().set_position({10, 0, 30});
  r.world.run_frame(0.02f);
  r.world.run_frame(0.02f);
  // Both layers are checked, since a swap that forgot one side would show two markers or none.
  EXPECT_EQ(r.layer(r.radar->radarObjects[0].get()), "Radar");
  EXPECT_EQ(r.layer(r.radar->borderObjects[0].get()), "Invisible");
}

TEST(Minimap, TheCameraKeepsItsHeightOverTheTargetAndTheOverlaySitsTopRight) {
  bt::World world;
  auto& target = world.create_object("Car1");
  // The target's own height of 1 must not reach the camera, which stays at 80.
  target.transform().set_position({4, 1, -9});
  auto& cam = world.create_object("MinimapCamera");
  cam.transform().set_position({0, 80, 0});
  cam.add_component<miniCameraScript>().MiniMapTarget = &target;
  world.run_frame(0.02f);
  EXPECT_EQ(cam.transform().position(), (bt::Vec3{4, 80, -9}));
  // Unequal sides reveal a mix-up of width and height: 0.05 * 500 = 25 for the top and 0.28 * 500
  // = 140 for the height.
  const bt::ScreenRect rect = GUIManager::minimap_rect(1000, 500);
  EXPECT_FLOAT_EQ(rect.x, 800);
  EXPECT_FLOAT_EQ(rect.y, 25);
  EXPECT_FLOAT_EQ(rect.width, 180);
  EXPECT_FLOAT_EQ(rect.height, 140);
}

}  // namespace
}  // namespace game
