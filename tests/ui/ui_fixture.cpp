/*
 * Start builds the Program in the fixture's program folder with the fake environment and scripted
 * user, creating both window stages before showing the main window. MakeSourceTree writes three
 * files, one in a subfolder.
 */
#include "ui_fixture.h"

#include <QCoreApplication>

#include "platform/file_system.h"
#include "platform/paths.h"

namespace tarnvel::testing {

void ProgramTest::Start(const std::vector<std::string>& words) {
  CreateFolderPath(program_folder());
  program = std::make_unique<Program>(program_folder(), words, environment, &user);
  program->CreateWindows();
  program->CreateLateWindows();
  window().set_tray_available(false);
  window().show();
  // Lets the show be handled before the test acts.
  QCoreApplication::processEvents();
}

std::string ProgramTest::MakeSourceTree() {
  folder.Write("source/alpha.txt", "alpha alpha alpha\n");
  folder.Write("source/beta.txt", std::string(5000, 'b'));
  folder.Write("source/inner/gamma.txt", "gamma\n");
  return WithoutTrailingSlash(folder / "source");
}

}  // namespace tarnvel::testing
