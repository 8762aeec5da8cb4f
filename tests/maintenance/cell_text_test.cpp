// The texts of the catalogue view: figures, dates, attribute names, path parts and names
// made on Windows.

#include "maintenance/cell_text.h"

#include <gtest/gtest.h>

#include "platform/dos_time.h"

namespace tarnvel {
namespace {

// Cases pin the rounding: 0.004 drops to 0.00 while 0.005000001 rises to 0.01; 41.0 / 5 * 100 need
// not be exactly 820 in doubles, yet must still read 820.00.
TEST(TwoDecimal, FormsFiguresAsTheViewShowsThem) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0.00"},
      {5, "5.00"},
      {1.25, "1.25"},
      {25, "25.00"},
      {0.004, "0.00"},
      {0.005000001, "0.01"},
      {12345.678, "12345.68"},
      {123456.789, "123456.80"},    // seven significant digits, then zeros
      {1234567.891, "1234568.00"},
      {9999999.4, "9999999.00"},
      {9999999.6, "1E7"},           // more than seven digits before the point
      {123456789.0, "1.234568E8"},
      {41.0 / 5 * 100, "820.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(TwoDecimal(c.value), c.text) << c.value;
}

TEST(DateTimeText, ShowsDayMonthYearAndTheTimeUnlessMidnight) {
  EXPECT_EQ(DateTimeText(913198026), "14/03/2007 09:30:20");  // the worked example
  EXPECT_EQ(DateTimeText(PackDosTime({2026, 12, 5, 0, 0, 0})), "05/12/2026");
  EXPECT_EQ(DateTimeText(PackDosTime({1980, 1, 1, 23, 59, 58})), "01/01/1980 23:59:58");
  // -1, a day that PackDosTime packs but no calendar has, and 0 each give an empty cell rather
  // than an invented date.
  EXPECT_EQ(DateTimeText(-1), "");
  EXPECT_EQ(DateTimeText(PackDosTime({2021, 2, 30, 1, 0, 0})), "");  // no real date
  EXPECT_EQ(DateTimeText(0), "");                                    // month 0
}

TEST(DateTimeKey, OrdersLaterAfterEarlier) {
  const int32_t earlier = PackDosTime({2020, 12, 31, 23, 59, 58});
  const int32_t later = PackDosTime({2021, 1, 1, 0, 0, 0});
  // The key must keep its order across a year boundary, from 23:59:58 on the last day to midnight
  // of the next; -1 passes through unchanged.
  EXPECT_LT(DateTimeKey(earlier), DateTimeKey(later));
  EXPECT_EQ(DateTimeKey(-1), -1);
}

TEST(AttributeName, NamesSingleBitsAndAnyFileOtherwise) {
  const struct {
    int32_t value;
    const char* name;
  } cases[] = {{1, "ReadOnly"}, {2, "Hidden"},  {4, "SysFile"}, {8, "VolumeID"},
               {16, "Directory"}, {32, "Archive"}, {0, "AnyFile"}, {3, "AnyFile"},
               {33, "AnyFile"}, {-1, "AnyFile"}};
  // Only a value with exactly one of the six bits set gets a name; 0, mixes such as 3 (1|2) and 33
  // (32|1), and -1 all give AnyFile.
  for (const auto& c : cases) EXPECT_STREQ(AttributeName(c.value), c.name) << c.value;
}

TEST(StoredPathParts, SplitAtTheLastSeparatorOfTheirKind) {
  const struct {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {
      {"C:\\Data\\Mail\\x.txt", "C:\\Data\\Mail\\", "x.txt"},
      {"\\\\server\\share\\a.doc", "\\\\server\\share\\", "a.doc"},
      {"/home/ann/notes.txt", "/home/ann/", "notes.txt"},
      {"/home/ann/back\\slash.txt", "/home/ann/", "back\\slash.txt"},  // ours: "\" is a letter
      {"plain", "", "plain"},
      {"C:\\", "C:\\", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StoredFolder(c.path), c.folder) << c.path;
    EXPECT_EQ(StoredFileName(c.path), c.name) << c.path;
    // The folder keeps its trailing separator, so folder plus name gives back the stored path
    // exactly, even for a drive root whose name is empty.
    EXPECT_EQ(std::string(StoredFolder(c.path)) + std::string(StoredFileName(c.path)), c.path);
  }
}

TEST(DisplayText, ReadsNamesThatAreNotUtf8AsWindows1252) {
  EXPECT_EQ(DisplayText("caf\xc3\xa9"), "caf\xc3\xa9");               // UTF-8 stays
  EXPECT_EQ(DisplayText("caf\xe9"), "caf\xc3\xa9");                   // é
  EXPECT_EQ(DisplayText("\x80uro"), "\xe2\x82\xac" "uro");            // €
  EXPECT_EQ(DisplayText("M\xfc\x9fller"), "M\xc3\xbc\xc5\xb8ller");   // ü Ÿ
  // Validity is strict: overlong forms, surrogates and a sequence cut at the end are rejected,
  // while a four-byte sequence is accepted.
  EXPECT_FALSE(IsValidUtf8("\xc0\x80"));                              // overlong
  EXPECT_FALSE(IsValidUtf8("\xed\xa0\x80"));                          // surrogate
  EXPECT_FALSE(IsValidUtf8("ab\xe2\x82"));                            // cut short
  EXPECT_TRUE(IsValidUtf8("\xf0\x9f\x98\x80"));
}

TEST(RatioText, IsZeroForAnEmptyFile) {
  // Size comes first and compressed size second: 41 / 5 * 100 = 820.00 and 1310720 / 5242880 * 100
  // = 25.00, while a size of 0 gives 0.00 rather than a division by zero.
  EXPECT_EQ(RatioText(0, 14), "0.00");
  EXPECT_EQ(RatioText(5, 41), "820.00");
  EXPECT_EQ(RatioText(5242880, 1310720), "25.00");
}

}  // namespace
}  // namespace tarnvel
