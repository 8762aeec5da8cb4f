// ScrambleFile / UnscrambleFile with the settings key: the header, the 16385-byte chunk rule
// (checked against a position formula, not against the chunk loop), round trips and damage.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "config/file_scrambler.h"
#include "config/settings_store.h"
#include "platform/file_system.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::ReadFile;
using testing::TestFolder;

// Byte i is (i*31 + i/256) mod 256, so neighbouring bytes, and bytes 256 apart, differ, and a key
// applied at the wrong offset changes the result.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + i / 256) & 0xFF);
  return bytes;
}

// What byte p of the content must become: position p % 16385 inside its chunk, high key byte
// (0x6B) at even positions, low (0x1D) at odd ones.
std::string ExpectedContent(const std::string& plain) {
  std::string out = plain;
  for (size_t p = 0; p < out.size(); ++p) {
    // Example: p = 16385 is position 0 of chunk two, so it takes 0x6B although p = 16384 before it
    // also took 0x6B. A single alternation over the whole file would give 0x1D there.
    const uint8_t key_byte = ((p % 16385) % 2 == 0) ? 0x6B : 0x1D;
    out[p] = static_cast<char>(static_cast<uint8_t>(out[p]) ^ key_byte);
  }
  return out;
}

// The header is one length byte (path length mod 256) followed by the path XORed with the low key
// byte 0x1D at every position, not alternated like the content.
std::string ExpectedHeader(const std::string& path) {
  std::string header(1, static_cast<char>(path.size() % 256));
  for (char c : path) header += static_cast<char>(static_cast<uint8_t>(c) ^ 0x1D);
  return header;
}

// Returns the permission bits including setuid, setgid and sticky. A failing stat is recorded as a
// test failure, and the zeroed struct then yields 0.
int Mode(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return static_cast<int>(st.st_mode & 07777);
}

class ChunkRule : public ::testing::TestWithParam<size_t> {};

// Scrambling writes tarnvel.ssf beside tarnvel.ini. After the plain file is deleted, unscrambling
// recreates it under the recorded name, returns the bare file name and gives the file mode 0600.
TEST_P(ChunkRule, ScrambledBytesFollowThePositionRuleAndComeBack) {
  TestFolder folder;
  const std::string plain = Pattern(GetParam());
  const std::string plain_path = folder.Write("tarnvel.ini", plain);
  ASSERT_TRUE(ScrambleFile(plain_path, kSettingsKey));
  const std::string scrambled = ReadFile(folder / "tarnvel.ssf");
  EXPECT_EQ(scrambled, ExpectedHeader(plain_path) + ExpectedContent(plain));

  DeleteFile(plain_path);
  EXPECT_EQ(UnscrambleFile(folder / "tarnvel.ssf", kSettingsKey), "tarnvel.ini");
  EXPECT_EQ(ReadFile(plain_path), plain);
  EXPECT_EQ(Mode(plain_path), 0600);
}

// The sizes straddle the chunk boundary: 16384, 16385 and 16386 are one below, exactly and one
// past a full chunk, 32770 is exactly two chunks and 32771 one past. 0, 1 and 2 cover empty input
// and the first even and odd positions.
INSTANTIATE_TEST_SUITE_P(Sizes, ChunkRule,
                         ::testing::Values(0, 1, 2, 1848, 16384, 16385, 16386, 32770, 32771,
                                           50000));

// Traced: chunk one covers positions 0 to 16384, an odd count of 16385, so 16383 is odd (0x1D),
// 16384 is even (0x6B), and 16385 restarts at chunk position 0 (0x6B). Zero plain bytes make each
// scrambled byte equal its key byte, and content is the header size, one length byte plus the
// path.
TEST(FileScrambler, LastByteOfA16386ByteFileTakesTheHighKeyByte) {
  TestFolder folder;
  const std::string plain(16386, '\0');
  const std::string plain_path = folder.Write("tarnvel.ini", plain);
  ScrambleFile(plain_path, kSettingsKey);
  const std::string scrambled = ReadFile(folder / "tarnvel.ssf");
  const size_t content = 1 + plain_path.size();
  ASSERT_EQ(scrambled.size(), content + 16386);
  EXPECT_EQ(static_cast<uint8_t>(scrambled[content + 16383]), 0x1D);
  EXPECT_EQ(static_cast<uint8_t>(scrambled[content + 16384]), 0x6B);  // end of chunk one
  EXPECT_EQ(static_cast<uint8_t>(scrambled[content + 16385]), 0x6B);  // start of chunk two
}

// An existing tarnvel.ssf at 0644 must end up 0600 after scrambling, so the mode is set even when
// the output file already exists, not only when it is created.
TEST(FileScrambler, OutputIsPrivateEvenOverAnOpenFile) {
  TestFolder folder;
  const std::string plain_path = folder.Write("tarnvel.ini", "secret");
  const std::string old = folder.Write("tarnvel.ssf", "old");
  ::chmod(old.c_str(), 0644);
  ScrambleFile(plain_path, kSettingsKey);
  EXPECT_EQ(Mode(folder / "tarnvel.ssf"), 0600);
}

// Only the last component after either '/' or '\\' is used, and the file is written in the
// scrambled file's own folder. The final check shows that no recorded folder was created.
TEST(FileScrambler, UnscrambleTakesOnlyTheFileNameOfTheRecordedPath) {
  TestFolder folder;
  // Recorded under another folder, and with Windows separators, as older files were.
  for (const std::string& recorded : {std::string("/elsewhere/sub/named.ini"),
                                     std::string("C:\\Program Files\\Tarn\\named.ini")}) {
    // The scrambled bytes are built straight from the expected formulas rather than through
    // ScrambleFile, so headers recording paths from other systems can be fed in.
    const std::string scrambled = ExpectedHeader(recorded) + ExpectedContent("content");
    const std::string path = folder.Write("x.ssf", scrambled);
    EXPECT_EQ(UnscrambleFile(path, kSettingsKey), "named.ini");
    EXPECT_EQ(ReadFile(folder / "named.ini"), "content");
    DeleteFile(folder / "named.ini");
  }
  EXPECT_FALSE(PathExists("/elsewhere"));
}

// Each damaged input must throw runtime_error whose message contains the scrambled file's path,
// and no file may be written beside it.
TEST(FileScrambler, DamagedHeadersAreRefusedWithTheFileNamed) {
  TestFolder folder;
  const std::string cases[] = {
      std::string(),                              // empty
      std::string(1, '\x20') + "short",           // length byte promises more than follows
      ExpectedHeader("/a/..") + "x",              // a name that leaves the folder
      ExpectedHeader("/a/b/") + "x",              // no name at all
  };
  for (const auto& bytes : cases) {
    const std::string path = folder.Write("bad.ssf", bytes);
    try {
      UnscrambleFile(path, kSettingsKey);
      ADD_FAILURE() << "accepted " << bytes.size() << " bytes";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
  }
  // Only bad.ssf, rewritten each round, may remain in the folder.
  EXPECT_EQ(ListFolder(folder.path()).size(), 1u);  // nothing written beside it
}

// The loop appends 41-character folder names until the folder path plus relative passes 300
// characters, so the full path cannot fit a length byte. The header then records only
// "tarnvel.ini", and unscrambling restores it beside the scrambled file.
TEST(FileScrambler, APathTooLongForTheLengthByteIsRecordedByItsName) {
  TestFolder folder;
  std::string relative;
  while (folder.path().size() + relative.size() < 300) relative += std::string(40, 'd') + "/";
  const std::string plain_path = folder.Write(relative + "tarnvel.ini", Pattern(3000));
  ASSERT_GT(plain_path.size(), 255u);
  ScrambleFile(plain_path, kSettingsKey);
  // Concatenating folder.path() directly with relative relies on folder.path() ending in a
  // separator.
  const std::string scrambled_path = folder.path() + relative + "tarnvel.ssf";
  EXPECT_EQ(ReadFile(scrambled_path), ExpectedHeader("tarnvel.ini") + ExpectedContent(Pattern(3000)));
  DeleteFile(plain_path);
  EXPECT_EQ(UnscrambleFile(scrambled_path, kSettingsKey), "tarnvel.ini");
  EXPECT_EQ(ReadFile(plain_path), Pattern(3000));
}

// Scrambling a missing plain file throws. The old tarnvel.ssf keeps its content, and no extra file
// is left in the folder.
TEST(FileScrambler, MissingPlainFileFailsAndLeavesTheOldScrambledFile) {
  TestFolder folder;
  folder.Write("tarnvel.ssf", "previous");
  EXPECT_ANY_THROW(ScrambleFile(folder / "tarnvel.ini", kSettingsKey));
  EXPECT_EQ(ReadFile(folder / "tarnvel.ssf"), "previous");
  EXPECT_EQ(ListFolder(folder.path()).size(), 1u);
}

}  // namespace
}  // namespace tarnvel
