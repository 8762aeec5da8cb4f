#pragma once
// The record layout of a ".all" catalogue, in one place: after the header, one record per
// archived file of
//   generation 3: path, attribute value, packed MS-DOS date-time, size, compressed size
//   generation 2: path, size, compressed size
//   generation 1: path, size (every file shares the one stream of the data section)
// AppendRecordLines writes a record; ParseCatalogueRecords reads every record of a catalogue
// text and places each stream in the archive file. A damaged record gives a CatalogueFault
// value, never an exception, so the extractor stub uses the same parser.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/catalogue.h"

namespace tarnvel {

// One archived file as its record holds it. Numbers a generation does not carry are -1.
struct CatalogueRecord {
  std::string_view path;
  int32_t attributes = -1;  // generation 3
  int32_t modified = -1;    // packed MS-DOS local date-time, generation 3
  int64_t size = 0;
  int64_t compressed_size = -1;  // generations 2 and 3
};

// Appends the record's lines for the generation (the path as given: a protected archive's
// writer passes it enciphered).
void AppendRecordLines(std::vector<std::string>& lines, const CatalogueRecord& record,
                       Generation generation);

// A parsed record and where its stream lies in the archive file.
struct LocatedRecord {
  CatalogueRecord record;  // path deciphered, a view into the parsed text
  // Generations 2 and 3: the entry's own stream; generation 1: the start of the one stream.
  int64_t stream_offset = 0;
  // Generations 2 and 3: the file ends before the entry's stream does.
  bool stream_cut = false;
};

// Why the records of a catalogue cannot be used.
struct CatalogueFault {
  enum class Kind { kHeaderIncomplete, kNotANumber, kNegativeSize, kNegativeCompressedSize };
  Kind kind = Kind::kHeaderIncomplete;
  size_t line = 0;         // 1-based line of the fault
  size_t record_line = 0;  // 1-based first line of the record holding it
};

// The fault in words, for "The archive ... is damaged: <reason>."
std::string FaultReason(const CatalogueFault& fault);

struct CatalogueParse {
  std::optional<CatalogueFault> fault;
  // The last record is incomplete and was left out.
  bool ends_inside_record = false;
};

// Reads the records of the catalogue text in order and hands each to `each`. The first stream
// starts at data_start; a stream reaching past file_size is marked cut. pin deciphers the paths
// in place in text, so the views handed out stay valid as long as text does. Stops at the
// first damaged record.
CatalogueParse ParseCatalogueRecords(std::string& text, int64_t data_start, int64_t file_size,
                                     std::optional<int32_t> pin,
                                     const std::function<void(const LocatedRecord&)>& each);

// Told by the catalogue's second line, as DetectGeneration tells it.
Generation CatalogueGeneration(std::string_view text);

// The number of lines of a catalogue text and whether they end inside a record.
size_t CountCatalogueLines(std::string_view text);
bool EndsInsideRecord(size_t line_count, Generation generation);

// The line at index of text (empty past the end), read without splitting the rest.
std::string_view CatalogueLineAt(std::string_view text, size_t index);

}  // namespace tarnvel
