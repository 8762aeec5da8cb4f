#pragma once
// Puts a finished archive into its dated target folder so that a crash never leaves a partial
// file under an archive name and no other run's archive is ever replaced: the bytes go to a
// unique temporary name in the folder and are synced, then the file is renamed to the first
// name of the naming rule that is still free, and the folder is synced.
//
// Errors: none raised. A copy, sync or rename that fails gives an empty name and leaves no
// temporary file behind; the local archive is never touched.

#include <functional>
#include <string>

namespace tarnvel {

// first_name is tried first, then each name next_name gives, until one is free.
std::string PlaceArchive(const std::string& local_archive, const std::string& folder,
                         const std::string& first_name,
                         const std::function<std::string()>& next_name);

}  // namespace tarnvel
