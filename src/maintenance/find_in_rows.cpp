/*
 * Searches the catalogue view by file name. NameMatches does a substring search with case folded.
 * FindInRows either marks every matching row or stops at the next match from a saved position.
 * FindForm keeps that position and the last row found between button clicks.
 */
#include "maintenance/find_in_rows.h"

#include <algorithm>

namespace tarnvel {

namespace {
// Only ASCII lowercase folds, e.g. 'q' becomes 'Q'; every other byte compares unchanged.
char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
}  // namespace

bool NameMatches(const std::string& file_name, const std::string& text) {
  const auto found = std::search(file_name.begin(), file_name.end(), text.begin(), text.end(),
                                 [](char a, char b) { return Fold(a) == Fold(b); });
  // With an empty file name, std::search returns end even for an empty text, so the second test
  // makes an empty text match every row.
  return found != file_name.end() || text.empty();
}

bool FindInRows(const std::string& text, CatalogueView& view, bool find_all,
                int32_t* search_position) {
  const int32_t rows = view.RowCount();
  if (find_all) {
    bool any = false;
    for (int32_t row = 0; row < rows; ++row) {
      if (NameMatches(view.Cell(row, kColumnFilename), text)) {
        view.SetSelected(row, true);
        any = true;
      }
    }
    return any;
  }
  for (int32_t row = std::max(*search_position, 0); row < rows; ++row) {
    if (NameMatches(view.Cell(row, kColumnFilename), text)) {
      view.SelectNone();
      view.SetSelected(row, true);
      *search_position = row + 1;
      return true;
    }
  }
  *search_position = 0;
  return false;
}

void FindForm::Open(CatalogueView& target) {
  target_ = &target;
  search_position_ = 0;
  found_row_ = -1;
}

bool FindForm::FindBtnClick(const std::string& text, UserDialogs& user) {
  return Find(text, false, user);
}

bool FindForm::FindAllBtnClick(const std::string& text, UserDialogs& user) {
  return Find(text, true, user);
}

bool FindForm::Find(const std::string& text, bool find_all, UserDialogs& user) {
  if (target_ == nullptr) return false;
  const bool found = FindInRows(text, *target_, find_all, &search_position_);
  // After a Find Next, search_position_ is one past the selected row, so subtracting 1 gives that
  // row; Find All and a miss leave -1.
  found_row_ = found && !find_all ? search_position_ - 1 : -1;
  if (!found) user.Inform("End of Search");
  return found;
}

}  // namespace tarnvel
