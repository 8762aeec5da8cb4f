#pragma once
// The loaded catalogue of the Archive Maintenance window: the records of the open archive as
// parallel lists indexed by entry index (the " Id"), plus what the window knows about the
// archive. LoadCatalogue fills one from an ArchiveReader; a catalogue that cannot be used
// raises ArchiveError (kDamaged) and leaves the caller's previous catalogue untouched. A
// catalogue ending inside a record and streams cut off by the end of the file are kept as
// facts (catalogue_cut, cut_entries) so the whole entries stay usable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_reader.h"
#include "archive/catalogue.h"

namespace tarnvel {

struct LoadedCatalogue {
  // The record lines exactly as stored (the path deciphered when PathsEnciphered). Texts a
  // generation does not carry are empty.
  std::vector<std::string> ListBox1;    // path
  std::vector<std::string> FListBox;    // size in bytes
  std::vector<std::string> CompList;    // compressed size in bytes (generations 2, 3)
  std::vector<std::string> AttribList;  // attribute value (generation 3)
  std::vector<std::string> FDateList;   // packed MS-DOS date-time (generation 3)

  // The same numbers parsed once at loading (the reader has checked that they are numbers):
  // -1 where the generation carries none.
  std::vector<int32_t> sizes;
  std::vector<int32_t> compressed_sizes;
  std::vector<int32_t> attributes;
  std::vector<int32_t> modified;
  // Where each entry's own stream starts in the archive file (generations 2 and 3).
  std::vector<int64_t> stream_offsets;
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

  int32_t EntryCount() const { return static_cast<int32_t>(ListBox1.size()); }
  bool IsCut(int32_t entry) const;
  bool Loaded() const { return ArchiveVersion != 0; }
  Generation generation() const { return static_cast<Generation>(ArchiveVersion); }

  // Recomputes ContentSize and CompressedContentSize ("Compute totals").
  void ComputeTotals();
  void Clear();
};

// Fills a catalogue from an opened reader; pin deciphers the paths of a protected archive.
// Throws ArchiveError kDamaged for a catalogue that cannot be used.
LoadedCatalogue LoadCatalogue(const ArchiveReader& reader, std::optional<int32_t> pin);

}  // namespace tarnvel
