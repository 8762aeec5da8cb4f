/*
 * Builds the new archive's catalogue text from the chosen entries' records, then copies their
 * compressed streams from the loaded archive into a temporary sibling and commits it over the
 * output. Adjacent streams are merged into runs copied with CopyFileRange; whatever the kernel
 * copy leaves is appended entry by entry through EntryStream, which reports an archive cut short.
 */
#include "maintenance/archive_rewriter.h"

#include <algorithm>

#include "archive/archive_writer.h"
#include "archive/catalogue.h"
#include "archive/catalogue_record.h"
#include "archive/entry_stream.h"
#include "core/error.h"
#include "platform/file_range_copy.h"
#include "platform/file_error.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/replacement_file.h"

namespace tarnvel {

std::string RewrittenCatalogue(const LoadedCatalogue& catalogue,
                               const std::vector<int32_t>& entries) {
  // Generation 3 is written as 3, any other version as 2.
  const Generation generation = catalogue.ArchiveVersion == 3 ? Generation::k3 : Generation::k2;
  std::string text = JoinCatalogueLines(
      {kProductLine, generation == Generation::k3 ? kVersion3Line : kVersion2Line, kCompanyLine});
  std::vector<std::string> lines;
  for (const int32_t entry : entries) {
    // Cleared for each entry, so only that record's lines are joined.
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
  ReplacementFile sibling(target, FileAccess::kKeepReplaced, ".al$");
  {
    FileStream source(catalogue.ArchivePath, FileStream::Mode::kOpenRead);
    ArchiveWriter writer(sibling.temporary_path(), RewrittenCatalogue(catalogue, entries));
    FileStream& out = writer.data();
    // Streams that lie side by side in the archive are copied as one run.
    for (size_t first = 0; first < entries.size();) {
      size_t end = first + 1;
      int64_t run_length = catalogue.Record(entries[first]).compressed_size;
      const int64_t run_offset = catalogue.StreamOffset(entries[first]);
      // Entry 3 at offset 100 with 50 bytes and entry 4 at offset 150 with 20 bytes form one run
      // at 100 of length 70; a gap ends the run.
      while (end < entries.size()) {
        const int32_t entry = entries[end];
        if (catalogue.StreamOffset(entry) != run_offset + run_length) break;
        run_length += catalogue.Record(entry).compressed_size;
        ++end;
      }
      const int64_t at = out.Position();
      int64_t copied = CopyFileRange(source.descriptor(), run_offset, out.descriptor(), at,
                                     run_length);
      // CopyFileRange works on descriptors, so the stream position is moved past the copied bytes
      // by hand.
      out.SetPosition(at + copied);
      // What the kernel did not copy goes through the streams, which name a short archive.
      for (size_t k = first; k < end; ++k) {
        const int32_t entry = entries[k];
        const int64_t length = catalogue.Record(entry).compressed_size;
        // If 60 of the 70 bytes were copied, entry 3 takes all 50 and entry 4 takes 10, leaving 10
        // bytes read from offset 160.
        const int64_t done = std::min(copied, length);
        copied -= done;
        if (done == length) continue;
        EntryStream stream(source, catalogue.StreamOffset(entry) + done, length - done);
        try {
          writer.AppendData(stream, length - done);
        } catch (const FileError&) {
          throw;
        } catch (const std::exception&) {
          throw Error(ErrorKind::kDamaged,
                      "The archive " + catalogue.ArchivePath + " ends inside the data of " +
                          std::string(catalogue.ListBox1(entry)) + ".",
                      catalogue.ArchivePath);
        }
      }
      first = end;
    }
    writer.Finish();
  }
  // The block has ended the writer's and the source stream's lifetimes before Commit puts the
  // sibling in place of the output.
  sibling.Commit();
}

}  // namespace tarnvel
