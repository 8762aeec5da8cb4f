#pragma once
// Writes one archived file out of the executable: its bzip2 stream is expanded straight from
// the executable into a temporary file beside the destination, checked (the stream must end
// exactly with its compressed size and give exactly the recorded size), and only then renamed
// over the destination, so a damaged entry never replaces a good file. Generation 3 entries
// get their stored date and read-only bit back. The destination's folder is reached below the
// chosen folder without following any link (platform/link_safe_folder.h), and the file is
// made and renamed relative to that opened folder.

#include <string>

#include "selfex/embedded_archive.h"

namespace tarnvel::selfex {

// Writes the entry at folder + "/" + relative (a path RelativeExtractPath accepted). Returns
// an empty text on success, else the reason the file was not written.
std::string ExtractEntry(int archive_fd, const EmbeddedEntry& entry, const std::string& folder,
                         const std::string& relative);

}  // namespace tarnvel::selfex
