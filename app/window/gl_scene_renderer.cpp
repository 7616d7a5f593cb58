/*
 * Turns a scene description into OpenGL draw calls with one shader program. The constructor links
 * the program, looks up its uniforms and uploads a cube, a sphere and a cylinder built on the CPU;
 * draw then sets the frame's uniforms once and places those shared shapes with a model matrix per
 * object. Other meshes are uploaded the first time they are drawn and kept until the destructor.
 * The vertex builders, upload and the vertex shader share one layout, position then normal, so a
 * change to it must touch all three.
 */
#include "app/window/gl_scene_renderer.h"

// Has to come before the GL headers: glext.h declares functions such as glCreateShader only when
// this is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/physics/mesh_data.h"

namespace bt::window {

namespace {

// Locations 0 and 1 are the attribute indices that upload enables.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 mvp;
uniform mat4 model;
out vec3 world_normal;
out vec3 world_position;
void main() {
  world_position = (model * vec4(position, 1.0)).xyz;
  // The shapes are scaled unevenly; the inverse transpose keeps their normals square.
  world_normal = mat3(transpose(inverse(model))) * normal;
  gl_Position = mvp * vec4(position, 1.0);
}
)";

// The keep factor is the share of the lit colour left after fog. In linear mode with density 0.01,
// a point 30 units away keeps 1 - 0.3 = 0.7 of its colour, and from 100 units on it is pure fog.
const char* kFragmentShader = R"(#version 330 core
in vec3 world_normal;
in vec3 world_position;
uniform vec3 colour;
uniform vec3 light_dir;
uniform vec3 light_colour;
uniform vec3 ambient;
uniform vec3 camera;
uniform int fog_mode;  // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform float fog_density;
uniform vec3 fog_colour;
out vec4 frag;
void main() {
  vec3 n = normalize(world_normal);
  // Both faces lit alike: the window does not rely on the shapes' winding.
  float diffuse = abs(dot(n, -normalize(light_dir)));
  vec3 lit = colour * (ambient + light_colour * diffuse);
  float d = distance(world_position, camera);
  float keep = 1.0;
  if (fog_mode == 1) keep = clamp(1.0 - d * fog_density, 0.0, 1.0);
  else if (fog_mode == 2) keep = exp(-d * fog_density);
  else if (fog_mode == 3) keep = exp(-(d * fog_density) * (d * fog_density));
  frag = vec4(mix(fog_colour, lit, keep), 1.0);
}
)";

// Returns a shader the caller must delete. A source that does not compile throws with the driver's
// log, cut to fit the buffer.
unsigned compile(GLenum kind, const char* source) {
  unsigned s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  int ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("shader: ") + log);
  }
  return s;
}

void push(std::vector<float>& v, Vec3 p, Vec3 n) {
  v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

// Six faces of two triangles give 36 vertices. Corners are not shared between faces, because each
// face needs its own flat normal.
std::vector<float> cube_vertices() {
  std::vector<float> v;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (Vec3 n : normals) {
    // Two axes across the face.
    Vec3 a = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    // The first axis is chosen never to be parallel to the normal, so this cross product is a unit
    // vector along the face's other side.
    Vec3 b = cross(n, a);
    Vec3 c = n * 0.5f;
    Vec3 corners[4] = {c - a * 0.5f - b * 0.5f, c + a * 0.5f - b * 0.5f, c + a * 0.5f + b * 0.5f, c - a * 0.5f + b * 0.5f};
    for (int i : {0, 1, 2, 0, 2, 3}) push(v, corners[i], n);
  }
  return v;
}

// Splits the sphere into 12 rings from pole to pole and 18 segments around, two triangles a patch,
// so 12 * 18 * 6 = 1296 vertices. At the poles one edge of the patch shrinks to a point and one of
// its triangles covers nothing.
std::vector<float> sphere_vertices() {
  constexpr int kRings = 12, kSegments = 18;
  auto at = [](int ring, int seg) {
    float theta = kPi * ring / kRings, phi = 2 * kPi * seg / kSegments;
    return Vec3{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
  };
  std::vector<float> v;
  for (int r = 0; r < kRings; ++r)
    for (int s = 0; s < kSegments; ++s) {
      Vec3 q[4] = {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1)};
      // On a unit sphere a point is its own normal; only the position is halved, to a diameter of
      // 1.
      for (int i : {0, 1, 2, 0, 2, 3}) push(v, q[i] * 0.5f, q[i]);
    }
  return v;
}

// Each segment gives two side triangles and one for each cap, 12 vertices. Rim points are repeated
// because the side needs outward normals and the caps need vertical ones.
std::vector<float> cylinder_vertices() {
  constexpr int kSegments = 18;
  std::vector<float> v;
  for (int s = 0; s < kSegments; ++s) {
    float a0 = 2 * kPi * s / kSegments, a1 = 2 * kPi * (s + 1) / kSegments;
    Vec3 n0{std::cos(a0), 0, std::sin(a0)}, n1{std::cos(a1), 0, std::sin(a1)};
    Vec3 b0 = n0 * 0.5f + Vec3{0, -0.5f, 0}, b1 = n1 * 0.5f + Vec3{0, -0.5f, 0};
    Vec3 t0 = n0 * 0.5f + Vec3{0, 0.5f, 0}, t1 = n1 * 0.5f + Vec3{0, 0.5f, 0};
    push(v, b0, n0), push(v, b1, n1), push(v, t1, n1);
    push(v, b0, n0), push(v, t1, n1), push(v, t0, n0);
    push(v, {0, 0.5f, 0}, Vec3::up()), push(v, t0, Vec3::up()), push(v, t1, Vec3::up());
    push(v, {0, -0.5f, 0}, Vec3::down()), push(v, b1, Vec3::down()), push(v, b0, Vec3::down());
  }
  return v;
}

// Unrolls the index list into separate triangles with one flat normal each. An index outside the
// vertex list reads as the origin instead of past the array.
std::vector<float> mesh_vertices(const MeshData& m) {
  std::vector<float> v;
  // Adding 2 to i, rather than taking 2 from the unsigned size, keeps an empty list from wrapping
  // around; one or two leftover indices are ignored.
  for (std::size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
    auto vertex = [&](std::size_t k) {
      int index = m.triangles[i + k];
      return index >= 0 && static_cast<std::size_t>(index) < m.vertices.size() ? m.vertices[index] : Vec3{};
    };
    Vec3 a = vertex(0), b = vertex(1), c = vertex(2);
    Vec3 n = cross(b - a, c - a).normalized();
    push(v, a, n), push(v, b, n), push(v, c, n);
  }
  return v;
}

void uniform(int location, Color c) { glUniform3f(location, c.r, c.g, c.b); }

}  // namespace

GlSceneRenderer::GlSceneRenderer() {
  unsigned vs = compile(GL_VERTEX_SHADER, kVertexShader), fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // The linked program no longer needs the shader objects; while still attached they are only
  // marked, and go when the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  int ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) throw std::runtime_error("shader program does not link");
  // The names must match the shader sources exactly. A name not found gives -1, and setting a
  // uniform at -1 is silently ignored.
  u_mvp_ = glGetUniformLocation(program_, "mvp");
  u_model_ = glGetUniformLocation(program_, "model");
  u_colour_ = glGetUniformLocation(program_, "colour");
  u_light_dir_ = glGetUniformLocation(program_, "light_dir");
  u_light_colour_ = glGetUniformLocation(program_, "light_colour");
  u_ambient_ = glGetUniformLocation(program_, "ambient");
  u_camera_ = glGetUniformLocation(program_, "camera");
  u_fog_mode_ = glGetUniformLocation(program_, "fog_mode");
  u_fog_density_ = glGetUniformLocation(program_, "fog_density");
  u_fog_colour_ = glGetUniformLocation(program_, "fog_colour");
  cube_ = upload(cube_vertices());
  sphere_ = upload(sphere_vertices());
  cylinder_ = upload(cylinder_vertices());
}

GlSceneRenderer::~GlSceneRenderer() {
  auto release = [](Mesh& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteVertexArrays(1, &m.vao);
  };
  release(cube_);
  release(sphere_);
  release(cylinder_);
  for (auto& [_, m] : meshes_) release(m);
  glDeleteProgram(program_);
}

// Expects whole triangles in the interleaved layout. The vertex array records the layout and its
// buffer, so drawing needs only the vao bound.
GlSceneRenderer::Mesh GlSceneRenderer::upload(const std::vector<float>& vertices) {
  Mesh m;
  m.vertex_count = static_cast<int>(vertices.size() / 6);
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
  // The pointer call captures the buffer bound at that moment, so the bind above must come first.
  // A vertex takes 24 bytes, and its normal starts at byte 12.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(1);
  glBindVertexArray(0);
  return m;
}

// The cache key is the address of the data, not its contents: a mesh already uploaded is not read
// again. The returned reference stays valid as later meshes are added, since map nodes do not
// move.
const GlSceneRenderer::Mesh& GlSceneRenderer::mesh_for(const MeshData& data) {
  auto it = meshes_.find(&data);
  if (it == meshes_.end()) it = meshes_.emplace(&data, upload(mesh_vertices(data))).first;
  return it->second;
}

void GlSceneRenderer::draw(const SceneView& view, int width, int height) {
  const RenderSettings& s = view.settings;
  // The sky: the fog's colour when there is fog, so the distance melts into it.
  Color sky = s.fog ? s.fog_color : Color{0.52f, 0.72f, 0.9f};
  glViewport(0, 0, width, height);
  glClearColor(sky.r, sky.g, sky.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Without a camera the frame is just the cleared sky.
  if (!view.camera) return;

  glEnable(GL_DEPTH_TEST);
  // The cube's triangles wind the opposite way to those of the sphere and cylinder, so culling
  // would strip the outside of one or the other.
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(program_);
  const CameraView& cam = *view.camera;
  // Matrices apply from right to left: the view first, then the projection. draw_one puts the
  // model matrix on the far right.
  Mat4 view_projection = cam.projection * cam.view;
  uniform(u_light_colour_, {view.light.colour.r * view.light.intensity, view.light.colour.g * view.light.intensity,
                            view.light.colour.b * view.light.intensity});
  glUniform3f(u_light_dir_, view.light.direction.x, view.light.direction.y, view.light.direction.z);
  uniform(u_ambient_, s.ambient_light);
  glUniform3f(u_camera_, cam.position.x, cam.position.y, cam.position.z);
  // The cast relies on the enum's values being the numbers the fragment shader tests; 0 turns fog
  // off whatever mode is set.
  glUniform1i(u_fog_mode_, s.fog ? static_cast<int>(s.fog_mode) : 0);
  glUniform1f(u_fog_density_, s.fog_density);
  uniform(u_fog_colour_, s.fog_color);

  auto draw_one = [&](const Mesh& mesh, const Mat4& model, Color colour) {
    Mat4 mvp = view_projection * model;
    glUniformMatrix4fv(u_mvp_, 1, GL_FALSE, mvp.m);
    glUniformMatrix4fv(u_model_, 1, GL_FALSE, model.m);
    uniform(u_colour_, colour);
    glBindVertexArray(mesh.vao);
    glDrawArrays(GL_TRIANGLES, 0, mesh.vertex_count);
  };

  // The ground: a wide plain a little below the track, under the camera wherever it goes.
  Vec3 under{std::round(cam.position.x), -0.06f, std::round(cam.position.z)};
  // The slab is 1 thick and centred at -0.56, so its top lies at -0.06. It reaches 2000 units each
  // way from the camera's position rounded to whole units.
  draw_one(cube_, Mat4::translation(under - Vec3{0, 0.5f, 0}) * Mat4::scaling({4000, 1, 4000}), {0.36f, 0.55f, 0.3f});

  for (const DrawItem& item : view.items) {
    switch (item.shape) {
      case DrawItem::Shape::Box: draw_one(cube_, item.model, item.colour); break;
      case DrawItem::Shape::Sphere: draw_one(sphere_, item.model, item.colour); break;
      case DrawItem::Shape::Cylinder: draw_one(cylinder_, item.model, item.colour); break;
      case DrawItem::Shape::Mesh:
        // An item without mesh data is skipped.
        if (item.mesh) draw_one(mesh_for(*item.mesh), item.model, item.colour);
        break;
    }
  }
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace bt::window
