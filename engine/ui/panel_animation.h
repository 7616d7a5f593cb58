#pragma once
// The open/close animation of a UI panel. One call, toggle(), flips the panel between open
// and closed; the panel then moves over `duration` seconds, of game time by default or of
// real time (so it runs while the time scale is 0).
//
// Headless, "moving" is the openness going from 0 (closed) to 1 (open) or back; nothing is
// drawn. A toggle during a transition reverses it from where it stands, so the way back takes
// as long as the way out did. A toggle made during a frame moves the panel from the next frame
// on. Each toggle is recorded ("panel": "LevelCompletePanel opened" / "... closed") with the
// duration and clock in the data.
//
// The panel only moves while its object is active and the component enabled.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace bt {

class PanelAnimation : public Component {
  BT_COMPONENT(PanelAnimation, Component)
 public:
  float duration = 0.5f;       // seconds for a full open or close; 0 or less: at once
  bool real_time = false;      // count real seconds instead of game seconds
  bool open_at_start = false;  // the state before the first toggle

  void toggle();
  void set_real_time(bool on) { real_time = on; }
  void set_duration(float seconds) { duration = seconds; }

  // The state the last toggle chose (open_at_start before any), whether or not the panel has
  // finished moving there.
  bool is_open() const;
  bool in_transition() const;
  // How far the current transition has come, 0 to 1; 1 when none is running.
  float progress() const;
  // 0 closed to 1 open: where the panel stands now.
  float openness() const;
  // Closed and not moving: no part of it is on screen.
  bool fully_closed() const { return !is_open() && !in_transition(); }

  void update() override;

 private:
  // The state comes from open_at_start on first use, so fields set after the component was
  // added (in code, or by a content file) count.
  void settle() const;

  mutable bool settled_ = false;
  mutable bool open_ = false;
  mutable double openness_ = 0;
  double from_ = 0;  // openness when the current transition began
  std::int64_t toggled_in_frame_ = -1;
};

}  // namespace bt
