// The one write-then-rename helper: the permissions each FileAccess gives, nothing left of an
// abandoned or failed write, and the previous file kept whole when the rename fails.

#include "platform/replacement_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "platform/file_calls.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "support/faulty_file_calls.h"
#include "support/file_modes.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::FaultyFileCalls;
using testing::FileCall;
using testing::ReadFile;
using testing::TestFolder;

// Every name in the folder, so a test can see that no temporary file outlives the replacement.
std::set<std::string> Names(const TestFolder& folder) {
  std::set<std::string> names;
  for (const auto& entry : ListFolder(folder.path())) names.insert(entry.name);
  return names;
}

// kPrivate and kPrivateProgram ignore the earlier mode (0600 and 0700), kOrdinary gives 0644 under
// this umask, and kKeepReplaced copies the earlier mode, or gives 0600 when there was no file.
TEST(ReplacementFile, EachAccessGivesItsModeWhateverWasThereBefore) {
  // The umask is fixed at 022 so the kOrdinary result does not depend on the environment running
  // the test.
  testing::ScopedUmask umask(022);
  struct Case {
    FileAccess access;
    int earlier_mode;  // -1: no file before
    int expected;
  } cases[] = {
      {FileAccess::kPrivate, 0644, 0600},        {FileAccess::kPrivate, -1, 0600},
      {FileAccess::kOrdinary, 0600, 0644},       {FileAccess::kKeepReplaced, 0640, 0640},
      {FileAccess::kKeepReplaced, -1, 0600},     {FileAccess::kPrivateProgram, 0644, 0700},
  };
  for (const auto& c : cases) {
    TestFolder folder;
    const std::string path = folder / "file";
    if (c.earlier_mode >= 0) {
      testing::WriteFile(path, "old");
      ASSERT_TRUE(SetFileMode(path, c.earlier_mode));
    }
    ReplaceFileContents(path, "new", c.access);
    EXPECT_EQ(ReadFile(path), "new");
    EXPECT_EQ(testing::ModeOf(path), c.expected) << static_cast<int>(c.access);
    EXPECT_EQ(Names(folder), std::set<std::string>{"file"});
  }
}

TEST(ReplacementFile, DroppedUncommittedItLeavesTheFileAsItWas) {
  TestFolder folder;
  const std::string path = folder.Write("file", "old");
  {
    ReplacementFile file(path, FileAccess::kPrivate);
    file.Write("half of the new");
    // Until commit the new bytes sit in a second file beside the destination; dropping the object
    // removes it and leaves the original untouched.
    EXPECT_EQ(Names(folder).size(), 2u);  // the temporary beside it
  }
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(Names(folder), std::set<std::string>{"file"});
}

TEST(ReplacementFile, FailuresNameTheDestinationAndKeepTheOldFileWhole) {
  struct Case {
    FileCall call;
    const char* message;
  } cases[] = {
      {FileCall::kCreate, "Cannot create file \""},
      {FileCall::kWrite, "Cannot write file \""},
      {FileCall::kSync, "Cannot flush file \""},
      {FileCall::kChangeMode, "Cannot replace \""},
      {FileCall::kRename, "Cannot replace \""},
  };
  for (const auto& c : cases) {
    TestFolder folder;
    const std::string path = folder.Write("file", "old");
    FaultyFileCalls calls;
    // Makes the listed call fail with ENOSPC, one case per step from creating the temporary to
    // renaming it over the destination.
    calls.Fail(c.call, 1, ENOSPC);
    std::string message;
    {
      ScopedFileCalls installed(calls);
      try {
        ReplaceFileContents(path, "new", FileAccess::kPrivate);
      } catch (const FileError& error) {
        message = error.what();
      }
    }
    // rfind from position 0 is a starts-with check; the message must begin with the step's wording
    // and end with the system error text.
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    EXPECT_TRUE(message.ends_with(std::strerror(ENOSPC))) << message;
    EXPECT_EQ(ReadFile(path), "old") << message;
    EXPECT_EQ(Names(folder), std::set<std::string>{"file"}) << message;
  }
}

TEST(FileCalls, AScopedInstanceIsUsedUntilItGoesThenThePreviousOneAgain) {
  TestFolder folder;
  auto write = [&](const char* name) {
    // Rename counts show which instance served each write: a and c go to outer, b to inner, d to
    // the real calls.
    ReplaceFileContents(folder / name, "x", FileAccess::kPrivate);
  };
  FaultyFileCalls outer, inner;
  {
    ScopedFileCalls outer_installed(outer);
    write("a");
    {
      ScopedFileCalls inner_installed(inner);
      write("b");
    }
    write("c");
  }
  write("d");
  EXPECT_EQ(outer.Count(FileCall::kRename), 2);
  EXPECT_EQ(inner.Count(FileCall::kRename), 1);
  // Once both scopes end, the real calls are current again.
  EXPECT_EQ(&FileCalls::Current(), &FileCalls::Real());
}

}  // namespace
}  // namespace tarnvel
