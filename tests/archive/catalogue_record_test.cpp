/*
 * Tests the catalogue writer and the parser ParseCatalogueRecords. The parser walks the joined
 * lines of a catalogue and hands each whole record to a callback, with its stream offset and a
 * flag for a stream cut by the file's end. It returns a CatalogueParse that holds a fault or marks
 * a catalogue ending inside a record. Round trips are run for all three generations, each with its
 * own header and its own number of lines per record. Damaged catalogues give a fault kind, line,
 * record line and reason after the records before them, and protected catalogues have their paths
 * deciphered in place with a pin.
 */
#include <gtest/gtest.h>

#include "archive/catalogue.h"
#include "archive/catalogue_record.h"

namespace tarnvel {
namespace {

struct Parsed {
  CatalogueParse parse;
  std::vector<LocatedRecord> records;
  std::vector<std::string> paths;
};

// text is taken by non-const reference because the parser may rewrite paths in it in place; the
// callback copies each path into a std::string of its own.
Parsed Parse(std::string& text, int64_t data_start, int64_t file_size,
             std::optional<int32_t> pin = std::nullopt) {
  Parsed parsed;
  parsed.parse = ParseCatalogueRecords(text, data_start, file_size, pin,
                                       [&](const LocatedRecord& located) {
                                         parsed.records.push_back(located);
                                         parsed.paths.emplace_back(located.record.path);
                                       });
  return parsed;
}

// Generation 1 catalogues have no header lines; later generations open with the product line, the
// version line for their generation and the company line.
std::vector<std::string> Header(Generation generation) {
  if (generation == Generation::k1) return {};
  return {kProductLine, generation == Generation::k3 ? kVersion3Line : kVersion2Line,
          kCompanyLine};
}

struct RoundTripCase {
  Generation generation;
  std::vector<std::string> record_lines;
};

void PrintTo(const RoundTripCase& c, std::ostream* out) {
  *out << "generation " << static_cast<int>(c.generation);
}

class RecordRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// What the writer writes for a generation is exactly its record layout, and the parser reads
// the same record back with its stream placed after the one before.
TEST_P(RecordRoundTrip, WrittenLinesParseBack) {
  const auto& c = GetParam();
  // The fields go in the generation-3 line order: path, attributes 33, modified 913198026, size 5
  // and compressed size 41.
  const CatalogueRecord record{"/home/a b.txt", 33, 913198026, 5, 41};
  std::vector<std::string> lines = Header(c.generation);
  AppendRecordLines(lines, record, c.generation);
  AppendRecordLines(lines, record, c.generation);
  // Two records follow the header, so its length is the total minus twice the lines per record;
  // for generation 2 that is 9 - 2 × 3 = 3.
  const size_t header = lines.size() - 2 * c.record_lines.size();
  EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(header),
                                     lines.begin() + static_cast<std::ptrdiff_t>(header) +
                                         static_cast<std::ptrdiff_t>(c.record_lines.size())),
            c.record_lines);
  std::string text = JoinCatalogueLines(lines);
  // Data starts at 100 in a 182-byte file. With 41-byte streams the second record's stream starts
  // at 141 and ends exactly at 182, so it is not cut. Generation 1 stores no compressed size, so
  // its offset stays at 100.
  const Parsed parsed = Parse(text, 100, 182);
  ASSERT_FALSE(parsed.parse.fault);
  EXPECT_FALSE(parsed.parse.ends_inside_record);
  ASSERT_EQ(parsed.records.size(), 2u);
  const CatalogueRecord& back = parsed.records[1].record;
  EXPECT_EQ(back.path, record.path);
  EXPECT_EQ(back.size, 5);
  const bool three = c.generation == Generation::k3;
  // Only generation 3 stores attributes and modified time; a field the layout lacks reads back as
  // -1.
  EXPECT_EQ(back.attributes, three ? 33 : -1);
  EXPECT_EQ(back.modified, three ? 913198026 : -1);
  EXPECT_EQ(back.compressed_size, c.generation == Generation::k1 ? -1 : 41);
  EXPECT_EQ(parsed.records[1].stream_offset, c.generation == Generation::k1 ? 100 : 141);
  EXPECT_FALSE(parsed.records[1].stream_cut);
}

INSTANTIATE_TEST_SUITE_P(
    Generations, RecordRoundTrip,
    ::testing::Values(
        RoundTripCase{Generation::k3, {"/home/a b.txt", "33", "913198026", "5", "41"}},
        RoundTripCase{Generation::k2, {"/home/a b.txt", "5", "41"}},
        RoundTripCase{Generation::k1, {"/home/a b.txt", "5"}}));

struct FaultCase {
  const char* name;
  std::vector<std::string> lines;
  CatalogueFault::Kind kind;
  size_t line;
  size_t record_line;
  std::string reason;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class RecordFaults : public ::testing::TestWithParam<FaultCase> {};

// A damaged record is a value telling what and where, after the whole records before it.
TEST_P(RecordFaults, AreReturnedNotThrown) {
  const auto& c = GetParam();
  std::string text = JoinCatalogueLines(c.lines);
  const Parsed parsed = Parse(text, 0, 1000);
  ASSERT_TRUE(parsed.parse.fault);
  EXPECT_EQ(parsed.parse.fault->kind, c.kind);
  EXPECT_EQ(parsed.parse.fault->line, c.line);
  EXPECT_EQ(parsed.parse.fault->record_line, c.record_line);
  EXPECT_EQ(FaultReason(*parsed.parse.fault), c.reason);
  EXPECT_EQ(parsed.records.size(), c.record_line > 4 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, RecordFaults,
    ::testing::Values(
        FaultCase{"header", {kProductLine, kVersion3Line}, CatalogueFault::Kind::kHeaderIncomplete,
                  0, 0, "its catalogue header is incomplete"},
        FaultCase{"word",
                  {kProductLine, kVersion3Line, kCompanyLine, "a", "32", "1", "5", "9", "b", "32",
                   "x1", "5", "9"},
                  CatalogueFault::Kind::kNotANumber, 11, 9, "catalogue line 11 is not a number"},
        FaultCase{"size",
                  {kProductLine, kVersion2Line, kCompanyLine, "a", "-5", "9"},
                  CatalogueFault::Kind::kNegativeSize, 5, 4, "a size in line 5 is negative"},
        FaultCase{"packed",
                  {kProductLine, kVersion2Line, kCompanyLine, "a", "5", "-9"},
                  CatalogueFault::Kind::kNegativeCompressedSize, 6, 4,
                  "a compressed size is negative"}));

// The parser deciphers paths in place; a catalogue cut inside a record and a stream cut by the
// file's end are told, and what is whole stays readable.
TEST(CatalogueRecords, DeciphersAndTellsCuts) {
  const int32_t pin = 42;
  std::string text = JoinCatalogueLines({kProductLine, kVersion3Line, ProtectedCompanyLine(pin),
                                         XorText("/a", pin), "32", "1", "5", "40",
                                         XorText("/b", pin), "32", "1", "5", "40", "/c", "32"});
  // 15 lines are three header lines, two five-line records and two lines of a third record, which
  // leaves that record unfinished.
  EXPECT_EQ(CountCatalogueLines(text), 15u);
  EXPECT_TRUE(EndsInsideRecord(15, Generation::k3));
  EXPECT_EQ(CatalogueLineAt(text, 1), kVersion3Line);
  // Data starts at 10 and each stream is 40 bytes long. /a runs from 10 to 50, inside the 70-byte
  // file. /b starts at 50 and would end at 90, so its stream is cut, and the unfinished /c is not
  // delivered.
  const Parsed parsed = Parse(text, 10, 70, pin);
  EXPECT_FALSE(parsed.parse.fault);
  EXPECT_TRUE(parsed.parse.ends_inside_record);
  EXPECT_EQ(parsed.paths, (std::vector<std::string>{"/a", "/b"}));
  EXPECT_FALSE(parsed.records[0].stream_cut);
  EXPECT_TRUE(parsed.records[1].stream_cut);
  EXPECT_EQ(parsed.records[1].stream_offset, 50);
}

}  // namespace
}  // namespace tarnvel
