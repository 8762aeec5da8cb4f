#pragma once
// What the desktop program settles before Qt starts: --version and --help print and end the
// program, and without a display it ends with a message and status 1 instead of letting Qt
// abort. No Qt here: the checks must run before a QApplication exists.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tarnvel {

// The environment texts the display check reads; empty when unset.
struct DisplayEnvironment {
  std::string qpa_platform;     // $QT_QPA_PLATFORM
  std::string wayland_display;  // $WAYLAND_DISPLAY
  std::string runtime_dir;      // $XDG_RUNTIME_DIR
  std::string display;          // $DISPLAY
  static DisplayEnvironment Current();
};

// True when Qt has somewhere to show windows: a platform that needs no display (offscreen),
// a Wayland socket, a local X server that accepts a connection, or a remote X display (which
// only Qt can try).
bool DisplayAvailable(const DisplayEnvironment& environment);

// arguments: the command line without the program name. Returns the exit status when the
// program is to end now, having written its text to out (--version, --help) or err.
std::optional<int> HandleStartOptions(const std::vector<std::string>& arguments,
                                      const DisplayEnvironment& environment, std::ostream& out,
                                      std::ostream& err);

}  // namespace tarnvel
