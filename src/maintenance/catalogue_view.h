#pragma once
// The catalogue view model: which entries of the loaded catalogue are rows, in what order,
// and which rows are selected. A row is identified by its entry index (the " Id" column),
// never by its position, because the view is sorted and narrowed. Cells are made on demand
// from the catalogue, so a front end (a Qt table model) reads row by index without copying;
// sorting permutes the row indexes only. Nothing here fails.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "maintenance/loaded_catalogue.h"

namespace tarnvel {

enum ViewColumn : int {
  kColumnFilename = 0,
  kColumnAttribute = 1,
  kColumnDateTime = 2,
  kColumnActualSize = 3,
  kColumnCompressedSize = 4,
  kColumnCompression = 5,
  kColumnOriginalFolder = 6,
  kColumnId = 7,
};
inline constexpr int kViewColumnCount = 8;

// The column captions, left to right.
extern const std::array<const char*, kViewColumnCount> kViewColumnCaptions;

class CatalogueView {
 public:
  // The catalogue must outlive the view; Build() is called again whenever it changes.
  explicit CatalogueView(const LoadedCatalogue& catalogue);

  // "Build view": one row per entry in record order, nothing selected; sets the full-view
  // flag. The sort settings stay but are not applied.
  void Build();
  // Removes every row and clears the full-view flag (archive list refresh, deletion mode).
  void Clear();

  int32_t RowCount() const { return static_cast<int32_t>(rows_.size()); }
  // The entry index shown in row.
  int32_t EntryAt(int32_t row) const { return rows_[static_cast<size_t>(row)]; }
  const std::vector<int32_t>& Rows() const { return rows_; }

  // The text of a cell exactly as the view shows it.
  std::string Cell(int32_t row, int column) const { return EntryCell(EntryAt(row), column); }
  std::string EntryCell(int32_t entry, int column) const;

  // Selection.
  bool IsSelected(int32_t row) const { return selected_[static_cast<size_t>(EntryAt(row))]; }
  bool IsEntrySelected(int32_t entry) const { return selected_[static_cast<size_t>(entry)]; }
  void SetSelected(int32_t row, bool selected);
  int32_t SelectedCount() const { return selected_count_; }
  // The entry indexes of the selected rows, in view order.
  std::vector<int32_t> SelectedEntries() const;
  // Sum of the selected rows' "Actual Size" cells, each read as a 32-bit signed number.
  double SelectedSize() const;

  void SelectAll();
  void SelectNone();
  // Every selected row becomes unselected and every other row selected.
  void ToggleSelected();
  // Keeps only the rows that are selected (all of them stay selected); clears the full-view
  // flag. The catalogue is not touched.
  void ShowSelectedOnly();

  // The full-view flag: every loaded entry has its row.
  bool full_view() const { return full_view_; }

  // Sort settings and sorting. ColumnClick applies the header-click rule (same column:
  // flip the direction; another column: that column in its natural direction) and re-sorts.
  int SortColumn() const { return sort_column_; }
  bool SortInverted() const { return sort_inverted_; }
  void ColumnClick(int column);
  void SetSort(int column, bool inverted);
  // Re-sorts every row with Compare under the current settings (stable: rows that compare
  // equal keep their order).
  void Resort();

  // Compare of two entries under the current settings: negative when a goes first.
  // Text columns compare bytes after folding a-z to A-Z; "Date/Time" puts the newest first and
  // numeric columns the largest first; SortInverted negates. An empty date or number cell
  // goes after every other row in both directions.
  int Compare(int32_t a, int32_t b) const;

 private:
  const LoadedCatalogue& catalogue_;
  std::vector<int32_t> rows_;
  std::vector<uint8_t> selected_;  // by entry index
  int32_t selected_count_ = 0;
  bool full_view_ = false;
  int sort_column_ = 0;
  bool sort_inverted_ = false;
};

}  // namespace tarnvel
