// tarnvel-cli settings show|set: the stored settings, read and changed from the command line.

#include <iostream>
#include <optional>

#include "cli/command.h"
#include "config/settings_store.h"
#include "config/source_folders.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace tarnvel::cli {

namespace {

constexpr const char* kMaskedPassword = "********";

struct SettingsChanges {
  std::optional<std::string> target;
  std::vector<std::string> sources;
  bool clear_sources = false;
  std::optional<std::string> host;
  std::optional<std::string> user;
  std::optional<std::string> password;
  std::optional<std::string> folder;

  bool Any() const {
    return target || !sources.empty() || clear_sources || host || user || password || folder;
  }
};

SettingsChanges TakeChanges(Arguments& arguments) {
  SettingsChanges changes;
  changes.target = arguments.TakeOption("--target");
  changes.sources = arguments.TakeAll("--source");
  changes.clear_sources = arguments.TakeFlag("--clear-sources");
  changes.host = arguments.TakeOption("--ftp-host");
  changes.user = arguments.TakeOption("--ftp-user");
  changes.password = arguments.TakeOption("--ftp-password");
  changes.folder = arguments.TakeOption("--ftp-folder");
  return changes;
}

void Show(const Settings& settings, bool show_password) {
  std::cout << "Target: " << settings.target_path << "\n"
            << "Sources:\n";
  for (const auto& folder : settings.source_folders) std::cout << "  " << folder << "\n";
  // An empty password is shown empty, so "not set" stays visible.
  const std::string password = show_password || settings.ftp_password.empty()
                                   ? settings.ftp_password
                                   : std::string(kMaskedPassword);
  std::cout << "FTP host: " << settings.ftp_host << "\n"
            << "FTP user: " << settings.ftp_user << "\n"
            << "FTP password: " << password << "\n"
            << "FTP folder: " << settings.ftp_folder << "\n"
            << "FTP configured: " << (settings.FtpConfigured() ? "yes" : "no") << std::endl;
}

void Apply(const SettingsChanges& changes, Settings& settings) {
  // Stored absolute, as the folder browser gives it: a relative path would later be taken
  // from whatever folder the program happens to run in.
  if (changes.target) settings.target_path = WithoutTrailingSlash(AbsolutePath(*changes.target));
  if (changes.clear_sources) settings.source_folders.clear();
  for (const auto& source : changes.sources) AddSourceFolder(settings.source_folders, source);
  if (changes.host) settings.ftp_host = *changes.host;
  if (changes.user) settings.ftp_user = *changes.user;
  if (changes.password) settings.ftp_password = *changes.password;
  if (changes.folder) settings.ftp_folder = *changes.folder;
}

int Run(Context& context, Arguments& arguments) {
  const bool show_password = arguments.TakeFlag("--show-password");
  const SettingsChanges changes = TakeChanges(arguments);
  const auto words = arguments.Positional(1);
  const SettingsStore store(context.program_folder);
  Settings settings;
  if (words[0] == "show") {
    if (changes.Any()) throw UsageError("show takes only --show-password");
    store.Load(settings);
    Show(settings, show_password);
    return kExitDone;
  }
  if (words[0] == "set") {
    if (show_password) throw UsageError("--show-password belongs to show");
    if (!changes.Any()) throw UsageError("set needs at least one setting to change");
    // A settings file that cannot be read fails here and is not overwritten with the little
    // that could be read from it.
    store.Load(settings);
    Apply(changes, settings);
    store.Save(settings);
    return kExitDone;
  }
  throw UsageError("show or set expected, got " + words[0]);
}

const RegisterCommand kRegistration({
    "settings",
    "show [--show-password] | set [--target DIR] [--source DIR]... [--clear-sources] "
    "[--ftp-host H] [--ftp-user U] [--ftp-password P] [--ftp-folder F]",
    "show or change the stored settings (sources are added as the main window's Add does)",
    Run,
});

}  // namespace

}  // namespace tarnvel::cli
