#pragma once
// Draws a SceneView with OpenGL 3.3: unit shapes lit by the directional light over the
// scene's ambient colour, faded into the fog with distance, over a sky and a ground plane.
// Needs a current OpenGL 3.3 context for its whole life.

#include <map>
#include <memory>

#include "app/window/scene_view.h"

namespace bt::window {

class GlSceneRenderer {
 public:
  GlSceneRenderer();
  ~GlSceneRenderer();
  GlSceneRenderer(const GlSceneRenderer&) = delete;
  GlSceneRenderer& operator=(const GlSceneRenderer&) = delete;

  void draw(const SceneView& view, int width, int height);

 private:
  struct Mesh {
    unsigned vao = 0, vbo = 0;
    int vertex_count = 0;
  };
  Mesh upload(const std::vector<float>& vertices);  // position and normal, 6 floats a vertex
  const Mesh& mesh_for(const MeshData& data);

  unsigned program_ = 0;
  int u_mvp_ = -1, u_model_ = -1, u_colour_ = -1, u_light_dir_ = -1, u_light_colour_ = -1, u_ambient_ = -1,
      u_camera_ = -1, u_fog_mode_ = -1, u_fog_density_ = -1, u_fog_colour_ = -1;
  Mesh cube_, sphere_, cylinder_;
  std::map<const MeshData*, Mesh> meshes_;
};

}  // namespace bt::window
