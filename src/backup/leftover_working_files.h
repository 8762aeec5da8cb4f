#pragma once
// A run that died (kill -9, a power cut) leaves its working files in the program folder, and
// every later run would name itself around them. The run that holds the run lock knows no
// other run is going, so whatever of the working-file pattern it finds belongs to a dead run.
//
// Only "dd-mm-yy-bak[N]" names with ".aio", ".SSZ" or ".dio" go, and a ".all" of such a name
// only when one of those lies beside it: a lone ".all" is an archive a run kept locally on
// purpose (no space, copy failed) and stays.
//
// Errors: none raised; a file that cannot be deleted is named in the lines returned.

#include <string>
#include <vector>

namespace tarnvel {

// Deletes the leftovers in program_folder; one ErrorLog line per file found.
std::vector<std::string> RemoveLeftoverWorkingFiles(const std::string& program_folder);

}  // namespace tarnvel
