// Fuzzes every file the configuration reads from disk: the scrambled settings file
// "tarnvel.ssf" (loaded, shown in and applied from the schedule editor, checked against the
// clock, saved and loaded again), a profile (opened, saved and opened again) and a scrambled
// file unscrambled under the name its header records. Any crash, hang, leak or sanitizer
// report is a fault, and so is a setting that does not come back as it was saved or a file
// written outside its folder; exceptions carrying a message for the user are fine.
//
// The first input byte chooses the reader (its value modulo 3); the rest is the file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <string>

#include "config/file_scrambler.h"
#include "config/profile.h"
#include "config/schedule_editor.h"
#include "config/schedule_trigger.h"
#include "config/settings_store.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/temp_folder.h"
#include "quiet_user.h"

namespace {

using namespace tarnvel;

enum class Reader { kSettingsStore, kProfile, kUnscramble };

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "settings_files_fuzzer: %s\n", what);
  std::abort();
}

void WriteInput(const std::string& path, const uint8_t* data, size_t size) {
  FileStream file(path, FileStream::Mode::kCreate);
  if (size > 0) file.WriteBuffer(data, static_cast<int32_t>(size));
}

bool SameSettings(const Settings& a, const Settings& b) {
  return a.days == b.days && a.ftp_folder == b.ftp_folder && a.ftp_password == b.ftp_password &&
         a.ftp_user == b.ftp_user && a.ftp_host == b.ftp_host && a.target_path == b.target_path &&
         a.source_folders == b.source_folders;
}

void FuzzSettingsStore(const std::string& folder, const uint8_t* data, size_t size) {
  const SettingsStore store(folder);
  WriteInput(folder + kScrambledSettingsName, data, size);
  Settings settings;
  try {
    store.Load(settings);
  } catch (const std::exception&) {
    return;  // a damaged file is reported to the user
  }
  // Three o'clock of one day of each week day: a loaded schedule may fire, never crash.
  for (std::time_t day = 0; day < 7; ++day) (void)DueScheduleRow(settings.days, day * 86400 + 10800);

  QuietUser user;
  ScheduleEditor editor(settings, user, {[&] { store.Save(settings); }, {}});
  editor.Show();
  if (editor.Apply() == ScheduleEditor::ApplyOutcome::kStopped) store.Save(settings);
  Settings reloaded;
  store.Load(reloaded);
  Require(SameSettings(settings, reloaded), "saved settings load back different");
}

void FuzzProfile(const std::string& folder, const uint8_t* data, size_t size) {
  const std::string path = folder + "input.tvp";
  WriteInput(path, data, size);
  Settings settings;
  try {
    OpenProfile(settings, path);
  } catch (const std::exception&) {
    return;
  }
  const std::string saved = folder + "saved.tvp";
  SaveProfile(settings, saved);
  Settings reopened;
  OpenProfile(reopened, saved);
  Require(SameSettings(settings, reopened), "a saved profile opens different");
}

void FuzzUnscramble(const std::string& folder, const uint8_t* data, size_t size) {
  const std::string path = folder + "input.ssf";
  WriteInput(path, data, size);
  std::string name;
  try {
    name = UnscrambleFile(path, kSettingsKey);
  } catch (const std::exception&) {
    return;
  }
  Require(name.find('/') == std::string::npos && name != "." && name != "..",
          "the unscrambled file left its folder");
  Require(FileExists(folder + name), "the unscrambled file is missing");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static TempFolder work;  // one private folder for the whole run, emptied for each input
  const std::string folder = work.File("input/");
  RemoveTree(folder);
  CreateFolder(folder);
  switch (static_cast<Reader>(data[0] % 3)) {
    case Reader::kSettingsStore:
      FuzzSettingsStore(folder, data + 1, size - 1);
      break;
    case Reader::kProfile:
      FuzzProfile(folder, data + 1, size - 1);
      break;
    case Reader::kUnscramble:
      FuzzUnscramble(folder, data + 1, size - 1);
      break;
  }
  return 0;
}
