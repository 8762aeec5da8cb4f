/*
 * Settles the command line before any Qt object exists. Only the first word counts, after skipping
 * a leading "--program-folder DIR" pair: --version or --help print to out and give status 0.
 * Otherwise, unless "-platform" appears anywhere, the display check must pass or the message goes
 * to err with status 1; nullopt lets the start go on. The check uses plain POSIX sockets and
 * environment texts, which Current() reads once so that tests can pass their own.
 */
#include "ui/start_options.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "core/version.h"
#include "platform/file_system.h"
#include "platform/program_folder.h"

namespace tarnvel {

namespace {

// An unset variable and an empty one both give "".
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Connects to a local socket; abstract names start with "@".
bool SocketAnswers(const std::string& name) {
  sockaddr_un address{};
  // A file path needs room for its terminating NUL inside sun_path, so a name of sun_path's full
  // size is refused.
  if (name.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, name.data(), name.size());
  socklen_t length = sizeof address;
  // For an abstract name the leading "@" becomes the NUL that marks the abstract namespace, and
  // the length covers only the name's bytes with no trailing NUL.
  if (name[0] == '@') {
    address.sun_path[0] = '\0';
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Success only means something listens: nothing is sent, and the socket is closed at once.
  const bool answered = ::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
  ::close(fd);
  return answered;
}

// DISPLAY is [host]:number[.screen]; a local server listens on /tmp/.X11-unix/X<number>, as a
// file or under the same abstract name.
bool XServerAnswers(const std::string& display) {
  // The last colon is taken, so a host part that itself contains colons stays whole.
  const size_t colon = display.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string host = display.substr(0, colon);
  // A remote display cannot be tested here, so it counts as available and is left to Qt.
  if (!host.empty() && host != "unix") return true;
  // The number runs to the first "." after the colon, or to the end when there is none: ":1.0"
  // gives "1" and "unix:10" gives "10".
  const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
  const std::string socket = "/tmp/.X11-unix/X" + number;
  // The socket file is tried first, then the same path as an abstract name.
  return SocketAnswers(socket) || SocketAnswers("@" + socket);
}

void PrintHelp(std::ostream& out) {
  out << "Usage: tarnvel [--program-folder DIR] [ARCHIVE.all]\n\n"
         "Tarn Vel! Backup, the desktop program: backs up folders into one archive, on demand\n"
         "or on a weekly schedule while it waits in the notification area. ARCHIVE.all opens\n"
         "that archive in the Archive Maintenance window.\n\n"
         "--program-folder DIR  where the settings and working files live. Without it: the\n"
         "                      folder of this program when you may write there, otherwise\n"
         "                      your own "
      << UserProgramFolder()
      << "\n"
         "--version             the program's version\n"
         "--help                this text\n\n"
         "Every operation also runs from the command line: tarnvel-cli --help.\n";
}

}  // namespace

DisplayEnvironment DisplayEnvironment::Current() {
  return {Variable("QT_QPA_PLATFORM"), Variable("WAYLAND_DISPLAY"), Variable("XDG_RUNTIME_DIR"),
          Variable("DISPLAY")};
}

bool DisplayAvailable(const DisplayEnvironment& environment) {
  const std::string& platform = environment.qpa_platform;
  // rfind(prefix, 0) == 0 tests for a prefix: "xcb" and "wayland-egl" fall through to the real
  // checks, while a platform such as "offscreen" is accepted straight away.
  if (!platform.empty() && platform.rfind("xcb", 0) != 0 && platform.rfind("wayland", 0) != 0) {
    return true;
  }
  if (!environment.wayland_display.empty()) {
    // A relative name is taken inside the runtime folder, so "wayland-0" becomes
    // "$XDG_RUNTIME_DIR/wayland-0". The socket only has to exist; no connection is tried.
    const std::string socket = environment.wayland_display[0] == '/'
                                   ? environment.wayland_display
                                   : environment.runtime_dir + "/" + environment.wayland_display;
    if (PathExists(socket)) return true;
  }
  // X is still tried when no Wayland socket exists, whatever QT_QPA_PLATFORM names.
  return !environment.display.empty() && XServerAnswers(environment.display);
}

std::optional<int> HandleStartOptions(const std::vector<std::string>& arguments,
                                      const DisplayEnvironment& environment, std::ostream& out,
                                      std::ostream& err) {
  size_t first = 0;
  // Only a leading pair is skipped, so "--program-folder DIR --version" prints the version, while
  // an archive name given first hides a --version after it.
  if (arguments.size() >= 2 && arguments[0] == "--program-folder") first = 2;
  // With no arguments the word is "" and matches no option.
  const std::string word = first < arguments.size() ? arguments[first] : "";
  if (word == "--version") {
    out << "tarnvel " << kVersion << "\n";
    return 0;
  }
  if (word == "--help" || word == "-h") {
    PrintHelp(out);
    return 0;
  }
  // Qt's own "-platform NAME" chooses where the windows go; Qt reports its own failures.
  const bool platform_chosen =
      std::find(arguments.begin(), arguments.end(), "-platform") != arguments.end();
  if (!platform_chosen && !DisplayAvailable(environment)) {
    err << "tarnvel: no display to show the window on (DISPLAY and WAYLAND_DISPLAY name no "
           "running display server). Start it from a desktop session, or use tarnvel-cli.\n";
    return 1;
  }
  return std::nullopt;
}

}  // namespace tarnvel
