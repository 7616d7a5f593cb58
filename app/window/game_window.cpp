#include "app/window/game_window.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <deque>
#include <iostream>
#include <memory>
#include <thread>

#include "app/window/gl_scene_renderer.h"
#include "app/window/input_recorder.h"
#include "app/window/keyboard_router.h"
#include "app/window/pointer_router.h"
#include "app/window/scene_view.h"
#include "app/window/screenshot.h"
#include "app/window/synthetic_events.h"
#include "app/window/ui_layout.h"
#include "app/window/ui_painter.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/ui/ui_system.h"

namespace bt::window {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = static_cast<int>(kScreenWidth), kHeight = static_cast<int>(kScreenHeight);
constexpr double kDrawInterval = 1.0 / 60;  // the window draws at most this often
constexpr std::size_t kTimelineLines = 10;

SDL_Keycode keycode(const std::string& name) {
  if (name == "Escape") return SDLK_ESCAPE;
  if (name == "Return") return SDLK_RETURN;
  if (name == "Space") return SDLK_SPACE;
  return SDLK_F1;
}

void push(const SyntheticEvent& e, Uint32 window_id) {
  SDL_Event ev{};
  switch (e.kind) {
    case SyntheticEvent::Kind::Down:
    case SyntheticEvent::Kind::Up:
      ev.type = e.kind == SyntheticEvent::Kind::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      ev.button.windowID = window_id;
      ev.button.button = SDL_BUTTON_LEFT;
      ev.button.state = e.kind == SyntheticEvent::Kind::Down ? SDL_PRESSED : SDL_RELEASED;
      ev.button.clicks = 1;
      ev.button.x = static_cast<int>(e.point.x);
      ev.button.y = static_cast<int>(e.point.y);
      break;
    case SyntheticEvent::Kind::Move:
      ev.type = SDL_MOUSEMOTION;
      ev.motion.windowID = window_id;
      ev.motion.x = static_cast<int>(e.point.x);
      ev.motion.y = static_cast<int>(e.point.y);
      break;
    case SyntheticEvent::Kind::Key:
      ev.type = SDL_KEYDOWN;
      ev.key.windowID = window_id;
      ev.key.state = SDL_PRESSED;
      ev.key.keysym.sym = keycode(e.key);
      break;
  }
  SDL_PushEvent(&ev);
}

// SDL and its window and context, released in the right order whatever happens.
struct SdlWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool imgui = false;
  ~SdlWindow() {
    if (imgui) {
      ImGui_ImplOpenGL3_Shutdown();
      ImGui_ImplSDL2_Shutdown();
      ImGui::DestroyContext();
    }
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

}  // namespace

struct GameWindow::Parts {
  SdlWindow sdl;  // first in, last out: the rest needs its context
  UiFonts fonts;
  std::unique_ptr<GlSceneRenderer> scene;
  std::vector<SyntheticEvent> synthetic;
  InputRecorder recorder;
};

GameWindow::GameWindow(WindowSettings settings) : settings_(std::move(settings)), parts_(std::make_unique<Parts>()) {}
GameWindow::~GameWindow() = default;

std::unique_ptr<GameWindow> GameWindow::open(const WindowSettings& settings, std::string& error) {
  std::unique_ptr<GameWindow> w(new GameWindow(settings));
  Parts& p = *w->parts_;
  if (!settings.events.empty()) {
    std::vector<std::string> errors;
    auto loaded = load_synthetic_events(settings.events, errors);
    if (!loaded) {
      error = errors.front();
      for (std::size_t i = 1; i < errors.size(); ++i) error += "\n" + errors[i];
      return nullptr;
    }
    p.synthetic = std::move(*loaded);
  }
  if (!p.recorder.open(settings.record, error)) return nullptr;

  SdlWindow& sdl = p.sdl;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  sdl.window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
  if (sdl.window) sdl.context = SDL_GL_CreateContext(sdl.window);
  if (!sdl.window || !sdl.context) {
    error = std::string("cannot open an OpenGL 3.3 window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(sdl.window, sdl.context);
  SDL_GL_SetSwapInterval(1);  // paced to the display where it has one

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // the window leaves no files behind
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(sdl.window, sdl.context);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  sdl.imgui = true;
  p.fonts = load_fonts();

  try {
    p.scene = std::make_unique<GlSceneRenderer>();
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  return w;
}

int GameWindow::run(const WindowGame& game) {
  const WindowSettings& settings = settings_;
  World& world = *game.world;
  SdlWindow& sdl = parts_->sdl;
  const UiFonts& fonts = parts_->fonts;
  GlSceneRenderer* scene = parts_->scene.get();
  const std::vector<SyntheticEvent>& synthetic = parts_->synthetic;
  InputRecorder& recorder = parts_->recorder;

  // Shared with the trace's listener, which outlives this call.
  auto timeline = std::make_shared<std::deque<std::string>>();
  world.trace().add_listener([timeline](const TraceEntry& e) {
    timeline->push_back(Trace::format(e));
    while (timeline->size() > kTimelineLines) timeline->pop_front();
  });

  auto* input = world.system<InputSystem>();
  const float aspect = kScreenWidth / kScreenHeight;
  PointerRouter router([&world, aspect](Vec2 p) -> std::optional<InputAction> {
    SceneView v = collect_scene(world, aspect);
    if (!v.camera) return std::nullopt;
    Ray r = screen_ray(*v.camera, p, {kScreenWidth, kScreenHeight});
    return InputAction::tap_ray(r.origin, r.direction);
  });
  KeyboardRouter keyboard;
  auto send = [&](const std::vector<InputAction>& actions) {
    if (!input) return;
    for (const auto& a : actions) recorder.send(*input, a, world.time().real_time, settings.frame);
  };

  std::vector<Screenshot> shots = settings.screenshots;
  std::stable_sort(shots.begin(), shots.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
  std::size_t next_shot = 0, next_event = 0;
  bool overlay = false, running = true;
  int status = 0;
  const Clock::time_point wall_start = Clock::now();
  Clock::time_point last_draw = wall_start;
  double frame_ms = 0;
  double sim_start = world.time().real_time;

  while (running) {
    // Made-up events that are due join SDL's queue and come out of it as real ones do.
    while (next_event < synthetic.size() && synthetic[next_event].at <= world.time().real_time)
      push(synthetic[next_event++], SDL_GetWindowID(sdl.window));

    float scale = 1;
    {
      int dw = kWidth, dh = kHeight;
      SDL_GL_GetDrawableSize(sdl.window, &dw, &dh);
      scale = static_cast<float>(dw) / kScreenWidth;
    }
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      ImGui_ImplSDL2_ProcessEvent(&ev);
      switch (ev.type) {
        case SDL_QUIT: running = false; break;
        case SDL_WINDOWEVENT:
          if (ev.window.event == SDL_WINDOWEVENT_CLOSE) running = false;
          break;
        case SDL_KEYDOWN:
          if (ev.key.repeat) break;
          if (ev.key.keysym.sym == SDLK_F1) overlay = !overlay;
          else send(keyboard.down(SDL_GetKeyName(ev.key.keysym.sym)));
          break;
        case SDL_KEYUP:
          send(keyboard.up(SDL_GetKeyName(ev.key.keysym.sym)));
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
          // Window points are in the layout's 1280 x 720 (they differ only on a scaled display).
          float wx = ev.type == SDL_MOUSEMOTION ? ev.motion.x : ev.button.x;
          float wy = ev.type == SDL_MOUSEMOTION ? ev.motion.y : ev.button.y;
          int ww = kWidth, wh = kHeight;
          SDL_GetWindowSize(sdl.window, &ww, &wh);
          Vec2 p{wx * kScreenWidth / ww, wy * kScreenHeight / wh};
          auto ui = layout_ui(world);
          if (ev.type == SDL_MOUSEMOTION) send(router.move(ui, p));
          else if (ev.button.button != SDL_BUTTON_LEFT) break;
          else if (ev.type == SDL_MOUSEBUTTONDOWN) send(router.down(ui, p));
          else send(router.up(ui, p));
          break;
        }
        default: break;
      }
    }
    if (!running) break;

    // Frames fall due with real time; none runs past a made-up event or a screenshot that is due.
    double wall = std::chrono::duration<double>(Clock::now() - wall_start).count();
    double due_until = sim_start + wall * settings.speed;
    int budget = std::max(8, static_cast<int>(std::ceil(settings.speed * 8)));
    for (int n = 0; n < budget; ++n) {
      double now = world.time().real_time;
      if (now + settings.frame > due_until + 1e-9) break;
      if (next_event < synthetic.size() && synthetic[next_event].at <= now) break;
      if (next_shot < shots.size() && shots[next_shot].at <= now) break;
      if (settings.exit_after && now >= *settings.exit_after) break;
      game.step(static_cast<float>(settings.frame));
      if (world.quit_requested()) break;
    }
    if (world.quit_requested()) running = false;
    if (auto* ui_system = world.system<UiSystem>()) SDL_ShowCursor(ui_system->cursor_visible() ? SDL_ENABLE : SDL_DISABLE);

    bool shot_due = next_shot < shots.size() && shots[next_shot].at <= world.time().real_time;
    bool exit_due = settings.exit_after && world.time().real_time >= *settings.exit_after;
    Clock::time_point now_wall = Clock::now();
    if (!shot_due && !exit_due && running && std::chrono::duration<double>(now_wall - last_draw).count() < kDrawInterval) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    frame_ms = std::chrono::duration<double, std::milli>(now_wall - last_draw).count();
    last_draw = now_wall;

    int dw = kWidth, dh = kHeight;
    SDL_GL_GetDrawableSize(sdl.window, &dw, &dh);
    scene->draw(collect_scene(world, aspect), dw, dh);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    paint_ui(layout_ui(world), fonts, scale);
    if (overlay) {
      OverlayInfo info;
      info.frame_ms = frame_ms;
      info.game_time = world.time().time;
      info.real_time = world.time().real_time;
      info.wall_time = std::chrono::duration<double>(now_wall - wall_start).count();
      info.time_scale = world.time().time_scale;
      info.timeline = timeline.get();
      paint_overlay(info);
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    while (next_shot < shots.size() && shots[next_shot].at <= world.time().real_time) {
      std::string error;
      if (!write_screenshot(shots[next_shot].file, dw, dh, error)) {
        std::cerr << "bullet-train: " << error << "\n";
        status = 1;
      }
      ++next_shot;
    }
    SDL_GL_SwapWindow(sdl.window);
    if (exit_due) running = false;
  }
  if (game.close) game.close(settings.exit_after && world.time().real_time >= *settings.exit_after
                                 ? "the window's time passed"
                                 : world.quit_requested() ? "the game quit" : "the window was closed");
  for (; next_shot < shots.size(); ++next_shot) {
    char line[96];
    std::snprintf(line, sizeof line, "screenshot at %g s not taken: the window closed at %.2f s of the run: ",
                  shots[next_shot].at, world.time().real_time);
    std::cerr << "bullet-train: " << line << shots[next_shot].file.string() << "\n";
    status = 1;
  }
  return status;
}

}  // namespace bt::window
