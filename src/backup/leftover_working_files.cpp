/*
 * Scans the program folder for working-file names and first decides which ones are leftovers, then
 * deletes them, reporting one line per file whether or not its deletion worked.
 */
#include "backup/leftover_working_files.h"

#include <cerrno>
#include <cstring>
#include <regex>

#include "platform/file_system.h"
#include "platform/paths.h"

namespace tarnvel {

namespace {

// regex_match needs the whole name to fit, so "01-02-03-bak2.aio" matches but the same name with a
// prefix or an extra suffix does not.
const std::regex kWorkingName(R"(\d\d-\d\d-\d\d-bak\d*\.(aio|SSZ|dio|all))");

bool HasWorkingCompanion(const std::string& archive) {
  for (const char* extension : {".aio", ".SSZ", ".dio"}) {
    if (PathExists(ChangeExtension(archive, extension))) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> RemoveLeftoverWorkingFiles(const std::string& program_folder) {
  std::vector<std::string> leftovers;
  for (const auto& entry : ListFolder(program_folder)) {
    if (entry.kind != FolderEntry::Kind::kFile || !std::regex_match(entry.name, kWorkingName)) {
      continue;
    }
    const std::string path = JoinPath(program_folder, entry.name);
    // A "05-06-07-bak.all" is a leftover only while, for example, "05-06-07-bak.SSZ" lies beside
    // it; with no companion it is kept.
    if (entry.name.ends_with(".all") && !HasWorkingCompanion(path)) continue;
    leftovers.push_back(path);
  }
  // The companions are judged above before any of them goes.
  std::vector<std::string> lines;
  for (const auto& path : leftovers) {
    if (DeleteFileRetrying(path)) {
      lines.push_back("Removed " + path + "... left by a backup run that did not finish");
    } else {
      lines.push_back("Cannot remove " + path + "... left by a backup run that did not finish\n" +
                      std::strerror(errno));
    }
  }
  return lines;
}

}  // namespace tarnvel
