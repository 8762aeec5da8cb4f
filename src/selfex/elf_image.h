#pragma once
// Where the extractor's own ELF image ends inside its executable file. A self-extracting
// executable is the stub followed by an archive, with no offset field between them, so the
// archive starts exactly at this end. Nothing here trusts a number it has not checked
// against the file's real size.

#include <cstdint>
#include <optional>

namespace tarnvel::selfex {

// The end of the ELF image in the file open at fd of file_size bytes: the furthest of the
// section header table, every segment's file extent and every section's file extent. nullopt
// when the file does not start with a well-formed 64-bit or 32-bit ELF header.
std::optional<int64_t> ElfImageEnd(int fd, int64_t file_size);

}  // namespace tarnvel::selfex
