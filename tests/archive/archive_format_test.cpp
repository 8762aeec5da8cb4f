/*
 * Round trips and damage cases for the archive format. WriteArchive builds a file from catalogue
 * lines plus one data block through ArchiveWriter, and ArchiveReader reads it back. The tests pin
 * the byte layout of a worked example, how line ends split the catalogue, how the generation
 * follows from the second line, PIN protection of paths, the record shapes of older generations,
 * and whether damaged or cut files throw or are reported.
 */
#include <gtest/gtest.h>

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "archive/catalogue.h"
#include "platform/dos_time.h"
#include "platform/stream.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::CompressedBytes;
using testing::ReadFile;
using testing::TestFolder;
using testing::WriteFile;

// Joins the lines into the catalogue text, appends data as the only data block, and returns the
// path so the call can sit inside ArchiveReader(...).
std::string WriteArchive(const std::string& path, const std::vector<std::string>& lines,
                         const std::string& data) {
  ArchiveWriter writer(path, JoinCatalogueLines(lines));
  MemoryStream source(data);
  writer.AppendData(source, static_cast<int64_t>(data.size()));
  writer.Finish();
  return path;
}

TEST(ArchiveFormat, TheWorkedExampleIs135Bytes) {
  // The packed value is the modified time the record below carries.
  EXPECT_EQ(PackDosTime({2007, 3, 14, 9, 30, 20}), 913198026);
  const std::string stream = CompressedBytes("hello");
  // Compressing "hello" gives 41 bytes, the record's compressed size; 5 is its plain size.
  ASSERT_EQ(stream.size(), 41u);
  TestFolder folder;
  // A third-generation record follows the three header lines: path, attributes, modified time,
  // plain size, compressed size.
  const std::string path = WriteArchive(
      folder / "a.all",
      {kProductLine, kVersion3Line, kCompanyLine, "C:\\Docs\\a.txt", "32", "913198026", "5", "41"},
      stream);
  const std::string bytes = ReadFile(path);
  // 135 = 8 prefix bytes + 86 catalogue bytes + 41 stream bytes.
  ASSERT_EQ(bytes.size(), 135u);
  // The prefix is checked byte for byte; its two values must agree with the catalogue and stream
  // lengths read back below.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x56\0\0\0\x29\0\0\0", 8));
  EXPECT_EQ(bytes.substr(8, 17), "Tarn_Vel_Backup\r\n");
  // The stream follows the catalogue unchanged, at 8 + 86 = 94.
  EXPECT_EQ(bytes.substr(94), stream);

  ArchiveReader reader(path);
  EXPECT_EQ(reader.catalogue_length(), 86u);
  EXPECT_EQ(reader.data_offset(), 94);
  const auto entries = reader.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].path, "C:\\Docs\\a.txt");
  EXPECT_EQ(entries[0].attributes, 32);
  EXPECT_EQ(entries[0].modified, 913198026);
  EXPECT_EQ(entries[0].compressed_size, 41);
  EXPECT_EQ(entries[0].stream_offset, 94);
}

TEST(ArchiveFormat, LinesSplitAtEveryKindOfLineEnd) {
  // CR LF, a lone CR and a lone LF each end a line, and a final line end adds no empty line.
  EXPECT_EQ(SplitCatalogueLines("a\r\nb\rc\nd\r\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
  // Two line ends in a row keep the empty line between them.
  EXPECT_EQ(SplitCatalogueLines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
  // Joining ends every line with CR LF, the last one too.
  EXPECT_EQ(JoinCatalogueLines({"x", "y"}), "x\r\ny\r\n");
}

TEST(ArchiveFormat, GenerationIsToldBySecondLineAlone) {
  struct Case {
    std::string second;
    Generation generation;
  } cases[] = {
      {"Version 3.0", Generation::k3},     {"xx Version 3.0 yy", Generation::k3},
      {"version 3.0", Generation::k1},     {"Version 2.0", Generation::k2},
      {"Version 2.0 Version 3.0", Generation::k3}, {"C:\\a.txt", Generation::k1},
  };
  // Only the second line matters: a case-sensitive "Version 3.0" anywhere in it outranks "Version
  // 2.0", and a line with neither, such as a path, means the first generation.
  for (const auto& c : cases) {
    EXPECT_EQ(DetectGeneration({"anything", c.second}), c.generation) << c.second;
  }
  // A catalogue of one line has no second line, so it counts as the first generation.
  EXPECT_EQ(DetectGeneration({"one line"}), Generation::k1);
}

TEST(ArchiveFormat, ProtectionAndPins) {
  // XOR with the same PIN twice gives the path back.
  EXPECT_EQ(XorText(XorText("C:\\Docs\\a.txt", 1234), 1234), "C:\\Docs\\a.txt");
  EXPECT_EQ(XorText("A", 0x101), "@");  // only the low 8 bits count
  // Zero and negative PINs must work as well.
  for (const int32_t pin : {0, 7, 1234, -55}) {
    const std::string line = ProtectedCompanyLine(pin);
    EXPECT_TRUE(IsProtectedCompanyLine(line));
    EXPECT_TRUE(PinOpens(line, pin)) << pin;
    EXPECT_FALSE(PinOpens(line, 98765)) << pin;  // the token has the PIN's own length
  }
  // The plain company line is not protected.
  EXPECT_FALSE(IsProtectedCompanyLine("Fernwickworks(UK)"));
  // Lines that only resemble the company line count as protected, yet no PIN from -300 to 299
  // opens them.
  for (const char* line : {"Fernwickworks(UK) ", "(c)2007 Fernwickworks(UK)"}) {
    EXPECT_TRUE(IsProtectedCompanyLine(line));
    for (int32_t pin = -300; pin < 300; ++pin) EXPECT_FALSE(PinOpens(line, pin)) << line;
  }
}

TEST(ArchiveFormat, ReadsOlderGenerationsAndProtectedPaths) {
  TestFolder folder;
  const std::string a = CompressedBytes("first"), b = CompressedBytes("second!");
  // Second-generation records are three lines (path, plain size, compressed size), and their
  // streams lie back to back.
  const auto gen2 = ArchiveReader(WriteArchive(folder / "g2.all",
                                               {kProductLine, kVersion2Line, kCompanyLine, "C:\\a",
                                                "5", std::to_string(a.size()), "C:\\b", "7",
                                                std::to_string(b.size())},
                                               a + b))
                        .Entries();
  ASSERT_EQ(gen2.size(), 2u);
  EXPECT_EQ(gen2[1].stream_offset, gen2[0].stream_offset + static_cast<int64_t>(a.size()));
  // With no attributes line in the record, the reader gives -1.
  EXPECT_EQ(gen2[1].attributes, -1);

  // First-generation records are two lines, path and plain size, over one stream that holds both
  // files' data.
  ArchiveReader gen1(WriteArchive(folder / "g1.all", {"C:\\a", "5", "C:\\b", "7"},
                                  CompressedBytes("firstsecond!")));
  EXPECT_EQ(gen1.generation(), Generation::k1);
  EXPECT_EQ(gen1.Entries().size(), 2u);

  // The company line comes from PIN 42, the path is XORed with 42, and the modified time is -1.
  ArchiveReader locked(WriteArchive(folder / "pin.all",
                                    {kProductLine, kVersion3Line, ProtectedCompanyLine(42),
                                     XorText("C:\\secret.txt", 42), "32", "-1", "5",
                                     std::to_string(a.size())},
                                    a));
  EXPECT_TRUE(locked.IsProtected());
  EXPECT_TRUE(locked.PinOpens(42));
  // Given the PIN, Entries decodes the path.
  EXPECT_EQ(locked.Entries(42)[0].path, "C:\\secret.txt");
}

// Damages a good archive one region at a time; every damage must end in ArchiveError.
TEST(ArchiveFormat, DamagedArchivesGiveAClearErrorNeverACrash) {
  TestFolder folder;
  const std::string stream = CompressedBytes("hello");
  const std::vector<std::string> good_lines{kProductLine, kVersion3Line, kCompanyLine,
                                            "C:\\a", "32", "0", "5", "41"};
  const std::string good = ReadFile(WriteArchive(folder / "good.all", good_lines, stream));
  // Builds a file whose prefix matches the given lines, so only the numbers inside the catalogue
  // are wrong.
  auto with_lines = [&](std::vector<std::string> lines) {
    std::string text = JoinCatalogueLines(lines);
    return ArchivePrefix(static_cast<uint32_t>(text.size()), 41) + text + stream;
  };
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"prefix only half there", good.substr(0, 5)},
      {"catalogue length past the end", "\xff\xff\xff\x7f" + good.substr(4)},
      {"size is not a number", with_lines({kProductLine, kVersion3Line, kCompanyLine, "C:\\a", "32", "0", "five", "41"})},
      {"negative size", with_lines({kProductLine, kVersion3Line, kCompanyLine, "C:\\a", "32", "0", "-5", "41"})},
      {"number too large", with_lines({kProductLine, kVersion3Line, kCompanyLine, "C:\\a", "32", "0", "99999999999", "41"})},
  };
  // Each case runs both the constructor and Entries(), since either may find the damage; the error
  // must be kDamaged and name the file.
  for (const auto& c : cases) {
    const std::string path = folder / "bad.all";
    WriteFile(path, c.bytes);
    try {
      ArchiveReader reader(path);
      reader.Entries();
      ADD_FAILURE() << c.name << ": no error";
    } catch (const ArchiveError& error) {
      EXPECT_EQ(error.kind(), ArchiveError::Kind::kDamaged) << c.name;
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << c.name;
    }
  }
  // Here only the exception type is checked; the block below checks kind, path and reason.
  EXPECT_THROW(ArchiveReader(folder / "missing.all"), ArchiveError);
  // A file that cannot be opened is an I/O error, told apart from damage, with path and reason.
  try {
    ArchiveReader reader(folder / "missing.all");
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), ErrorKind::kIo);
    EXPECT_EQ(error.path(), folder / "missing.all");
    // The reason is the system's text for a missing file.
    EXPECT_EQ(error.reason(), "No such file or directory");
  }
}

// A catalogue cut mid-record and a stream cut off by the end of the file are told, not
// thrown: the records before them stay readable.
TEST(ArchiveFormat, CutRecordsAndCutStreamsAreToldNotThrown) {
  TestFolder folder;
  const std::string stream = CompressedBytes("hello");
  // Writes the lines and the "hello" stream under a matching prefix, then opens the result.
  auto written = [&](const std::vector<std::string>& lines) {
    const std::string text = JoinCatalogueLines(lines);
    WriteFile(folder / "cut.all", ArchivePrefix(static_cast<uint32_t>(text.size()),
                                                static_cast<uint32_t>(stream.size())) +
                                      text + stream);
    return ArchiveReader(folder / "cut.all");
  };
  const std::vector<std::string> header{kProductLine, kVersion3Line, kCompanyLine};
  const std::vector<std::string> whole{"C:\\a", "32", "0", "5", std::to_string(stream.size())};
  auto lines = header;
  lines.insert(lines.end(), whole.begin(), whole.end());
  // A second record that stops after its attributes line.
  lines.insert(lines.end(), {"C:\\b", "32"});
  const ArchiveReader cut_record = written(lines);
  // The reader reports the cut, and the whole record before it still lists with its stream intact.
  EXPECT_TRUE(cut_record.EndsInsideRecord());
  ASSERT_EQ(cut_record.Entries().size(), 1u);
  EXPECT_FALSE(cut_record.Entries()[0].stream_cut);

  lines = header;
  lines.insert(lines.end(), whole.begin(), whole.end());
  // A complete second record whose compressed size of 2000000000 runs far past the end of the
  // file.
  lines.insert(lines.end(), {"C:\\b", "32", "0", "5", "2000000000"});
  const ArchiveReader cut_stream = written(lines);
  EXPECT_FALSE(cut_stream.EndsInsideRecord());
  const auto entries = cut_stream.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_FALSE(entries[0].stream_cut);
  // Only the second record is marked cut; the first keeps its full stream.
  EXPECT_TRUE(entries[1].stream_cut);
}

}  // namespace
}  // namespace tarnvel
