// tarnvel-cli sfx ARCHIVE: the self-extracting executable (ARCHIVE with the extension ".exe")
// from "selfex.dat" beside this program, whatever the program folder. Prints the executable's
// path.

#include <iostream>

#include "cli/command.h"
#include "maintenance/self_extractor.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/program_folder.h"

namespace tarnvel::cli {

namespace {

int Sfx(Context& context, Arguments& arguments) {
  const std::string archive = AbsolutePath(arguments.Positional(1)[0]);
  SelfExtractor extractor(ExecutableFolder(), context.user, context.progress);
  if (extractor.Create(archive) != SelfExtractorOutcome::kCreated) return kExitFailures;
  std::cout << extractor.output_path() << std::endl;
  return kExitDone;
}

const RegisterCommand kSfx({"sfx", "ARCHIVE",
                            "make ARCHIVE.exe, a self-extracting executable, from selfex.dat",
                            Sfx});

}  // namespace

}  // namespace tarnvel::cli
