// tarnvel: the desktop program.

#include <QApplication>
#include <QIcon>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/program_folder.h"
#include "ui/command_line.h"
#include "ui/main_window.h"
#include "ui/program.h"
#include "ui/resources.h"
#include "ui/single_instance.h"

int main(int argc, char** argv) {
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
  const std::string program_folder =
      split.program_folder
          ? tarnvel::WithTrailingSlash(tarnvel::AbsolutePath(*split.program_folder))
          : tarnvel::ExecutableFolder();

  // One window per user and state folder: a later start hands its words over and ends.
  tarnvel::SingleInstance instance(program_folder);
  if (const auto handed_over = instance.ClaimOrHandOver(split.words)) return *handed_over;

  tarnvel::Program program(program_folder, split.words, tarnvel::Environment::Real());
  program.Start();
  instance.SetReceiver([&program](const std::vector<std::string>& words) {
    program.main_window().TakeLaterStart(words);
  });
  return QApplication::exec();
}
