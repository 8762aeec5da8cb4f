#include "maintenance/archive_rewriter.h"

#include <stdexcept>

#include "archive/archive_writer.h"
#include "archive/catalogue.h"
#include "archive/catalogue_record.h"
#include "archive/entry_stream.h"
#include "platform/file_error.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/replacement_file.h"

namespace tarnvel {

std::string RewrittenCatalogue(const LoadedCatalogue& catalogue,
                               const std::vector<int32_t>& entries) {
  const Generation generation = catalogue.ArchiveVersion == 3 ? Generation::k3 : Generation::k2;
  std::string text = JoinCatalogueLines(
      {kProductLine, generation == Generation::k3 ? kVersion3Line : kVersion2Line, kCompanyLine});
  std::vector<std::string> lines;
  for (const int32_t entry : entries) {
    lines.clear();
    AppendRecordLines(lines, catalogue.Record(entry), generation);
    text += JoinCatalogueLines(lines);
  }
  return text;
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
      const int64_t compressed_size = catalogue.Record(entry).compressed_size;
      EntryStream stream(source, catalogue.StreamOffset(entry), compressed_size);
      try {
        writer.AppendData(stream, compressed_size);
      } catch (const FileError&) {
        throw;
      } catch (const std::exception&) {
        throw std::runtime_error("The archive " + catalogue.ArchivePath +
                                 " ends inside the data of " + std::string(catalogue.ListBox1(entry)) +
                                 ".");
      }
    }
    writer.Finish();
  }
  sibling.Commit();
}

}  // namespace tarnvel
