#include "maintenance/archive_rewriter.h"

#include <sys/stat.h>

#include <cerrno>

#include "archive/archive_writer.h"
#include "archive/catalogue.h"
#include "archive/catalogue_record.h"
#include "archive/entry_stream.h"
#include "core/error.h"
#include "platform/file_error.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/paths.h"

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
    throw Error(ErrorKind::kRefused,
                "The archive " + catalogue.ArchivePath +
                    " records no compressed sizes and cannot be rewritten.",
                catalogue.ArchivePath);
  }
  const std::string target = AbsolutePath(output);
  // An archive that is replaced keeps the permissions its owner gave it; a new one is for the
  // owner only, as it holds copies of files that may be private.
  struct stat existing {};
  const bool replacing = ::stat(target.c_str(), &existing) == 0;
  const std::string sibling = CreateUniqueFile(FolderPart(target), ".al$");
  try {
    FileStream source(catalogue.ArchivePath, FileStream::Mode::kOpenRead);
    ArchiveWriter writer(sibling, RewrittenCatalogue(catalogue, entries));
    for (const int32_t entry : entries) {
      const int64_t compressed_size = catalogue.Record(entry).compressed_size;
      EntryStream stream(source, catalogue.StreamOffset(entry), compressed_size);
      try {
        writer.AppendData(stream, compressed_size);
      } catch (const FileError&) {
        throw;
      } catch (const std::exception&) {
        throw Error(ErrorKind::kDamaged,
                    "The archive " + catalogue.ArchivePath + " ends inside the data of " +
                        std::string(catalogue.ListBox1(entry)) + ".",
                    catalogue.ArchivePath);
      }
    }
    writer.Finish();
    const mode_t mode = replacing ? existing.st_mode & 07777 : kPrivateFileMode;
    if (::chmod(sibling.c_str(), mode) != 0) {
      throw FileError("Cannot set the permissions of", sibling, errno);
    }
    if (::rename(sibling.c_str(), target.c_str()) != 0) {
      throw FileError("Cannot replace", target, errno);
    }
  } catch (...) {
    DeleteFile(sibling);
    throw;
  }
}

}  // namespace tarnvel
