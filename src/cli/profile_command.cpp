// tarnvel-cli profile save|open: a profile (".tvp") from the stored settings, or into them.

#include "cli/command.h"
#include "config/profile.h"
#include "config/settings_store.h"

namespace tarnvel::cli {

namespace {

int Run(Context& context, Arguments& arguments) {
  const auto words = arguments.Positional(2);
  const SettingsStore store(context.program_folder);
  Settings settings;
  store.Load(settings);
  if (words[0] == "save") {
    SaveProfile(settings, words[1]);
    return kExitDone;
  }
  if (words[0] == "open") {
    // A profile that cannot be read fails before the save: the stored settings stay as they were.
    OpenProfile(settings, words[1]);
    store.Save(settings);
    return kExitDone;
  }
  throw UsageError("save or open expected, got " + words[0]);
}

const RegisterCommand kRegistration({
    "profile",
    "save FILE | open FILE",
    "write the stored target, FTP folder and sources to a profile, or take them from one",
    Run,
});

}  // namespace

}  // namespace tarnvel::cli
