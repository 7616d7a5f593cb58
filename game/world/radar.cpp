/*
 * Shows each tracked object by one of two markers. start spawns both as children of the object and
 * stores them at the same index of two lists; fixed_update then compares the distance with
 * switchDistance and swaps the pair's layers, so neither marker is created or destroyed while
 * running.
 */
#include "game/world/radar.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace game {

BT_REGISTER_COMPONENT(Radar)
void Radar::reflect(bt::ClassBuilder<Radar>& c) {
  c.field("trackedObjects", &Radar::trackedObjects)
      .field("radarTemplate", &Radar::radarTemplate)
      .field("switchDistance", &Radar::switchDistance)
      .field("helpTransform", &Radar::helpTransform);
}

void Radar::start() {
  radarObjects.clear();
  borderObjects.clear();
  for (const bt::Ref<bt::SceneObject>& tracked : trackedObjects) {
    if (!tracked) continue;
    const bt::Vec3 at = tracked->transform().position();
    bt::SceneObject* marker = world().instantiate(radarTemplate, at, bt::Quat{}, tracked.get());
    bt::SceneObject* edge = world().instantiate(radarTemplate, at, bt::Quat{}, tracked.get());
    // Markers are added only in pairs, which keeps the two lists in step. Skipped objects mean an
    // index here may differ from the one in trackedObjects.
    if (!marker || !edge) continue;
    radarObjects.emplace_back(marker);
    borderObjects.emplace_back(edge);
  }
}

// Reaches the marker and its direct children named "radarSprite", no deeper.
void Radar::set_marker_layer(bt::SceneObject& marker, int layer) {
  marker.set_layer(layer);
  for (int i = 0; i < marker.child_count(); ++i)
    if (bt::SceneObject* child = marker.child(i); child->name() == "radarSprite") child->set_layer(layer);
}

void Radar::fixed_update() {
  const bt::TagsAndLayers& layers = world().tags_and_layers();
  const int shown = layers.name_to_layer(kShownLayer);
  const int hidden = layers.name_to_layer(kHiddenLayer);
  const bt::Vec3 centre = transform().position();
  for (std::size_t i = 0; i < radarObjects.size() && i < borderObjects.size(); ++i) {
    bt::SceneObject* marker = radarObjects[i].get();
    bt::SceneObject* edge = borderObjects[i].get();
    if (!marker || !edge) continue;
    const bt::Vec3 at = marker->transform().position();
    // An object exactly at the range still counts as near. Height is part of the distance.
    if (bt::distance(at, centre) > switchDistance) {
      bt::Vec3 forward;
      if (helpTransform) {
        // The helper has to stand at the radar's centre, since its forward runs from its own
        // position.
        helpTransform->transform().look_at(at);
        forward = helpTransform->transform().forward();
      } else {
        forward = (at - centre).normalized();
      }
      // With the centre at (10, 0, 10), range 50 and an object at (10, 0, 90), the edge marker
      // goes to (10, 0, 60). It is set again on each step because its parent, the tracked object,
      // carries it along.
      edge->transform().set_position(centre + forward * switchDistance);
      if (hidden >= 0) set_marker_layer(*marker, hidden);
      if (shown >= 0) set_marker_layer(*edge, shown);
    } else {
      if (hidden >= 0) set_marker_layer(*edge, hidden);
      if (shown >= 0) set_marker_layer(*marker, shown);
    }
  }
}

}  // namespace game
