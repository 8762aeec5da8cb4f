/*
 * Reads and writes the record lines of a catalogue. A private LineCursor walks the text as views
 * without copying it. Every reader here goes through that cursor, so all agree with
 * SplitCatalogueLines on where lines break. ParseCatalogueRecords skips the header, then reads
 * fixed-size groups of lines. It turns each group into a LocatedRecord whose stream offset is the
 * running sum of the compressed sizes before it, and it reports the first damage as a fault value.
 */
#include "archive/catalogue_record.h"

namespace tarnvel {

namespace {

// Walks the lines of a catalogue text, split as SplitCatalogueLines splits them: at CR LF, a
// lone CR or a lone LF, with a last line that needs no end.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : text_(text) {}
  bool AtEnd() const { return at_ >= text_.size(); }
  size_t offset() const { return at_; }

  std::string_view Next() {
    size_t end = at_;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
    const std::string_view line = text_.substr(at_, end - at_);
    if (end < text_.size()) {
      if (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n') ++end;
      ++end;
    }
    at_ = end;
    return line;
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace

void AppendRecordLines(std::vector<std::string>& lines, const CatalogueRecord& record,
                       Generation generation) {
  lines.emplace_back(record.path);
  // Generation 3 puts attributes and the modified value between the path and the size, the order
  // ParseCatalogueRecords reads them back in.
  if (generation == Generation::k3) {
    lines.push_back(std::to_string(record.attributes));
    lines.push_back(std::to_string(record.modified));
  }
  lines.push_back(std::to_string(record.size));
  if (generation != Generation::k1) lines.push_back(std::to_string(record.compressed_size));
}

std::string FaultReason(const CatalogueFault& fault) {
  switch (fault.kind) {
    case CatalogueFault::Kind::kHeaderIncomplete:
      return "its catalogue header is incomplete";
    case CatalogueFault::Kind::kNotANumber:
      return "catalogue line " + std::to_string(fault.line) + " is not a number";
    case CatalogueFault::Kind::kNegativeSize:
      return "a size in line " + std::to_string(fault.line) + " is negative";
    case CatalogueFault::Kind::kNegativeCompressedSize:
      return "a compressed size is negative";
  }
  return {};
}

Generation CatalogueGeneration(std::string_view text) {
  const std::string_view second = CatalogueLineAt(text, 1);
  if (second.find(kVersion3Line) != std::string_view::npos) return Generation::k3;
  if (second.find(kVersion2Line) != std::string_view::npos) return Generation::k2;
  return Generation::k1;
}

size_t CountCatalogueLines(std::string_view text) {
  LineCursor lines(text);
  size_t count = 0;
  for (; !lines.AtEnd(); ++count) lines.Next();
  return count;
}

bool EndsInsideRecord(size_t line_count, Generation generation) {
  const size_t header = static_cast<size_t>(HeaderLines(generation));
  // Example: 10 lines of generation 3 leave 7 after the 3-line header, and 7 % 5 = 2, so the last
  // record is incomplete; a count at or below the header is never inside a record.
  return line_count > header &&
         (line_count - header) % static_cast<size_t>(RecordStride(generation)) != 0;
}

std::string_view CatalogueLineAt(std::string_view text, size_t index) {
  LineCursor lines(text);
  for (size_t i = 0; i < index && !lines.AtEnd(); ++i) lines.Next();
  // The result is an empty view when the text has no line at index.
  return lines.AtEnd() ? std::string_view() : lines.Next();
}

CatalogueParse ParseCatalogueRecords(std::string& text, int64_t data_start, int64_t file_size,
                                     std::optional<int32_t> pin,
                                     const std::function<void(const LocatedRecord&)>& each) {
  const Generation generation = CatalogueGeneration(text);
  const size_t header = static_cast<size_t>(HeaderLines(generation));
  const size_t stride = static_cast<size_t>(RecordStride(generation));
  CatalogueParse parse;
  LineCursor lines(text);
  size_t line = 0;  // lines read so far
  // The header is skipped unread, because CatalogueGeneration has already read the only line of it
  // that matters.
  for (; line < header && !lines.AtEnd(); ++line) lines.Next();
  if (line < header) {
    parse.fault = CatalogueFault{CatalogueFault::Kind::kHeaderIncomplete, 0, 0};
    return parse;
  }
  std::string_view fields[5];
  int64_t offset = data_start;
  while (!lines.AtEnd()) {
    const size_t first = line;
    // The path line's offset in text is kept so the path can be deciphered in place and viewed
    // afterwards.
    const size_t path_at = lines.offset();
    size_t got = 0;
    for (; got < stride && !lines.AtEnd(); ++got, ++line) fields[got] = lines.Next();
    if (got < stride) {
      // A catalogue cut short still holds the records before the cut.
      parse.ends_inside_record = true;
      break;
    }
    int32_t numbers[4] = {};
    for (size_t i = 1; i < stride; ++i) {
      const auto value = ParseCatalogueNumber(fields[i]);
      if (!value) {
        parse.fault = CatalogueFault{CatalogueFault::Kind::kNotANumber, first + i + 1, first + 1};
        return parse;
      }
      numbers[i - 1] = *value;
    }
    LocatedRecord located;
    CatalogueRecord& record = located.record;
    switch (generation) {
      case Generation::k3:
        record.attributes = numbers[0];
        record.modified = numbers[1];
        record.size = numbers[2];
        record.compressed_size = numbers[3];
        break;
      case Generation::k2:
        record.size = numbers[0];
        record.compressed_size = numbers[1];
        break;
      case Generation::k1:
        record.size = numbers[0];
        break;
    }
    if (record.size < 0) {
      parse.fault = CatalogueFault{CatalogueFault::Kind::kNegativeSize, first + 2, first + 1};
      return parse;
    }
    if (pin) {
      // Only the low byte of the pin is used, as in XorText, so pin 1234 XORs each path byte with
      // 0xD2.
      const char mask = static_cast<char>(static_cast<uint32_t>(*pin) & 0xFF);
      for (size_t i = 0; i < fields[0].size(); ++i) text[path_at + i] ^= mask;
    }
    // The view points into the deciphered text, which is why text is taken by non-const reference.
    record.path = std::string_view(text).substr(path_at, fields[0].size());
    if (generation == Generation::k1) {
      // Every generation-1 entry shares the one stream, so no compressed size is summed and
      // stream_cut stays false.
      located.stream_offset = data_start;
    } else {
      if (record.compressed_size < 0) {
        parse.fault =
            CatalogueFault{CatalogueFault::Kind::kNegativeCompressedSize, first + stride, first + 1};
        return parse;
      }
      located.stream_offset = offset;
      // Example: data_start 100 with compressed sizes 40 and 70 places the streams at 100 and 140;
      // in a 200-byte file the second ends at 210 and is marked cut.
      offset += record.compressed_size;
      located.stream_cut = offset > file_size;
    }
    // Records before a damaged one have already been handed to each when the fault is returned.
    each(located);
  }
  return parse;
}

}  // namespace tarnvel
