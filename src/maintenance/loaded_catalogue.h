#pragma once
// The loaded catalogue of the Archive Maintenance window: the records of the open archive by
// entry index (the " Id"), plus what the window knows about the archive. The catalogue text is
// held once, paths deciphered in it; each record's path is a view into it, so an entry costs
// its text and one LocatedRecord. The window's list names (ListBox1, FListBox, ...) read the
// records. LoadCatalogue fills one from an ArchiveReader; a catalogue that cannot be used
// raises ArchiveError (kDamaged) and leaves the caller's previous catalogue untouched. A
// catalogue ending inside a record and streams cut off by the end of the file are kept as
// facts (catalogue_cut, cut_entries) so the whole entries stay usable.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_reader.h"
#include "archive/catalogue.h"
#include "archive/catalogue_record.h"

namespace tarnvel {

struct LoadedCatalogue {
  // The catalogue text the records' paths point into; shared, so a copy keeps them valid.
  std::shared_ptr<const std::string> text;
  std::vector<LocatedRecord> records;  // by entry index
  // Ascending entries whose stream the end of the file cuts off (generations 2 and 3).
  std::vector<int32_t> cut_entries;
  // The catalogue's last record was incomplete and is left out.
  bool catalogue_cut = false;

  std::string ArchivePath;
  int ArchiveVersion = 0;  // 1, 2 or 3; 0 while nothing is loaded
  bool PathsEnciphered = false;
  double ContentSize = 0;            // sum of the sizes
  double CompressedContentSize = 0;  // sum of the compressed sizes; 0 for generation 1

  int64_t data_offset = 0;  // 8 + catalogue length: the first stream's position
  int64_t data_length = 0;  // the prefix's D (generation 1: the length of the one stream)
  int64_t file_size = 0;

  const CatalogueRecord& Record(int32_t entry) const {
    return records[static_cast<size_t>(entry)].record;
  }
  int64_t StreamOffset(int32_t entry) const {
    return records[static_cast<size_t>(entry)].stream_offset;
  }

  // The record texts by the window's names, as stored (the path deciphered when
  // PathsEnciphered); texts a generation does not carry are empty.
  std::string_view ListBox1(int32_t entry) const { return Record(entry).path; }  // path
  std::string_view FListBox(int32_t entry) const;    // size in bytes
  std::string_view CompList(int32_t entry) const;    // compressed size (generations 2, 3)
  std::string_view AttribList(int32_t entry) const;  // attribute value (generation 3)
  std::string_view FDateList(int32_t entry) const;   // packed MS-DOS date-time (generation 3)

  int32_t EntryCount() const { return static_cast<int32_t>(records.size()); }
  bool IsCut(int32_t entry) const;
  bool Loaded() const { return ArchiveVersion != 0; }
  Generation generation() const { return static_cast<Generation>(ArchiveVersion); }

  // Recomputes ContentSize and CompressedContentSize ("Compute totals").
  void ComputeTotals();
  void Clear();

 private:
  // The text of the record's line after its path line (0: the first number line).
  std::string_view NumberLine(int32_t entry, int index) const;
};

// Fills a catalogue from an opened reader, taking its catalogue text; pin deciphers the paths
// of a protected archive. Throws ArchiveError kDamaged for a catalogue that cannot be used.
LoadedCatalogue LoadCatalogue(ArchiveReader reader, std::optional<int32_t> pin);

}  // namespace tarnvel
