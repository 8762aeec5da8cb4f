#include "maintenance/self_extractor.h"

#include <vector>

#include "archive/archive_reader.h"
#include "archive/catalogue.h"
#include "archive/catalogue_record.h"
#include "platform/file_error.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/replacement_file.h"

namespace tarnvel {

namespace {

constexpr int32_t kCopyPiece = 1 << 20;

// Appends the whole of source to output; the size taken at the start must all arrive, so a
// file that shrinks meanwhile is an error rather than a short executable.
void AppendWhole(const std::string& source_path, FileStream& output, std::vector<char>& buffer,
                 Progress& progress) {
  FileStream source(source_path, FileStream::Mode::kOpenRead);
  const int64_t size = source.Size();
  int64_t copied = 0;
  while (copied < size) {
    const int32_t want = static_cast<int32_t>(std::min<int64_t>(kCopyPiece, size - copied));
    const int32_t got = source.Read(buffer.data(), want);
    if (got == 0) throw FileError("The file ended before it could be read whole", source_path);
    output.WriteBuffer(buffer.data(), got);
    copied += got;
    progress.ProcessPendingMessages();
  }
}

}  // namespace

SelfExtractorOutcome SelfExtractor::Create(const std::string& archive_path) {
  output_path_ = ChangeExtension(archive_path, ".exe");
  std::string version_line;
  try {
    const ArchiveReader reader(archive_path);
    if (reader.line_count() >= 2) version_line = CatalogueLineAt(reader.text(), 1);
  } catch (const std::exception& error) {
    user_.Error(error.what());
    return SelfExtractorOutcome::kRefused;
  }
  // The whole line, unlike the readers' substring test: the stub reads only these two.
  if (version_line != kVersion3Line && version_line != kVersion2Line) {
    user_.Warn(
        "Version 2 or higher archive (.all) file required to create self-extracting "
        "executable.");
    return SelfExtractorOutcome::kRefused;
  }

  const std::string stub_path = files_folder_ + kExtractorStubName;
  if (!FileExists(stub_path)) {
    user_.Error("The extractor " + stub_path +
                " is missing, so no self-extracting executable can be made.");
    return SelfExtractorOutcome::kFailed;
  }

  try {
    // Written in full beside its place first; runnable by its owner only, as it carries the
    // archive, which may hold private files.
    ReplacementFile output(output_path_, FileAccess::kPrivateProgram);
    std::vector<char> buffer(kCopyPiece);
    AppendWhole(stub_path, output.stream(), buffer, progress_);
    AppendWhole(archive_path, output.stream(), buffer, progress_);
    output.Commit();
  } catch (const std::exception& error) {
    user_.Error(output_path_ + " not created: " + error.what());
    return SelfExtractorOutcome::kFailed;
  }
  user_.Inform(output_path_ + " created.");
  return SelfExtractorOutcome::kCreated;
}

}  // namespace tarnvel
