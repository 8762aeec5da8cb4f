#pragma once
// The source list as the main window's Add keeps it: a folder is stored as an absolute path
// without a trailing "/", and the list is sorted and freed of duplicates without regard to
// case after every addition.

#include <string>
#include <vector>

namespace tarnvel {

// Sorts without regard to (ASCII) case and drops entries equal to an earlier one without
// regard to case.
void NormalizeSourceFolders(std::vector<std::string>& folders);

// Appends folder (made absolute, trailing "/" removed), then normalizes the list.
void AddSourceFolder(std::vector<std::string>& folders, const std::string& folder);

}  // namespace tarnvel
