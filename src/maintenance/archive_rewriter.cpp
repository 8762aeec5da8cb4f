#include "maintenance/archive_rewriter.h"

#include <stdexcept>

#include "archive/archive_writer.h"
#include "archive/catalogue.h"
#include "archive/entry_stream.h"
#include "platform/file_error.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/replacement_file.h"

namespace tarnvel {

std::string RewrittenCatalogue(const LoadedCatalogue& catalogue,
                               const std::vector<int32_t>& entries) {
  const bool generation3 = catalogue.ArchiveVersion == 3;
  std::vector<std::string> lines = {kProductLine, generation3 ? kVersion3Line : kVersion2Line,
                                    kCompanyLine};
  lines.reserve(3 + entries.size() * (generation3 ? 5 : 3));
  for (const int32_t entry : entries) {
    const size_t i = static_cast<size_t>(entry);
    lines.push_back(catalogue.ListBox1[i]);
    if (generation3) {
      lines.push_back(catalogue.AttribList[i]);
      lines.push_back(catalogue.FDateList[i]);
    }
    lines.push_back(catalogue.FListBox[i]);
    lines.push_back(catalogue.CompList[i]);
  }
  return JoinCatalogueLines(lines);
}

void WriteArchiveOf(const LoadedCatalogue& catalogue, const std::vector<int32_t>& entries,
                    const std::string& output) {
  if (catalogue.ArchiveVersion != 2 && catalogue.ArchiveVersion != 3) {
    throw std::runtime_error("The archive " + catalogue.ArchivePath +
                             " records no compressed sizes and cannot be rewritten.");
  }
  const std::string target = AbsolutePath(output);
  // An archive that is replaced keeps the permissions its owner gave it; a new one is for the
  // owner only, as it holds copies of files that may be private.
  ReplacementFile sibling(target, FileAccess::kKeepReplaced, ".al$");
  {
    FileStream source(catalogue.ArchivePath, FileStream::Mode::kOpenRead);
    ArchiveWriter writer(sibling.temporary_path(), RewrittenCatalogue(catalogue, entries));
    for (const int32_t entry : entries) {
      const size_t i = static_cast<size_t>(entry);
      EntryStream stream(source, catalogue.stream_offsets[i], catalogue.compressed_sizes[i]);
      try {
        writer.AppendData(stream, catalogue.compressed_sizes[i]);
      } catch (const FileError&) {
        throw;
      } catch (const std::exception&) {
        throw std::runtime_error("The archive " + catalogue.ArchivePath +
                                 " ends inside the data of " + catalogue.ListBox1[i] + ".");
      }
    }
    writer.Finish();
  }
  sibling.Commit();
}

}  // namespace tarnvel
