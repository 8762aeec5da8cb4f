#pragma once
// The source list as the main window's Add keeps it: a folder is stored as an absolute path
// without a trailing "/", and after every addition the list is sorted without regard to case
// and freed of duplicates (file names here tell cases apart, so only equal names are one).

#include <string>
#include <vector>

namespace tarnvel {

// Sorts without regard to (ASCII) case and drops entries equal to an earlier one.
void NormalizeSourceFolders(std::vector<std::string>& folders);

// Appends folder (made absolute, trailing "/" removed), then normalizes the list.
void AddSourceFolder(std::vector<std::string>& folders, const std::string& folder);

}  // namespace tarnvel
