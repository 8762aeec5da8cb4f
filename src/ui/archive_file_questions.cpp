/*
 * Builds the FileQuestion values for three file dialogs of the archive maintenance window; two of
 * them share the archive filter. Each function fills a fresh FileQuestion and leaves unset fields
 * at their defaults.
 */
#include "ui/archive_file_questions.h"

namespace tarnvel {

namespace {

constexpr const char* kArchiveFilter = "Tarn Vel Archive Files (*.all)|*.all";

}  // namespace

FileQuestion OpenArchiveQuestion(const std::string& loaded_archive) {
  FileQuestion question;
  question.mode = FileQuestion::Mode::kOpen;
  question.title = "View Log File";
  question.filter = kArchiveFilter;
  question.default_extension = ".dio";
  // The dialog starts at the path passed in, which may be empty.
  question.initial_name = loaded_archive;
  return question;
}

FileQuestion SaveSelectedArchiveQuestion() {
  FileQuestion question;
  question.mode = FileQuestion::Mode::kSave;
  question.title = "Save Selected As New Archive";
  question.filter = kArchiveFilter;
  question.default_extension = ".all";
  return question;
}

// Sets no title or default extension, so the dialog uses FileQuestion's defaults for them.
FileQuestion SelfExtractorArchiveQuestion() {
  FileQuestion question;
  question.mode = FileQuestion::Mode::kOpen;
  question.filter = "ZovAvOze Files|*.all";
  return question;
}

}  // namespace tarnvel
