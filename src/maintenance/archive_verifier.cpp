/*
 * Runs the verify pass over every entry of the loaded catalogue. It lists all entry indexes, lets
 * the EntryReader expand them ahead on worker threads, then checks each entry in order on the
 * calling thread; each EntryWriteError becomes a VerifyProblem naming the entry. Progress moves
 * per entry and by bytes, and pending messages are processed on every step. The end-of-stream
 * check runs only when no entry failed and the catalogue is not cut. Layout damage reasons are
 * appended last with entry -1.
 */
#include "maintenance/archive_verifier.h"

#include <algorithm>

#include "maintenance/archive_damage.h"
#include "maintenance/cell_text.h"
#include "maintenance/entry_file_writer.h"
#include "maintenance/entry_reader.h"
#include "platform/usable_cpus.h"

namespace tarnvel {

std::vector<VerifyProblem> ArchiveVerifier::Run() {
  std::vector<VerifyProblem> problems;
  EntryReader reader(catalogue_, &progress_);
  const int32_t count = catalogue_.EntryCount();
  // Clamping to 0 keeps a negative count from turning into a huge size_t; the loops then simply do
  // nothing.
  std::vector<int32_t> entries(static_cast<size_t>(std::max(count, 0)));
  for (int32_t entry = 0; entry < count; ++entry) entries[static_cast<size_t>(entry)] = entry;
  reader.ExpandAhead(entries, EntryUse::kCheck, ThreadsOrDefault(threads_));
  progress_.SetMaximum(count - 1);
  int64_t bytes_total = 0;
  for (const auto& located : catalogue_.records) {
    // A negative record size adds nothing, so the byte total never shrinks.
    bytes_total += std::max<int64_t>(0, located.record.size);
  }
  ByteProgressScope bytes(progress_, bytes_total);
  for (int32_t entry = 0; entry < count; ++entry) {
    progress_.BeginFile(DisplayText(catalogue_.ListBox1(entry)));
    try {
      reader.Check(entry);
    } catch (const EntryWriteError& error) {
      problems.push_back({entry, "Entry " + std::to_string(entry) + ", " +
                                     DisplayText(catalogue_.ListBox1(entry)) +
                                     ": " + error.what()});
    }
    progress_.SetFileBytes(std::max<int64_t>(0, catalogue_.Record(entry).size));
    progress_.SetPosition(entry);
    progress_.ProcessPendingMessages();
  }
  // In generation 1 the one stream must end with the last entry (unless it already failed, or
  // the records of its last entries are lost with the catalogue's end).
  if (problems.empty() && !catalogue_.catalogue_cut) {
    try {
      reader.CheckEnd();
    } catch (const EntryWriteError& error) {
      problems.push_back({-1, "The archive " + catalogue_.ArchivePath + ": " + error.what()});
    }
  }
  for (const std::string& reason : LayoutDamage(catalogue_)) {
    problems.push_back({-1, "The archive " + catalogue_.ArchivePath + ": " + reason});
  }
  return problems;
}

}  // namespace tarnvel
