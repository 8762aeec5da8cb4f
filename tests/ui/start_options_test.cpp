/*
 * Checks start-up behaviour by running the built tarnvel binary with display variables taken out
 * of its environment, and by calling DisplayAvailable on a table of display settings. Without a
 * display the program must end with status 1 and a message, while --version and --help must still
 * work.
 */
#include "ui/start_options.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::EnvironmentChanges;
using testing::RunProgram;

const std::string kProgram = std::string(TARNVEL_BINARY_DIR) + "/tarnvel";

// No display of any kind: what a login over ssh or a service sees.
EnvironmentChanges Headless(const char* display = nullptr) {
  // Entries holding nullopt take the variable out of the child's environment. A given DISPLAY is
  // pushed after its removal, so it comes last in the list.
  EnvironmentChanges changes = {{"QT_QPA_PLATFORM", std::nullopt},
                                {"WAYLAND_DISPLAY", std::nullopt},
                                {"DISPLAY", std::nullopt}};
  if (display != nullptr) changes.push_back({"DISPLAY", display});
  return changes;
}

TEST(StartOptions, WithoutADisplayTheProgramEndsWithAMessageAndStatusOne) {
  // Nothing must serve display 187, so that ":187" and ":187.0" name a local display that cannot
  // be reached.
  ASSERT_FALSE(PathExists("/tmp/.X11-unix/X187"));
  for (const char* display : {static_cast<const char*>(nullptr), ":187", ":187.0"}) {
    const auto result = RunProgram(kProgram, {}, Headless(display));
    EXPECT_EQ(result.status, 1) << (display ? display : "unset") << ": " << result.err;
    EXPECT_NE(result.err.find("tarnvel: no display to show the window on"), std::string::npos)
        << result.err;
  }
}

TEST(StartOptions, VersionAndHelpNeedNoDisplay) {
  const auto version = RunProgram(kProgram, {"--version"}, Headless());
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out, std::string("tarnvel ") + TARNVEL_VERSION + "\n");

  auto changes = Headless();
  // The help text is expected to show a default program folder built from XDG_DATA_HOME, here
  // "/srv/data/me" plus "/tarnvel/".
  changes.push_back({"XDG_DATA_HOME", "/srv/data/me"});
  const auto help = RunProgram(kProgram, {"--help"}, changes);
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_NE(help.out.find("Usage: tarnvel [--program-folder DIR] [ARCHIVE.all]"),
            std::string::npos)
      << help.out;
  EXPECT_NE(help.out.find("/srv/data/me/tarnvel/"), std::string::npos) << help.out;
}

TEST(StartOptions, ADisplayIsAvailableWhenSomethingCanShowTheWindows) {
  testing::TestFolder runtime;
  // The cases give the platform, Wayland socket name, runtime folder and DISPLAY. "wayland-7"
  // exists in the runtime folder and counts as available, "wayland-8" does not, and ":187" has no
  // socket.
  runtime.Write("wayland-7", "");  // stands for the compositor's socket
  struct Case {
    DisplayEnvironment environment;
    bool available;
  } cases[] = {
      {{"offscreen", "", "", ""}, true},
      {{"xcb", "", "", ""}, false},
      {{"", "", "", ""}, false},
      {{"", "wayland-7", runtime.path(), ""}, true},
      {{"", "wayland-8", runtime.path(), ""}, false},
      {{"", "", "", ":187"}, false},
      {{"", "", "", "not a display"}, false},
      {{"", "", "", "otherhost:10.0"}, true},  // only Qt can try a remote server
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DisplayAvailable(c.environment), c.available)
        << c.environment.qpa_platform << "|" << c.environment.wayland_display << "|"
        << c.environment.display;
  }
}

}  // namespace
}  // namespace tarnvel
