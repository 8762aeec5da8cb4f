#pragma once
// Writes a new archive from some entries of the loaded archive: their records (paths in
// plain text, so the result is never protected) and their compressed streams copied byte for
// byte, in ascending entry order. The archive is assembled in a sibling file with a unique
// ".al$" name and renamed over the output only when complete, so the output may be the loaded
// archive's own file and a failure leaves whatever was there untouched. Errors are thrown with
// the path and the reason (core/error.h): FileError (I/O), ArchiveError, a refused Error for a
// generation-1 archive, a damaged Error for an archive that ends inside an entry's data.

#include <cstdint>
#include <string>
#include <vector>

#include "maintenance/loaded_catalogue.h"

namespace tarnvel {

// The catalogue text of the new archive ("Version 3.0" for generation 3, else "Version 2.0").
std::string RewrittenCatalogue(const LoadedCatalogue& catalogue,
                               const std::vector<int32_t>& entries);

// entries must be ascending entry indexes of a generation-2 or generation-3 catalogue.
void WriteArchiveOf(const LoadedCatalogue& catalogue, const std::vector<int32_t>& entries,
                    const std::string& output);

}  // namespace tarnvel
