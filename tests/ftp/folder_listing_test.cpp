#include "ftp/folder_listing.h"

#include <gtest/gtest.h>

namespace tarnvel {
namespace {

struct ListingCase {
  std::string line;
  std::optional<std::string> name;
};

TEST(SubfolderName, FolderLinesOfUnixListings) {
  const ListingCase cases[] = {
      // 60 characters, the name in columns 57 to 60.
      {"drwxr-xr-x   1 owner    group            0 Jul 24 10:51 docs", "docs"},
      // The widths this test server (and ProFTPD) use: the name starts in column 56.
      {"drwxr-xr-x   2 owner    group        4096 Dec 12 16:42 docs", "docs"},
      // Older than six months: a year instead of the time; a name with blanks.
      {"drwxr-xr-x   2 root     root         4096 Mar  3  2024 old photos", "old photos"},
      // No group column.
      {"drwxr-x--x   3 ftp       512 Jan  1 09:00 pub", "pub"},
      // Files and links name no folder.
      {"-rwxr-xr-x   1 owner    group         123 Dec 12 16:42 notes.txt", std::nullopt},
      {"lrwxrwxrwx   1 owner    group           4 Dec 12 16:42 link -> docs", std::nullopt},
      // A folder the user may not enter (no x in the 10th column) is left out.
      {"drwxr-xr--   2 owner    group        4096 Dec 12 16:42 private", std::nullopt},
      // Short lines, a total line, a listing in another style, a line without a name.
      {"drwx", std::nullopt},
      {"total 12", std::nullopt},
      {"12-12-26  04:42PM       <DIR>          docs", std::nullopt},
      {"drwxr-xr-x   2 owner    group        4096 Dec 12 16:42", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SubfolderName(c.line), c.name) << c.line;
}

TEST(SubfolderNames, KeepsListingOrder) {
  EXPECT_EQ(SubfolderNames({"drwxr-xr-x   2 owner    group        4096 Dec 12 16:42 b",
                            "-rw-r--r--   1 owner    group           1 Dec 12 16:42 f",
                            "drwxr-xr-x   2 owner    group        4096 Dec 12 16:42 a"}),
            (std::vector<std::string>{"b", "a"}));
}

}  // namespace
}  // namespace tarnvel
