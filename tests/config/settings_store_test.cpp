// SettingsStore: defaults, byte-exact Save/Load, the plain form's layout, file modes, and
// damaged or unwritable settings files.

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

// Slot 3 is disabled with -1 and the other slots get distinct values. Slot 2's profile fills all
// 255 characters. Writing byte 250 after the shorter texts checks that the whole fixed profile
// field round-trips, not just the text. The sources are unsorted, contain a space and hold a
// duplicate, so order and repeats must survive.
Settings SampleSettings() {
  Settings settings;
  for (size_t i = 0; i < 7; ++i) {
    DayEntry& day = settings.days[i];
    day.day = i == 3 ? -1 : static_cast<int32_t>((i + 1) % 7);
    day.hour = static_cast<uint8_t>(i * 3 + 1);
    day.minute = static_cast<uint8_t>(i * 7 + 2);
    day.upload = static_cast<uint8_t>(i % 2);
    day.profile = i == 2 ? std::string(255, 'p') : "/profiles/day" + std::to_string(i) + ".tvp";
    day.profile_field[250] = static_cast<uint8_t>(0xA0 + i);  // left over after the text
  }
  settings.ftp_folder = "/incoming";
  settings.ftp_password = "pa ss";
  settings.ftp_user = "user";
  settings.ftp_host = "ftp.example.test:2121";
  settings.target_path = "/backups/target";
  settings.source_folders = {"/z/last first", "/a/second", "/a/second", "/m"};
  return settings;
}

void ExpectSame(const Settings& actual, const Settings& expected) {
  for (size_t i = 0; i < 7; ++i) {
    // Day records are compared by ToBytes, so stray bytes after the profile text count as
    // differences.
    EXPECT_EQ(actual.days[i].ToBytes(), expected.days[i].ToBytes()) << "day " << i;
  }
  EXPECT_EQ(actual.ftp_folder, expected.ftp_folder);
  EXPECT_EQ(actual.ftp_password, expected.ftp_password);
  EXPECT_EQ(actual.ftp_user, expected.ftp_user);
  EXPECT_EQ(actual.ftp_host, expected.ftp_host);
  EXPECT_EQ(actual.target_path, expected.target_path);
  EXPECT_EQ(actual.source_folders, expected.source_folders);
}

int Mode(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  // The mask keeps the permission bits plus the setuid, setgid and sticky bits, so any extra bit
  // would show.
  return static_cast<int>(st.st_mode & 07777);
}

// Writes a scrambled settings file whose plain form is plain.
void WriteScrambled(const TestFolder& folder, const std::string& plain) {
  // The plain form is written under the plain name and scrambled with the store's key. Deleting
  // the plain file afterwards leaves only the scrambled file, as a real Save does.
  const std::string plain_path = folder.Write(kPlainSettingsName, plain);
  ScrambleFile(plain_path, kSettingsKey);
  DeleteFile(plain_path);
}

// The result is the seven day records in slot order, each in its ToBytes form. These are the
// expected leading bytes of a plain form.
std::string Records(const Settings& settings) {
  std::string bytes;
  for (const auto& day : settings.days) {
    const auto record = day.ToBytes();
    bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
  }
  return bytes;
}

TEST(SettingsStore, WithoutAFileTheDefaultsStand) {
  TestFolder folder;
  Settings settings = SampleSettings();
  // Loading with no file present resets every field to its default, overwriting the sample, and
  // creates no file.
  SettingsStore(folder.path()).Load(settings);
  ExpectSame(settings, Settings{});
  for (const auto& day : settings.days) EXPECT_EQ(day.day, -1);
  EXPECT_FALSE(settings.FtpConfigured());
  EXPECT_TRUE(ListFolder(folder.path()).empty());
}

TEST(SettingsStore, SaveThenLoadReproducesEverything) {
  TestFolder folder;
  const SettingsStore store(folder.path());
  const Settings saved = SampleSettings();
  store.Save(saved);
  // Neither Save nor Load leaves the plain form on disk.
  EXPECT_FALSE(PathExists(folder / kPlainSettingsName));
  Settings loaded;
  store.Load(loaded);
  EXPECT_FALSE(PathExists(folder / kPlainSettingsName));
  ExpectSame(loaded, saved);
  EXPECT_TRUE(loaded.FtpConfigured());
}

TEST(SettingsStore, EmptyTargetAndNoSourcesComeBackEmpty) {
  TestFolder folder;
  const SettingsStore store(folder.path());
  Settings saved;
  saved.ftp_host = "h";
  store.Save(saved);
  Settings loaded = SampleSettings();
  store.Load(loaded);
  ExpectSame(loaded, saved);
}

TEST(SettingsStore, PlainFormIsTheRecordsThenCrLfLines) {
  TestFolder folder;
  const Settings saved = SampleSettings();
  SettingsStore(folder.path()).Save(saved);
  EXPECT_EQ(UnscrambleFile(folder / kScrambledSettingsName, kSettingsKey), kPlainSettingsName);
  const std::string plain = ReadFile(folder / kPlainSettingsName);
  // The first 1848 bytes are the seven day records, 264 bytes each. After them come CRLF lines in
  // this order: folder, password, user, host, target, then one line per source folder.
  ASSERT_GE(plain.size(), 1848u);
  EXPECT_EQ(plain.substr(0, 1848), Records(saved));
  EXPECT_EQ(plain.substr(1848),
            "/incoming\r\npa ss\r\nuser\r\nftp.example.test:2121\r\n/backups/target\r\n"
            "/z/last first\r\n/a/second\r\n/a/second\r\n/m\r\n");
  // The header records the path the plain file was written under.
  const std::string scrambled = ReadFile(folder / kScrambledSettingsName);
  const std::string plain_path = folder / kPlainSettingsName;
  // The header's first byte equals the plain path length modulo 256.
  EXPECT_EQ(static_cast<uint8_t>(scrambled[0]), plain_path.size() % 256);
}

TEST(SettingsStore, LoadAcceptsLoneCrAndLoneLfLineEnds) {
  TestFolder folder;
  // Lone CR, lone LF and CRLF all end a line. The last source line has no line end and is still
  // read.
  WriteScrambled(folder, Records(Settings{}) + "f\rp\nu\r\nh\rt\n/s1\r/s2");
  Settings loaded;
  SettingsStore(folder.path()).Load(loaded);
  EXPECT_EQ(loaded.ftp_folder, "f");
  EXPECT_EQ(loaded.ftp_password, "p");
  EXPECT_EQ(loaded.ftp_user, "u");
  EXPECT_EQ(loaded.ftp_host, "h");
  EXPECT_EQ(loaded.target_path, "t");
  EXPECT_EQ(loaded.source_folders, (std::vector<std::string>{"/s1", "/s2"}));
}

TEST(SettingsStore, SettingsFilesArePrivate) {
  TestFolder folder;
  const std::string old = folder.Write(kScrambledSettingsName, "older file");
  ::chmod(old.c_str(), 0644);
  // A pre-existing 0644 file and a umask of 0 both try to widen the mode. Save must still produce
  // 0600 and leave only that one file.
  const mode_t saved_umask = ::umask(0);  // a careless umask must not widen the mode
  SettingsStore(folder.path()).Save(SampleSettings());
  ::umask(saved_umask);
  EXPECT_EQ(Mode(folder / kScrambledSettingsName), 0600);
  EXPECT_EQ(ListFolder(folder.path()).size(), 1u);
}

TEST(SettingsStore, LoadRemovesAPlainFileLeftByAnInterruptedSave) {
  TestFolder folder;
  // This plain file is removed by Load even though there is no scrambled file to read.
  folder.Write(kPlainSettingsName, "password in clear");
  Settings loaded;
  SettingsStore(folder.path()).Load(loaded);
  EXPECT_FALSE(PathExists(folder / kPlainSettingsName));
}

struct FtpCase {
  const char* host;
  const char* user;
  const char* password;
  const char* folder;
  bool configured;
};

TEST(SettingsStore, FtpConfiguredNeedsHostUserAndPasswordOnly) {
  // The FTP folder never affects FtpConfigured. The result must also be the same after a Save and
  // Load round trip.
  const FtpCase cases[] = {
      {"h", "u", "p", "", true},   {"h", "u", "p", "/f", true}, {"", "u", "p", "/f", false},
      {"h", "", "p", "/f", false}, {"h", "u", "", "/f", false}, {"", "", "", "/f", false},
  };
  TestFolder folder;
  const SettingsStore store(folder.path());
  for (const auto& c : cases) {
    Settings settings;
    settings.ftp_host = c.host;
    settings.ftp_user = c.user;
    settings.ftp_password = c.password;
    settings.ftp_folder = c.folder;
    EXPECT_EQ(settings.FtpConfigured(), c.configured) << c.host << "/" << c.user << "/" << c.password;
    store.Save(settings);
    Settings loaded;
    store.Load(loaded);
    EXPECT_EQ(loaded.FtpConfigured(), c.configured);
  }
}

TEST(SettingsStore, APlainFormShorterThanTheScheduleFailsAndLeavesDefaults) {
  TestFolder folder;
  // 1000 bytes is shorter than the 1848 bytes of records. The error names the scrambled file, and
  // the settings fall back to defaults rather than keeping the sample values.
  WriteScrambled(folder, std::string(1000, '\x01'));
  Settings loaded = SampleSettings();
  try {
    SettingsStore(folder.path()).Load(loaded);
    FAIL() << "a short settings file was accepted";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(folder / kScrambledSettingsName), std::string::npos);
  }
  ExpectSame(loaded, Settings{});
  EXPECT_FALSE(PathExists(folder / kPlainSettingsName));
}

// The plain form stops after three text lines. Load throws, but the days and those three lines
// stay loaded, and the later fields stay empty.
TEST(SettingsStore, FewerThanFiveLinesKeepsWhatWasRead) {
  TestFolder folder;
  const Settings saved = SampleSettings();
  WriteScrambled(folder, Records(saved) + "/incoming\r\npa ss\r\nuser\r\n");
  Settings loaded;
  EXPECT_THROW(SettingsStore(folder.path()).Load(loaded), std::runtime_error);
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(loaded.days[i], saved.days[i]);
  EXPECT_EQ(loaded.ftp_folder, "/incoming");
  EXPECT_EQ(loaded.ftp_password, "pa ss");
  EXPECT_EQ(loaded.ftp_user, "user");
  EXPECT_EQ(loaded.ftp_host, "");
  EXPECT_EQ(loaded.target_path, "");
  EXPECT_TRUE(loaded.source_folders.empty());
}

TEST(SettingsStore, DamagedScrambledFilesGiveAnErrorNotACrash) {
  // Three damaged byte strings must each raise runtime_error and leave the defaults.
  const std::string cases[] = {std::string(), std::string(1, '\xFF'), std::string("\x05" "ab")};
  for (const auto& bytes : cases) {
    TestFolder folder;
    folder.Write(kScrambledSettingsName, bytes);
    Settings loaded;
    EXPECT_THROW(SettingsStore(folder.path()).Load(loaded), std::runtime_error);
    ExpectSame(loaded, Settings{});
  }
  TestFolder folder;  // a folder where the file should be
  // A folder standing in place of the settings file must also raise an error, not crash.
  folder.MakeFolder(kScrambledSettingsName);
  Settings loaded;
  EXPECT_THROW(SettingsStore(folder.path()).Load(loaded), std::runtime_error);
}

TEST(SettingsStore, AFailedSaveKeepsThePreviousFileAndLeavesNoPlainForm) {
  TestFolder folder;
  const SettingsStore store(folder.path());
  const Settings first = SampleSettings();
  store.Save(first);
  const std::string before = ReadFile(folder / kScrambledSettingsName);

  // The scrambled file cannot be replaced: a non-empty folder stands beside it under its name.
  TestFolder other;
  const SettingsStore blocked(other.path());
  // Writing a file inside creates a non-empty folder under the scrambled name. Save must then
  // throw without leaving the plain form behind.
  other.Write(std::string(kScrambledSettingsName) + "/inside", "x");
  EXPECT_THROW(blocked.Save(first), std::runtime_error);
  EXPECT_FALSE(PathExists(other / kPlainSettingsName));

  // A text with a line break would shift every line after it: refused before writing.
  Settings broken = first;
  broken.ftp_password = "two\nlines";
  // A text containing CR or LF is refused before anything is written, so the earlier file stays
  // byte-for-byte the same.
  EXPECT_THROW(store.Save(broken), std::runtime_error);
  broken = first;
  broken.source_folders.push_back("/a\rb");
  EXPECT_THROW(store.Save(broken), std::runtime_error);
  EXPECT_EQ(ReadFile(folder / kScrambledSettingsName), before);
  EXPECT_EQ(ListFolder(folder.path()).size(), 1u);
}

}  // namespace
}  // namespace tarnvel
