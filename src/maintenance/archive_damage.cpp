/*
 * Turns a loaded catalogue's layout figures into readable damage text. Both functions measure the
 * data section's end against the file size. OpeningDamageText names the entries that are lost,
 * while LayoutDamage also checks, for versions 2 and 3, whether the entries' streams fill the data
 * section exactly.
 */
#include "maintenance/archive_damage.h"

#include <cstdint>

namespace tarnvel {

namespace {

constexpr size_t kMostEntriesNamed = 10;

int64_t DataEnd(const LoadedCatalogue& catalogue) {
  // Where the prefix says the data ends; with offset 100, length 900 and a file of 800 bytes, it
  // gives 1000, which is 200 bytes short.
  return catalogue.data_offset + catalogue.data_length;
}

// "entries 1, 2" or "entry 4"; past kMostEntriesNamed the rest are counted.
std::string EntriesText(const std::vector<int32_t>& entries) {
  std::string text = entries.size() == 1 ? "entry " : "entries ";
  for (size_t i = 0; i < entries.size() && i < kMostEntriesNamed; ++i) {
    text += (i == 0 ? "" : ", ") + std::to_string(entries[i]);
  }
  // With 12 entries, the first 10 are named, followed by " and 2 more".
  if (entries.size() > kMostEntriesNamed) {
    text += " and " + std::to_string(entries.size() - kMostEntriesNamed) + " more";
  }
  return text;
}

}  // namespace

std::string OpeningDamageText(const LoadedCatalogue& catalogue) {
  std::vector<std::string> parts;
  // Entries named as cut take precedence; the version 1 wording is used only when no entry is
  // named.
  if (!catalogue.cut_entries.empty()) {
    parts.push_back("it is cut short; " + EntriesText(catalogue.cut_entries) +
                    " cannot be restored");
  } else if (catalogue.ArchiveVersion == 1 && DataEnd(catalogue) > catalogue.file_size) {
    // The one stream holds every entry in turn: which ones the cut takes shows as it is read.
    parts.push_back("it is cut short; the entries at the end of its data cannot be restored");
  }
  if (catalogue.catalogue_cut) {
    parts.push_back("its catalogue ends inside a record, which is left out");
  }
  // An empty string is how the caller knows the archive is whole.
  if (parts.empty()) return {};
  std::string text = "The archive " + catalogue.ArchivePath + " is damaged: ";
  for (size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : "; ") + parts[i];
  return text + ".";
}

std::vector<std::string> LayoutDamage(const LoadedCatalogue& catalogue) {
  std::vector<std::string> reasons;
  if (catalogue.catalogue_cut) reasons.push_back("its catalogue ends inside a record");
  const int64_t data_end = DataEnd(catalogue);
  // When the end matches the file size exactly, neither reason is added.
  if (data_end > catalogue.file_size) {
    reasons.push_back("its data section ends " + std::to_string(data_end - catalogue.file_size) +
                      " bytes before the length its prefix gives");
  } else if (data_end < catalogue.file_size) {
    reasons.push_back(std::to_string(catalogue.file_size - data_end) +
                      " bytes follow its data section");
  }
  // Only versions 2 and 3 are summed; with a data length of 1000 and streams totalling 900, this
  // reports that 100 bytes belong to no entry.
  if (catalogue.ArchiveVersion == 2 || catalogue.ArchiveVersion == 3) {
    int64_t streams = 0;
    for (const auto& located : catalogue.records) streams += located.record.compressed_size;
    if (streams < catalogue.data_length) {
      reasons.push_back(std::to_string(catalogue.data_length - streams) +
                        " bytes of its data section belong to no entry");
    } else if (streams > catalogue.data_length) {
      reasons.push_back("the streams of its entries run " +
                        std::to_string(streams - catalogue.data_length) +
                        " bytes past its data section");
    }
  }
  return reasons;
}

}  // namespace tarnvel
