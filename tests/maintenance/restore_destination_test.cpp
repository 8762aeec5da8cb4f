// Where each stored path is restored, and which paths are refused.

#include "maintenance/restore_destination.h"

#include <gtest/gtest.h>

namespace tarnvel {
namespace {

TEST(RestoreDestination, StripsTheRootAndRefusesEscapes) {
  const struct {
    std::string stored;
    std::string folder;
    std::string path;
    bool allowed;
  } cases[] = {
      {"/home/ann/a.txt", "", "/home/ann/a.txt", true},
      {"/home/ann/a.txt", "/out", "/out/home/ann/a.txt", true},
      {"//srv//x", "/out/", "/out/srv//x", true},
      {"C:\\Data\\Mail\\x.txt", "/e/Back", "/e/Back/Data/Mail/x.txt", true},
      {"c:\\x.txt", "/e", "/e/x.txt", true},
      {"\\\\server\\share\\y.txt", "/e", "/e/server/share/y.txt", true},
      {"C:\\Data\\x.txt", "", "C:\\Data\\x.txt", false},         // no original place here
      {"relative/r.txt", "", "relative/r.txt", false},            // nor for a relative path
      {"relative/r.txt", "/e", "/e/relative/r.txt", true},
      {"/a/../../etc/passwd", "/e", "/e/a/../../etc/passwd", false},
      {"/a/../b", "", "/a/../b", false},
      {"C:\\x\\..\\y.txt", "/e", "/e/x/../y.txt", false},
      {"/a/..", "/e", "/e/a/..", false},
      {"/a/", "/e", "/e/a/", false},                              // no file name
      {std::string("/a/b\0c", 6), "/e", std::string("/e/a/b\0c", 8), false},
      {"/a/..x/y", "/e", "/e/a/..x/y", true},                     // ".." only as a whole name
      // A name made here keeps its bytes, UTF-8 or not; only Windows paths are decoded.
      {"/a/caf\xe9.txt", "/e", "/e/a/caf\xe9.txt", true},
      {"/a/caf\xe9.txt", "", "/a/caf\xe9.txt", true},
      {"C:\\a\\caf\xe9.txt", "/e", "/e/a/caf\xc3\xa9.txt", true},
  };
  for (const auto& c : cases) {
    const RestoreDestination destination = DestinationOf(c.stored, c.folder);
    EXPECT_EQ(destination.path, c.path) << c.stored;
    EXPECT_EQ(destination.allowed, c.allowed) << c.stored;
  }
}

TEST(RestoreDestination, PlainFileNames) {
  for (const char* name : {"a.txt", ".hidden", "..x", "a b"}) EXPECT_TRUE(IsPlainFileName(name));
  for (const char* name : {"", ".", "..", "a/b"}) EXPECT_FALSE(IsPlainFileName(name)) << name;
  EXPECT_FALSE(IsPlainFileName(std::string_view("a\0b", 3)));
}

}  // namespace
}  // namespace tarnvel
