// Fuzzes everything the Archive Maintenance core does with an archive file it did not make:
// opening (prefix, catalogue, generation, PIN test), the view's cells and every sort, the
// selection statistics, verify, restore below a private folder and Save Selected. Any crash,
// hang, leak or sanitizer report is a fault; messages to the user are fine.
//
// The first input byte chooses the PIN answered to a protected archive; the rest is the file.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/progress.h"
#include "maintenance/archive_maintenance.h"
#include "maintenance/archive_verifier.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/temp_folder.h"
#include "quiet_user.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  using namespace tarnvel;
  static TempFolder work;  // one private folder for the whole run
  const std::string archive = work.File("input.all");
  {
    FileStream file(archive, FileStream::Mode::kCreate);
    if (size > 1) file.WriteBuffer(data + 1, static_cast<int32_t>(size - 1));
  }
  QuietUser user(std::to_string(static_cast<int8_t>(data[0])));
  SilentProgress progress;
  ArchiveMaintenance window(user, progress);
  if (window.OpenArchive(archive)) {
    CatalogueView& view = window.view();
    for (int column = 0; column < kViewColumnCount; ++column) {
      view.SetSort(column, column % 2 == 1);
      view.Resort();
    }
    size_t cells = 0;
    for (int32_t row = 0; row < view.RowCount() && row < 64; ++row) {
      for (int column = 0; column < kViewColumnCount; ++column) cells += view.Cell(row, column).size();
    }
    (void)cells;
    window.SelectAll1Click();
    try {
      ArchiveVerifier(window.catalogue(), progress).Run();
    } catch (const std::exception&) {
      // A file that vanished between open and verify; not expected here, but not a fault.
    }
    const std::string out = work.File("out");
    window.RestoreSelected(out);
    RemoveTree(out);
    window.SelectAll1Click();
    window.SaveSelectedAs(work.File("saved.all"));
    DeleteFile(work.File("saved.all"));
  }
  return 0;
}
