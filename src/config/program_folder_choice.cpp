/*
 * Decides where the program keeps its files: an explicit folder wins, then the executable's folder
 * when it is writable, else the user's folder, which is created and receives a copy of old
 * settings. Problems become notices rather than exceptions.
 */
#include "config/program_folder_choice.h"

#include <exception>

#include "config/settings_store.h"
#include "config/text_lines.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/program_folder.h"
#include "platform/replacement_file.h"

namespace tarnvel {

namespace {

// Copies the settings from the executable's folder unless the user's folder already has its
// own: the old file stays where it is, as its folder is not ours to change.
void TakeOverOldSettings(const std::string& executable_folder, ProgramFolderChoice& choice) {
  const std::string old_path = executable_folder + kScrambledSettingsName;
  const std::string new_path = choice.folder + kScrambledSettingsName;
  // PathExists rather than FileExists: anything already at the new path, even a folder, stops the
  // copy, so nothing there is overwritten.
  if (!FileExists(old_path) || PathExists(new_path)) return;
  try {
    ReplaceFileContents(new_path, ReadSmallFile(old_path), FileAccess::kPrivate);
    choice.notices.push_back("The settings from " + old_path + " are now kept in " + new_path +
                             ".");
  } catch (const std::exception& error) {
    // The folder choice stands even when the copy fails, so the notice still names the new place.
    choice.notices.push_back("The settings in " + old_path + " cannot be taken over: " +
                             error.what() + " The settings are now kept in " + new_path + ".");
  }
}

}  // namespace

ProgramFolderChoice ChooseProgramFolder(const std::optional<std::string>& chosen,
                                        const std::string& executable_folder,
                                        const std::string& user_folder) {
  ProgramFolderChoice choice;
  if (chosen) {
    // A chosen folder is taken as given: it is not created and no settings are taken over.
    choice.folder = WithTrailingSlash(AbsolutePath(*chosen));
    return choice;
  }
  if (FolderIsWritable(executable_folder) || user_folder.empty()) {
    choice.folder = executable_folder;
    return choice;
  }
  choice.folder = user_folder;
  try {
    CreatePrivateFolderPath(user_folder);
  } catch (const std::exception& error) {
    // The user folder is still returned though it could not be created; the notice carries the
    // reason.
    choice.notices.push_back(error.what());
    return choice;
  }
  TakeOverOldSettings(executable_folder, choice);
  return choice;
}

ProgramFolderChoice ChooseProgramFolder(const std::optional<std::string>& chosen) {
  return ChooseProgramFolder(chosen, ExecutableFolder(), UserProgramFolder());
}

}  // namespace tarnvel
