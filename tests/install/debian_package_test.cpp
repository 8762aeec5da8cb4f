/*
 * Builds the Debian package with CPack into a temporary folder and inspects it with dpkg-deb. It
 * checks the Package, Version and Depends control fields, the extracted file tree, the /usr/bin
 * symbolic links and the ExecStart line of the systemd user unit. It also runs the desktop entry
 * through desktop-file-validate. The test is skipped unless dpkg-deb, dpkg-shlibdeps and
 * desktop-file-validate are all found on the PATH.
 */
#include <gtest/gtest.h>

#include <string>

#include "install_fixture.h"
#include "platform/file_system.h"

namespace tarnvel::testing {
namespace {

// Runs through /bin/sh -c so that the single quotes around paths and the 2>&1 redirection below
// are interpreted.
CliResult Shell(const std::string& command) { return RunProgram("/bin/sh", {"-c", command}); }

// command -v exits with status 0 only when it finds the tool.
bool Installed(const std::string& tool) { return Shell("command -v " + tool).status == 0; }

TEST(DebianPackage, CarriesEveryInstalledFileAndDependsOnTheLibrariesItLinks) {
  // GTEST_SKIP returns from the test body, so the first missing tool ends the test.
  for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "desktop-file-validate"}) {
    if (!Installed(tool)) GTEST_SKIP() << tool << " is missing: run scripts/bootstrap";
  }
  TestFolder folder;
  const auto packed = RunProgram(CPACK_COMMAND_PATH, {"-G", "DEB", "--config",
                                                      std::string(TARNVEL_BINARY_DIR) +
                                                          "/CPackConfig.cmake",
                                                      "-B", folder.path()});
  ASSERT_EQ(packed.status, 0) << packed.out << packed.err;
  // Adjacent literals join with the TARNVEL_VERSION macro, so the macro must expand to a string
  // literal; the architecture in the name is fixed to amd64.
  const std::string deb = folder / "tarnvel_" TARNVEL_VERSION "_amd64.deb";
  ASSERT_TRUE(FileExists(deb)) << packed.out;

  const auto fields = Shell("dpkg-deb -f '" + deb + "' Package Version Depends");
  ASSERT_EQ(fields.status, 0) << fields.err;
  EXPECT_NE(fields.out.find("Package: tarnvel\n"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("Version: " TARNVEL_VERSION "\n"), std::string::npos) << fields.out;
  // These are substring searches, so a library name also matches when a version suffix or a longer
  // package name follows it in Depends.
  for (const char* library : {"libbz2-1.0", "libqt6widgets6", "libqt6gui6", "libpoconet",
                              "libpocofoundation", "libc6", "libstdc++6"}) {
    EXPECT_NE(fields.out.find(library), std::string::npos) << library << " in " << fields.out;
  }

  const std::string root = folder / "root";
  // dpkg-deb -x unpacks only the package's file tree into root, without the control files.
  ASSERT_EQ(Shell("dpkg-deb -x '" + deb + "' '" + root + "'").status, 0);
  for (const char* file :
       {"usr/lib/tarnvel/tarnvel", "usr/lib/tarnvel/tarnvel-cli", "usr/lib/tarnvel/selfex.dat",
        "usr/lib/tarnvel/tarnvelhlp.htm", "usr/share/applications/tarnvel.desktop",
        "usr/share/icons/hicolor/128x128/apps/tarnvel.png", "usr/share/man/man1/tarnvel.1.gz",
        "usr/share/man/man1/tarnvel-cli.1.gz", "usr/lib/systemd/user/tarnvel-scheduler.service"}) {
    EXPECT_TRUE(FileExists(root + "/" + file)) << file;
  }
  for (const char* program : {"tarnvel", "tarnvel-cli"}) {
    EXPECT_TRUE(IsSymbolicLink(root + "/usr/bin/" + program)) << program;
    // On the link path, FileExists is expected to see the link's target; the message names a
    // dangling link as the failure.
    EXPECT_TRUE(FileExists(root + "/usr/bin/" + program)) << program << " links nowhere";
  }
  EXPECT_NE(ReadFile(root + "/usr/lib/systemd/user/tarnvel-scheduler.service")
                .find("\nExecStart=/usr/bin/tarnvel-cli run-scheduler --yes\n"),
            std::string::npos);
  const auto valid = Shell("desktop-file-validate '" + root +
                           "/usr/share/applications/tarnvel.desktop' 2>&1");
  EXPECT_EQ(valid.status, 0) << valid.out;
  // With 2>&1, warnings also land in out, so an empty out means the entry passed with no warnings
  // either.
  EXPECT_EQ(valid.out, "");
}

}  // namespace
}  // namespace tarnvel::testing
