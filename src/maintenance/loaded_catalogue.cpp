/*
 * LoadCatalogue takes the reader's text into one shared string and collects its records in entry
 * order. The list accessors then find a record's number lines by stepping past the path view
 * inside that text. ComputeTotals sums the sizes, and sums compressed sizes only for generations 2
 * and 3.
 */
#include "maintenance/loaded_catalogue.h"

#include <algorithm>

namespace tarnvel {

void LoadedCatalogue::ComputeTotals() {
  ContentSize = 0;
  CompressedContentSize = 0;
  for (const auto& located : records) ContentSize += static_cast<double>(located.record.size);
  // Generation 1 records carry no compressed size, so the compressed total stays at the 0 set
  // above.
  if (ArchiveVersion == 2 || ArchiveVersion == 3) {
    for (const auto& located : records) {
      CompressedContentSize += static_cast<double>(located.record.compressed_size);
    }
  }
}

bool LoadedCatalogue::IsCut(int32_t entry) const {
  // binary_search needs cut_entries ascending, which holds because LoadCatalogue appends entries
  // in index order.
  return std::binary_search(cut_entries.begin(), cut_entries.end(), entry);
}

void LoadedCatalogue::Clear() { *this = LoadedCatalogue(); }

std::string_view LoadedCatalogue::NumberLine(int32_t entry, int index) const {
  // The path is a view into text; its line ending there is untouched by the deciphering, so
  // the number lines are read from just after it.
  const std::string_view path = ListBox1(entry);
  const size_t path_end = static_cast<size_t>(path.data() - text->data()) + path.size();
  size_t at = path_end;
  // A CRLF ending moves at onto the LF, so the +1 below lands on the next line's first byte either
  // way; e.g. a path ending at offset 40 followed by "\r\n" starts the number lines at 42.
  if (at < text->size() && (*text)[at] == '\r' && at + 1 < text->size() && (*text)[at + 1] == '\n') {
    ++at;
  }
  // min keeps the substr start inside the text when the path ends it, giving an empty remainder
  // rather than an out_of_range throw.
  return CatalogueLineAt(std::string_view(*text).substr(std::min(at + 1, text->size())),
                         static_cast<size_t>(index));
}

std::string_view LoadedCatalogue::FListBox(int32_t entry) const {
  return NumberLine(entry, ArchiveVersion == 3 ? 2 : 0);
}

std::string_view LoadedCatalogue::CompList(int32_t entry) const {
  if (ArchiveVersion == 1) return {};
  return NumberLine(entry, ArchiveVersion == 3 ? 3 : 1);
}

std::string_view LoadedCatalogue::AttribList(int32_t entry) const {
  return ArchiveVersion == 3 ? NumberLine(entry, 0) : std::string_view();
}

std::string_view LoadedCatalogue::FDateList(int32_t entry) const {
  return ArchiveVersion == 3 ? NumberLine(entry, 1) : std::string_view();
}

LoadedCatalogue LoadCatalogue(ArchiveReader reader, std::optional<int32_t> pin) {
  LoadedCatalogue catalogue;
  const Generation generation = reader.generation();
  const size_t header = static_cast<size_t>(HeaderLines(generation));
  catalogue.records.reserve(reader.line_count() > header ? (reader.line_count() - header) /
                                                               static_cast<size_t>(RecordStride(generation))
                                                         : 0);
  auto text = std::make_shared<std::string>(reader.TakeText());
  reader.ReadRecords(*text, pin, [&catalogue](const LocatedRecord& located) {
    // EntryCount is read before the push_back, so it is the index the record is about to get.
    if (located.stream_cut) catalogue.cut_entries.push_back(catalogue.EntryCount());
    catalogue.records.push_back(located);
  });
  catalogue.text = std::move(text);
  catalogue.catalogue_cut = reader.EndsInsideRecord();
  catalogue.ArchivePath = reader.path();
  catalogue.ArchiveVersion = static_cast<int>(generation);
  catalogue.PathsEnciphered = pin.has_value();
  catalogue.data_offset = reader.data_offset();
  catalogue.data_length = reader.data_length();
  catalogue.file_size = reader.file_size();
  catalogue.ComputeTotals();
  return catalogue;
}

}  // namespace tarnvel
