/*
 * Opens an SDL window with an OpenGL 3.3 context and ImGui, then plays a game in it until
 * something ends the run. open() reads the events file and opens the recording before it starts
 * SDL, and builds the renderer last, once a context is current. run() lends those parts to a
 * WindowLoop, whose turns take input, step the frames that are due and draw. Made-up events go
 * through SDL's queue like real ones, then through the pointer or keyboard router and the recorder
 * to the input system. Wall time sets how many frames are due, while events, screenshots and the
 * exit are timed by the world's real_time.
 */
#include "app/window/game_window.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

// Has to come before the GL header, which checks it when deciding whether to declare the extension
// functions' prototypes.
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

// Names other than these three become F1, the overlay's key, so a further key needs its own line
// here.
SDL_Keycode keycode(const std::string& name) {
  if (name == "Escape") return SDLK_ESCAPE;
  if (name == "Return") return SDLK_RETURN;
  if (name == "Space") return SDLK_SPACE;
  return SDLK_F1;
}

// Zero-initialising the event leaves key.repeat at 0; otherwise take_events() would drop the key
// as a repeat. Points are cut to whole numbers, and a Key event pushes a press with no release.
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
  // ImGui's backends go first, while the GL context still exists, then the context, then its
  // window. The checks let a half-opened window be torn down too; SDL_Quit runs even when open()
  // returned before SDL_Init, as after a bad events file.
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
// Defined here because unique_ptr needs the complete Parts to delete it, and the header only
// declares it.
GameWindow::~GameWindow() = default;

// Each early return drops `w`, and with it whatever Parts holds by then, so the failure paths need
// no clean-up of their own.
std::unique_ptr<GameWindow> GameWindow::open(const WindowSettings& settings, std::string& error) {
  std::unique_ptr<GameWindow> w(new GameWindow(settings));
  Parts& p = *w->parts_;
  if (!settings.events.empty()) {
    std::vector<std::string> errors;
    auto loaded = load_synthetic_events(settings.events, errors);
    if (!loaded) {
      // Relies on the loader leaving at least one error when it returns nothing. Several are
      // joined by newlines, with none at the end.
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
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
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
  // The result is ignored: where the display does not pace the swap, kDrawInterval still limits
  // drawing.
  SDL_GL_SetSwapInterval(1);  // paced to the display where it has one

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // the window leaves no files behind
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(sdl.window, sdl.context);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  // Set once both backends are up, so the destructor's shutdowns match their inits, and before the
  // renderer, whose constructor may throw.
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

namespace {

// One run of the window: its state between frames, and the four things each turn does.
class WindowLoop {
 public:
  // Members initialise in the order they are declared: world_ must precede input_ and sim_start_,
  // and wall_start_ must precede last_draw_. The tap callback holds `this`, so the loop must stay
  // where it was built.
  WindowLoop(const WindowSettings& settings, const WindowGame& game, SdlWindow& sdl, const UiFonts& fonts,
             GlSceneRenderer& scene, const std::vector<SyntheticEvent>& synthetic, InputRecorder& recorder)
      : settings_(settings), game_(game), world_(*game.world), sdl_(sdl), fonts_(fonts), scene_(scene),
        synthetic_(synthetic), recorder_(recorder), input_(world_.system<InputSystem>()),
        router_([this](Vec2 p) { return scene_tap(p); }), shots_(settings.screenshots),
        wall_start_(Clock::now()), last_draw_(wall_start_), sim_start_(world_.time().real_time) {
    // shot_due() looks only at the next shot, so times must ascend. Shots with equal times keep
    // the order they were given in.
    std::stable_sort(shots_.begin(), shots_.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
    // Shared with the trace's listener, which outlives the loop.
    auto timeline = timeline_;
    world_.trace().add_listener([timeline](const TraceEntry& e) {
      timeline->push_back(Trace::format(e));
      while (timeline->size() > kTimelineLines) timeline->pop_front();
    });
  }

  int run() {
    while (running_) {
      take_events();
      if (!running_) break;
      run_due_frames();
      draw_when_due();
    }
    return finish();
  }

 private:
  double now() const { return world_.time().real_time; }
  bool shot_due() const { return next_shot_ < shots_.size() && shots_[next_shot_].at <= now(); }
  // Only the head of the list is checked, so the events must already be in time order; an early
  // one behind a later one would wait for it.
  bool event_due() const { return next_event_ < synthetic_.size() && synthetic_[next_event_].at <= now(); }
  bool exit_due() const { return settings_.exit_after && now() >= *settings_.exit_after; }

  // Gives no action when there is no active camera. The ray uses the layout's size, which matches
  // the point mouse() has already scaled.
  std::optional<InputAction> scene_tap(Vec2 p) const {
    SceneView v = collect_scene(world_, kScreenWidth / kScreenHeight);
    if (!v.camera) return std::nullopt;
    Ray r = screen_ray(*v.camera, p, {kScreenWidth, kScreenHeight});
    return InputAction::tap_ray(r.origin, r.direction);
  }

  void send(const std::vector<InputAction>& actions) {
    // A world without an input system drops the actions, and they are not recorded either.
    if (!input_) return;
    for (const auto& a : actions) recorder_.send(*input_, a, now(), settings_.frame);
  }

  void take_events() {
    // Made-up events that are due join SDL's queue and come out of it as real ones do.
    while (event_due()) push(synthetic_[next_event_++], SDL_GetWindowID(sdl_.window));
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      ImGui_ImplSDL2_ProcessEvent(&ev);
      switch (ev.type) {
        case SDL_QUIT: running_ = false; break;
        case SDL_WINDOWEVENT:
          if (ev.window.event == SDL_WINDOWEVENT_CLOSE) running_ = false;
          break;
        case SDL_KEYDOWN:
          // A held key counts as one press, and does not flicker the overlay.
          if (ev.key.repeat) break;
          if (ev.key.keysym.sym == SDLK_F1) overlay_ = !overlay_;
          else send(keyboard_.down(SDL_GetKeyName(ev.key.keysym.sym)));
          break;
        case SDL_KEYUP: send(keyboard_.up(SDL_GetKeyName(ev.key.keysym.sym))); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: mouse(ev); break;
        default: break;
      }
    }
  }

  void mouse(const SDL_Event& ev) {
    bool motion = ev.type == SDL_MOUSEMOTION;
    // `motion` is tested first because the event is a union: its button fields mean nothing in a
    // motion event.
    if (!motion && ev.button.button != SDL_BUTTON_LEFT) return;
    // Window points in the layout's 1280 x 720 (they differ only on a scaled display).
    int ww = kWidth, wh = kHeight;
    SDL_GetWindowSize(sdl_.window, &ww, &wh);
    float wx = motion ? ev.motion.x : ev.button.x, wy = motion ? ev.motion.y : ev.button.y;
    // In a window 640 points wide, x = 320 becomes 320 * 1280 / 640 = 640, the middle of the
    // layout.
    Vec2 p{wx * kScreenWidth / ww, wy * kScreenHeight / wh};
    auto ui = layout_ui(world_);
    if (motion) send(router_.move(ui, p));
    else if (ev.type == SDL_MOUSEBUTTONDOWN) send(router_.down(ui, p));
    else send(router_.up(ui, p));
  }

  // Frames fall due with real time; none runs past a made-up event or a screenshot that is due.
  void run_due_frames() {
    double wall = std::chrono::duration<double>(Clock::now() - wall_start_).count();
    // Counted from the start, not from the last turn, so rounding does not build up: at speed 4,
    // half a second of wall time makes 2 s of the run due.
    double due_until = sim_start_ + wall * settings_.speed;
    // At least 8 frames a turn, or 160 at speed 20. A game slower than real time thus still
    // returns to input and drawing; the frames left over stay due for later turns.
    int budget = std::max(8, static_cast<int>(std::ceil(settings_.speed * 8)));
    for (int n = 0; n < budget && !world_.quit_requested(); ++n) {
      // The 1e-9 lets a frame ending exactly at the due time run despite rounding. Stopping for an
      // event or a shot lets the next step of the loop handle it at this frame boundary, whatever
      // the speed.
      if (now() + settings_.frame > due_until + 1e-9 || event_due() || shot_due() || exit_due()) break;
      game_.step(static_cast<float>(settings_.frame));
    }
    if (world_.quit_requested()) running_ = false;
    if (auto* ui_system = world_.system<UiSystem>()) SDL_ShowCursor(ui_system->cursor_visible() ? SDL_ENABLE : SDL_DISABLE);
  }

  void draw_when_due() {
    bool exit_now = exit_due();
    Clock::time_point wall = Clock::now();
    // A due shot, the exit or a game that has just quit skips the wait, so the last state is drawn
    // before the loop ends.
    if (!shot_due() && !exit_now && running_ && std::chrono::duration<double>(wall - last_draw_).count() < kDrawInterval) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return;
    }
    double frame_ms = std::chrono::duration<double, std::milli>(wall - last_draw_).count();
    last_draw_ = wall;

    int dw = kWidth, dh = kHeight;
    // Pixels, which can outnumber window points on a high-density display: 2560 across gives the
    // UI a scale of 2.
    SDL_GL_GetDrawableSize(sdl_.window, &dw, &dh);
    scene_.draw(collect_scene(world_, kScreenWidth / kScreenHeight), dw, dh);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    paint_ui(layout_ui(world_), fonts_, static_cast<float>(dw) / kScreenWidth);
    if (overlay_) {
      OverlayInfo info;
      info.frame_ms = frame_ms;
      info.game_time = world_.time().time;
      info.real_time = now();
      info.wall_time = std::chrono::duration<double>(wall - wall_start_).count();
      info.time_scale = world_.time().time_scale;
      info.timeline = timeline_.get();
      paint_overlay(info);
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    // Taken after the UI is rendered and before the swap, which leaves the back buffer undefined.
    // Shots due together share one picture. A failed write sets the status but still moves on, so
    // finish() does not report it again.
    for (; shot_due(); ++next_shot_) {
      std::string error;
      if (!write_screenshot(shots_[next_shot_].file, dw, dh, error)) {
        std::cerr << "bullet-train: " << error << "\n";
        status_ = 1;
      }
    }
    SDL_GL_SwapWindow(sdl_.window);
    if (exit_now) running_ = false;
  }

  // The exit time takes precedence over a quit when both hold. Shots still pending are each
  // reported and make the status 1.
  int finish() {
    if (game_.close)
      game_.close(exit_due() ? "the window's time passed" : world_.quit_requested() ? "the game quit" : "the window was closed");
    for (; next_shot_ < shots_.size(); ++next_shot_) {
      char line[96];
      std::snprintf(line, sizeof line, "screenshot at %g s not taken: the window closed at %.2f s of the run: ",
                    shots_[next_shot_].at, now());
      // The path is streamed apart from the fixed buffer, so a long one is not cut short.
      std::cerr << "bullet-train: " << line << shots_[next_shot_].file.string() << "\n";
      status_ = 1;
    }
    return status_;
  }

  const WindowSettings& settings_;
  const WindowGame& game_;
  World& world_;
  SdlWindow& sdl_;
  const UiFonts& fonts_;
  GlSceneRenderer& scene_;
  const std::vector<SyntheticEvent>& synthetic_;
  InputRecorder& recorder_;
  InputSystem* input_;
  PointerRouter router_;
  KeyboardRouter keyboard_;
  // A copy, because the constructor sorts it and the settings are const.
  std::vector<Screenshot> shots_;
  std::size_t next_shot_ = 0, next_event_ = 0;
  std::shared_ptr<std::deque<std::string>> timeline_ = std::make_shared<std::deque<std::string>>();
  bool overlay_ = false, running_ = true;
  int status_ = 0;
  const Clock::time_point wall_start_;
  Clock::time_point last_draw_;
  const double sim_start_;
};

}  // namespace

// game.world must not be null and game.step must be callable, as the loop uses both unchecked;
// only game.close may be empty. The loop lives for this one call and borrows everything else by
// reference.
int GameWindow::run(const WindowGame& game) {
  Parts& p = *parts_;
  return WindowLoop(settings_, game, p.sdl, p.fonts, *p.scene, p.synthetic, p.recorder).run();
}

}  // namespace bt::window
