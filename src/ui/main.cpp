// tarnvel: the desktop program.

#include <QApplication>
#include <QIcon>

#include <iostream>

#include "config/program_folder_choice.h"
#include "platform/environment.h"
#include "ui/command_line.h"
#include "ui/main_window.h"
#include "ui/program.h"
#include "ui/resources.h"
#include "ui/single_instance.h"
#include "ui/start_options.h"

int main(int argc, char** argv) {
  if (const auto status = tarnvel::HandleStartOptions(
          std::vector<std::string>(argv + 1, argv + argc),
          tarnvel::DisplayEnvironment::Current(), std::cout, std::cerr)) {
    return *status;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName("tarnvel");
  tarnvel::LoadResources();
  QApplication::setWindowIcon(QIcon(":/tarnvel/tarnvel.png"));
  QApplication::setDesktopFileName("tarnvel");
  // Closing the main window hides it; only the exit commands end the program.
  QApplication::setQuitOnLastWindowClosed(false);

  std::vector<std::string> arguments;
  for (const QString& argument : QApplication::arguments().mid(1)) {
    arguments.push_back(argument.toStdString());
  }
  const tarnvel::ProgramArguments split = tarnvel::SplitProgramArguments(arguments);
  const tarnvel::ProgramFolderChoice choice = tarnvel::ChooseProgramFolder(split.program_folder);

  // One window per user and state folder: a later start hands its words over and ends.
  tarnvel::SingleInstance instance(choice.folder);
  if (const auto handed_over = instance.ClaimOrHandOver(split.words)) return *handed_over;

  tarnvel::Program program(choice.folder, split.words, tarnvel::Environment::Real());
  program.Start(choice.notices);
  // An exit asked for during the splash (a signal) ended only the splash's own loop.
  if (program.main_window().exiting()) return 0;
  instance.SetReceiver([&program](const std::vector<std::string>& words) {
    program.main_window().TakeLaterStart(words);
  });
  return QApplication::exec();
}
