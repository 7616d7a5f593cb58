#pragma once
// Opening a web address in the device's browser or store application.
//
// Only web and store addresses are opened: http://host..., https://host... (the store's web
// form included) and market://... . Anything else (file:, javascript:, intent:, no scheme, a
// user name before the host) and any address with a byte outside the plain URL characters
// (spaces, line breaks and other control bytes, quotes, backticks, ';', '|', '$', '<', '>',
// '\', bytes beyond ASCII) is refused and the refusal is recorded in the trace (kind "web").
// Such addresses come from content files, so they are treated as outside input.
//
// A headless run only records the opening. A run with a window sets launch_system_opener: the
// system opener (xdg-open) is started with the address as its one argument, by posix_spawnp
// with an argument vector, never through a shell; its output goes to /dev/null and the child is
// reaped at the end of a later frame.
//
//   bt::Browser::install(world, {.launch_system_opener = has_window});
//   bt::open_url(world(), PrivacyPolicy);  // from a component

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "engine/core/engine_system.h"

namespace bt {

class World;

// Whether an address may be opened, and if not, why (one short phrase).
struct WebAddressCheck {
  bool allowed = false;
  std::string reason;  // empty when allowed
};
WebAddressCheck check_web_address(std::string_view address);

// The address as it may appear on a trace line: at most 200 bytes, control and non-ASCII bytes
// as \xNN, quotes and backslashes escaped.
std::string printable_address(std::string_view address);

struct BrowserOptions {
  // Starts the system opener for allowed addresses. Only a run with a window turns this on.
  bool launch_system_opener = false;
  std::string opener = "xdg-open";  // looked up on PATH
  // Starts a program from an argument vector (argv[0] is the program) and returns its process
  // id to reap (0: nothing to reap), or -1 with a one-line error. Empty: spawn_detached. Tests
  // put a recorder here.
  std::function<pid_t(const std::vector<std::string>& argv, std::string& error)> launcher;
};

class Browser final : public EngineSystem {
 public:
  Browser(World& world, BrowserOptions options);
  ~Browser() override;
  // Adds the system to `world`, or gives the installed one its new options.
  static Browser& install(World& world, BrowserOptions options = {});

  // Opens `address` if it is allowed; false when it was refused or the opener did not start.
  bool open(std::string_view address);
  const BrowserOptions& options() const { return options_; }

  void end_of_frame(World&) override;  // reaps opener processes that have ended

 private:
  World& world_;
  BrowserOptions options_;
  std::vector<pid_t> children_;
};

// Opens `address` through the world's Browser; a world without one behaves as a headless run
// (the checks and the trace, no opener).
bool open_url(World& world, std::string_view address);

// Starts `argv` with posix_spawnp, stdin, stdout and stderr on /dev/null. The default launcher.
pid_t spawn_detached(const std::vector<std::string>& argv, std::string& error);

}  // namespace bt
