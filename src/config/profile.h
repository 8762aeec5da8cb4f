#pragma once
// Profiles (".tvp"): plain CR LF text lines, line 1 the target path, line 2 the FTP folder,
// every further line a source folder. No password, no schedule, no header.
//
// Errors: FileError for a file that cannot be read or written; a damaged Error (core/error.h)
// naming the file for a profile with fewer than two lines, or a refused one naming the field
// for a text with a line break. OpenProfile changes settings step by step as it reads, so a failure
// leaves the steps before it done (see OpenProfile).

#include <string>

#include "config/settings.h"
#include "core/user_dialogs.h"

namespace tarnvel {

inline constexpr const char* kProfileExtension = ".tvp";

// The main window's save dialog while it asks for a profile (it asks before overwriting).
FileQuestion SaveProfileQuestion();
// The main window's open dialog for profiles, also used by the schedule editor's profile field.
FileQuestion OpenProfileQuestion();

// Writes target path, FTP folder and sources; a failed write leaves any previous file whole.
void SaveProfile(const Settings& settings, const std::string& path);

// Empties the source list, reads the file, sets the target from line 1 and the FTP folder
// from line 2, and appends the remaining lines to the sources in file order (no sorting, no
// removal of duplicates). An unreadable file fails with the sources already emptied; a
// one-line file fails with the target already set.
void OpenProfile(Settings& settings, const std::string& path);

// The scheduled run's reading of a day's profile: the file is read before anything changes,
// then the same steps as OpenProfile follow. An unreadable file fails with settings untouched;
// a one-line file fails with the sources emptied and the target set.
void ApplyProfile(Settings& settings, const std::string& path);

}  // namespace tarnvel
