#include "maintenance/archive_rewriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "archive/archive_writer.h"
#include "archive/catalogue.h"
#include "archive/entry_stream.h"
#include "platform/file_range_copy.h"
#include "platform/file_error.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/paths.h"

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
  struct stat existing {};
  const bool replacing = ::stat(target.c_str(), &existing) == 0;
  const std::string sibling = CreateUniqueFile(FolderPart(target), ".al$");
  try {
    FileStream source(catalogue.ArchivePath, FileStream::Mode::kOpenRead);
    ArchiveWriter writer(sibling, RewrittenCatalogue(catalogue, entries));
    FileStream& out = writer.data();
    // Streams that lie side by side in the archive are copied as one run.
    for (size_t first = 0; first < entries.size();) {
      size_t end = first + 1;
      int64_t run_length = catalogue.compressed_sizes[static_cast<size_t>(entries[first])];
      const int64_t run_offset = catalogue.stream_offsets[static_cast<size_t>(entries[first])];
      while (end < entries.size()) {
        const size_t i = static_cast<size_t>(entries[end]);
        if (catalogue.stream_offsets[i] != run_offset + run_length) break;
        run_length += catalogue.compressed_sizes[i];
        ++end;
      }
      const int64_t at = out.Position();
      int64_t copied = CopyFileRange(source.descriptor(), run_offset, out.descriptor(), at,
                                     run_length);
      out.SetPosition(at + copied);
      // What the kernel did not copy goes through the streams, which name a short archive.
      for (size_t k = first; k < end; ++k) {
        const size_t i = static_cast<size_t>(entries[k]);
        const int64_t length = catalogue.compressed_sizes[i];
        const int64_t done = std::min(copied, length);
        copied -= done;
        if (done == length) continue;
        EntryStream stream(source, catalogue.stream_offsets[i] + done, length - done);
        try {
          writer.AppendData(stream, length - done);
        } catch (const FileError&) {
          throw;
        } catch (const std::exception&) {
          throw std::runtime_error("The archive " + catalogue.ArchivePath +
                                   " ends inside the data of " + catalogue.ListBox1[i] + ".");
        }
      }
      first = end;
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
