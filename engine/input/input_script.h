#pragma once
// Input scripts: what a player does, and when. Two forms, one meaning.
//
// Line form (one statement a line; '#' starts a comment; "quotes" hold spaces):
//
//   at <seconds> [game|real] <action>
//   after scene <index>
//   after trace <kind> <word>...
//   play <script>
//   expect <kind> <word>...
//
//   <action> :=
//     press <button>                    a tap on the named UI button (object name or path)
//     key <key> [for <seconds>]         a key goes down; up in the next frame, or after <seconds>
//     hold <axis> <value> [for <seconds>]  the axis reads <value> (until released, or for <seconds>)
//     release <key-or-axis>             ends a key or axis hold
//     slide <slider> <value>            a drag of the named slider to <value>
//     tap <x> <y>                       a press at a screen point (on the collider under it)
//     tap object <path>                 a press on that object's collider
//     tap ray <ox> <oy> <oz> <dx> <dy> <dz>  a press on the first collider along a world ray
//     pointer <x> <y>                   the pointer moves to a screen point
//     mouse <0|1|2|left|right|middle> [for <seconds>]  a mouse button goes down
//     stick <x> <y> [for <seconds>]     the on-screen joystick is held at (x, y), -1 to 1 each
//     scroll <value>                    the scroll wheel turns for one frame
//
//   at 3.5 press Next
//   at 3.5 real press Next
//   at 4 key Return
//   at 4 hold Horizontal 1 for 2
//   at 5 slide Speed 0.8
//   at 6 tap 320 200
//   expect panel LevelCompletePanel open
//
// Times are seconds since the run began, of game time (the default) or real time. After an
// "after scene N" line they count from the moment scene N is next loaded instead (on both
// clocks), so that a session can play a level's walkthrough as it stands: each such section
// waits for a load of its scene that comes after the previous section began, and its events
// are not due before then. An "after trace <kind> <word>..." section waits instead for a
// timeline entry of that kind whose text holds every word (as "expect trace" matches them),
// recorded after the previous section began, and counts from the input step of the next
// frame: a walkthrough brakes when the slow zone is entered, whatever the train's pace. Keys and
// axes take the names of keys.h, in any case; axis values of "Horizontal" and "Vertical" lie
// in -1..1; "for" lasts more than 0 seconds.
//
// "play <script>" plays another script's events where it stands, timed as that script times
// them: a level's own walkthrough inside a session's "after scene N" section. The script is
// a file beside this one (a plain name, no folders); it may not have "after scene" sections
// or play others itself, and its expectations are its own run's, so they are left out. Its
// "after trace" sections come in turn after the section that plays it began.
//
// JSON form: the same statements as objects.
//
//   {"events": [{"at": 3.5, "clock": "real", "press": "Next"},
//               {"at": 4, "key": "Return", "for": 2},
//               {"at": 4, "hold": "Horizontal", "value": 1, "for": 2},
//               {"at": 4.5, "release": "Horizontal"},
//               {"at": 5, "slide": "Speed", "value": 0.8},
//               {"at": 6, "tap": [320, 200]},
//               {"at": 6, "tap": {"object": "Enemy1"}},
//               {"at": 6, "tap": {"origin": [0, 10, 0], "direction": [0, -1, 0]}},
//               {"at": 6, "pointer": [320, 200]},
//               {"at": 6, "mouse": "right", "for": 0.5},
//               {"at": 6, "stick": [0.5, 1], "for": 2},
//               {"at": 6, "scroll": 0.1},
//               {"after_scene": 1},
//               {"play": "level01.txt"},
//               {"after_trace": "zone SlowZone entered"},
//               {"after_trace": ["ui", "LevelCompletePanel", "shown"]},
//               {"at": 6, "press": "TutorialOK"}],
//    "expect": ["panel LevelCompletePanel open", ["store", "LevelsUnlocked", "2"]]}
//
// Expectations are kept as a kind and its words, with their place; the command that runs the
// script decides what each kind means and checks them at the end.
//
// A script with faults is refused as a whole, with one line per fault: "walk.txt:3: what is
// wrong" (line form) or "walk.json: /events/2/for: what is wrong" (JSON form).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

namespace bt {

class LoadContext;

enum class InputClock { Game, Real };

enum class InputActionKind { Press, Key, Hold, Release, Slide, Tap, TapObject, TapRay, Pointer, Mouse, Stick, Scroll };

struct InputAction {
  InputActionKind kind = InputActionKind::Press;
  std::string name;  // button, key, axis, slider or object path, canonical
  float value = 0;   // axis, slider or scroll value
  Vec2 point;        // screen point of tap and pointer; deflection of stick
  Vec3 origin, direction;  // tap ray, world units
  int mouse_button = 0;    // 0 left, 1 right, 2 middle
  // Seconds a key, axis, mouse button or stick stays held; 0 for key and mouse means one
  // frame, and below 0 for axis and stick means until released.
  double hold_for = 0;

  static InputAction press(std::string button);
  static InputAction key(std::string key, double for_seconds = 0);
  static InputAction hold(std::string axis, float value, double for_seconds = -1);
  static InputAction release(std::string key_or_axis);
  static InputAction slide(std::string slider, float value);
  static InputAction tap(Vec2 screen_point);
  static InputAction tap_object(std::string path);
  static InputAction tap_ray(Vec3 origin, Vec3 direction);
  static InputAction pointer(Vec2 screen_point);
  static InputAction mouse(int button, double for_seconds = 0);
  static InputAction stick(Vec2 deflection, double for_seconds = -1);
  static InputAction scroll(float amount);

  // Why this action cannot happen ("unknown key 'Retrun'"), or empty. Names are made
  // canonical on the way.
  std::string check();
  // The action in line form: "hold Horizontal 1 for 2".
  std::string line() const;
};

struct InputEvent {
  double at = 0;  // seconds on `clock`, from the run's start or from its section's scene load
  InputClock clock = InputClock::Game;
  InputAction action;
  std::string place;  // "walk.txt:3", for the trace; empty for events made in code
  int section = -1;   // index into InputScript::sections; -1 counts from the run's start
};

struct InputExpectation {
  std::string kind;                // "panel"
  std::vector<std::string> words;  // {"LevelCompletePanel", "open"}
  std::string place;               // "walk.txt:7"
};

// "after scene N": the events that follow count from the next load of scene N. "after trace
// <kind> <word>...": from the frame after the next timeline entry that matches.
struct InputSection {
  int scene = 0;  // -1 for a trace section
  std::string place;
  std::string trace_kind;                // "zone"; empty for a scene section
  std::vector<std::string> trace_words;  // {"SlowZone", "entered"}

  static InputSection after_trace(std::string kind, std::vector<std::string> words, std::string place);
  bool waits_for_trace() const { return !trace_kind.empty(); }
  // The statement in line form: "after scene 1", "after trace zone SlowZone entered".
  std::string line() const;
};

// "play <script>", until load_input_script() has put that script's events in its place.
struct InputPlay {
  std::string script;        // the file name, beside the playing script
  int section = -1;          // the section its events count from
  std::size_t position = 0;  // where in `events` they go
  std::string place;
};

struct InputScript {
  std::string file;
  std::vector<InputSection> sections;  // in the order written
  std::vector<InputEvent> events;  // in the order written
  std::vector<InputExpectation> expectations;
  std::vector<InputPlay> plays;  // in the order written; empty once loaded from a file
};

// Parses either form: JSON when the first character that is not white space (after a UTF-8
// byte-order mark) is '{' or '['.
// Returns nothing when there are faults; each is one line in `errors`.
std::optional<InputScript> parse_input_script(std::string_view text, const std::string& file,
                                              std::vector<std::string>& errors);
// Reads and parses a file, and plays in it the scripts its "play" statements name.
std::optional<InputScript> load_input_script(const std::filesystem::path& path, std::vector<std::string>& errors);

// The JSON form from a parsed document; faults go to the context. Used by `validate`.
InputScript read_input_script_json(const nlohmann::json& doc, LoadContext& ctx);

}  // namespace bt
