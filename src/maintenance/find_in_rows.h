#pragma once
// Find by name: FindInRows picks the rows of the catalogue view whose file name holds a text,
// in any letter case (ASCII letters fold; other bytes compare as they are). With find-all it
// selects every matching row and leaves the others as they are; otherwise it moves on from a
// search position to the next matching row and makes it the selected one. FindForm is the
// Find dialog's state around it.

#include <cstdint>
#include <string>

#include "core/user_dialogs.h"
#include "maintenance/catalogue_view.h"

namespace tarnvel {

// True when the file name of a row holds text (case-insensitive).
bool NameMatches(const std::string& file_name, const std::string& text);

// search_position is the row index where a find-next starts; it is moved past the row found
// (and back to 0 when nothing more is found, so the next search starts over). Returns true
// when at least one row matched.
bool FindInRows(const std::string& text, CatalogueView& view, bool find_all,
                int32_t* search_position);

class FindForm {
 public:
  // Opening with a target list: the target is set and the search starts at the first row.
  void Open(CatalogueView& target);

  // "Find Next" (and Enter); "Find All". "End of Search" when nothing (more) is found.
  bool FindBtnClick(const std::string& text, UserDialogs& user);
  bool FindAllBtnClick(const std::string& text, UserDialogs& user);

  int32_t search_position() const { return search_position_; }
  // The row the last Find Next selected (to scroll into view), or -1.
  int32_t found_row() const { return found_row_; }

 private:
  bool Find(const std::string& text, bool find_all, UserDialogs& user);

  CatalogueView* target_ = nullptr;
  int32_t search_position_ = 0;
  int32_t found_row_ = -1;
};

}  // namespace tarnvel
