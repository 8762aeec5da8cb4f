/*
 * Keeps the view's rows as entry indexes into the loaded catalogue, with one selection flag per
 * entry index, so a selection survives sorting and narrowing. EntryCell formats cells on demand
 * from the catalogue records. Sorting gets its keys from ColumnKeys. Text columns go through
 * SortRowsByText, which folds a-z and packs eight bytes past the shared prefix into an integer
 * head, falling back to memcmp on a tie. Other columns sort doubles in which NaN marks an empty
 * cell. Both sorts are stable, and Compare gives the same order one pair at a time.
 */
#include "maintenance/catalogue_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <numeric>

#include "maintenance/cell_text.h"

namespace tarnvel {

const std::array<const char*, kViewColumnCount> kViewColumnCaptions = {
    "Filename", "Attribute", "Date/Time", "Actual Size", "Compressed Size", "% Compression",
    "Original Folder", " Id"};

namespace {

// Filename, Attribute and Original Folder sort as folded text; every other column, Id included,
// sorts as a number.
bool IsTextColumn(int column) {
  return column == kColumnFilename || column == kColumnAttribute ||
         column == kColumnOriginalFolder;
}

// Byte comparison after folding a-z to A-Z; a prefix goes first.
int CompareFolded(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    auto ca = static_cast<unsigned char>(a[i]);
    auto cb = static_cast<unsigned char>(b[i]);
    // Only ASCII a-z is folded; bytes of 128 and up, such as UTF-8 sequences, compare unchanged.
    if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 32);
    if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 32);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // Equal up to the shorter length: "AB" against "abc" gives -1, so the shorter text goes first.
  return a.size() < b.size() ? -1 : 1;
}

// The sort keys of one column: texts for the text columns, numbers for the others (NaN for
// an empty cell). Texts point into the catalogue unless a name had to be converted.
class ColumnKeys {
 public:
  ColumnKeys(const LoadedCatalogue& catalogue, int column)
      : catalogue_(catalogue), column_(column) {}

  std::string_view Text(int32_t entry) {
    if (column_ == kColumnAttribute) {
      // Only version-3 archives have an attribute key; older ones give an empty text, so all rows
      // tie and keep their order under the stable sort.
      return catalogue_.ArchiveVersion == 3 ? AttributeName(catalogue_.Record(entry).attributes)
                                            : std::string_view();
    }
    const std::string_view path = catalogue_.ListBox1(entry);
    const std::string_view part =
        column_ == kColumnFilename ? StoredFileName(path) : StoredFolder(path);
    if (IsValidUtf8(part)) return part;
    // The converted text is kept in converted_: a deque's push_back does not move earlier
    // elements, so views returned before stay valid while this ColumnKeys lives.
    converted_.push_back(DisplayText(part));
    return converted_.back();
  }

  double Number(int32_t entry) const {
    const CatalogueRecord& record = catalogue_.Record(entry);
    const bool packed = catalogue_.ArchiveVersion >= 2;
    switch (column_) {
      case kColumnDateTime: {
        const int64_t key =
            catalogue_.ArchiveVersion == 3 ? DateTimeKey(record.modified) : -1;
        // DateTimeKey gives -1 for no real date; NaN then sends the row last.
        return key < 0 ? NAN : static_cast<double>(key);
      }
      case kColumnActualSize:
        return static_cast<double>(record.size);
      case kColumnCompressedSize:
        return packed ? static_cast<double>(record.compressed_size) : NAN;
      case kColumnCompression:
        // The cell as shown, read back: rows showing the same figure compare equal.
        return packed ? std::strtod(RatioText(record.size, record.compressed_size).c_str(),
                                    nullptr)
                      : NAN;
      default:
        // kColumnId and any other column: the entry index itself.
        return entry;
    }
  }

 private:
  const LoadedCatalogue& catalogue_;
  int column_;
  std::deque<std::string> converted_;
};

// Newest / largest first; an empty cell goes last whatever the direction.
int CompareNumbers(double a, double b, bool inverted) {
  const bool a_empty = std::isnan(a);
  const bool b_empty = std::isnan(b);
  // NaN is unordered, so emptiness is settled first and before inversion: two empty cells tie, and
  // an empty one goes after a filled one.
  if (a_empty || b_empty) return a_empty == b_empty ? 0 : (a_empty ? 1 : -1);
  // The natural order is descending: 5 against 3 gives -1, so 5 goes first.
  const int natural = a > b ? -1 : (a < b ? 1 : 0);
  return inverted ? -natural : natural;
}

}  // namespace

CatalogueView::CatalogueView(const LoadedCatalogue& catalogue) : catalogue_(catalogue) {}

void CatalogueView::Build() {
  const int32_t count = catalogue_.EntryCount();
  rows_.resize(static_cast<size_t>(count));
  std::iota(rows_.begin(), rows_.end(), 0);
  // selected_ is sized to the entry count, not the row count, because every selection access
  // indexes it by entry.
  selected_.assign(static_cast<size_t>(count), 0);
  selected_count_ = 0;
  full_view_ = true;
}

void CatalogueView::Clear() {
  rows_.clear();
  // selected_ keeps its full size after the rows are gone, so IsEntrySelected still indexes within
  // range.
  selected_.assign(static_cast<size_t>(catalogue_.EntryCount()), 0);
  selected_count_ = 0;
  full_view_ = false;
}

std::string CatalogueView::EntryCell(int32_t entry, int column) const {
  const CatalogueRecord& record = catalogue_.Record(entry);
  const int version = catalogue_.ArchiveVersion;
  switch (column) {
    case kColumnFilename:
      return DisplayText(StoredFileName(catalogue_.ListBox1(entry)));
    case kColumnAttribute:
      return version == 3 ? AttributeName(record.attributes) : "";
    case kColumnDateTime:
      return version == 3 ? DateTimeText(record.modified) : "";
    case kColumnActualSize:
      return std::string(catalogue_.FListBox(entry));
    case kColumnCompressedSize:
      return version >= 2 ? std::string(catalogue_.CompList(entry)) : "";
    case kColumnCompression:
      return version >= 2 ? RatioText(record.size, record.compressed_size) : "";
    case kColumnOriginalFolder:
      return DisplayText(StoredFolder(catalogue_.ListBox1(entry)));
    case kColumnId:
      return std::to_string(entry);
    default:
      return {};
  }
}

void CatalogueView::SetSelected(int32_t row, bool selected) {
  uint8_t& flag = selected_[static_cast<size_t>(EntryAt(row))];
  // Setting a flag to the value it already has returns early, so selected_count_ changes only on a
  // real change.
  if (flag == static_cast<uint8_t>(selected)) return;
  flag = selected;
  selected_count_ += selected ? 1 : -1;
}

std::vector<int32_t> CatalogueView::SelectedEntries() const {
  std::vector<int32_t> entries;
  entries.reserve(static_cast<size_t>(selected_count_));
  for (const int32_t entry : rows_) {
    if (selected_[static_cast<size_t>(entry)]) entries.push_back(entry);
  }
  return entries;
}

double CatalogueView::SelectedSize() const {
  double sum = 0;
  for (const int32_t entry : rows_) {
    if (selected_[static_cast<size_t>(entry)]) sum += static_cast<double>(catalogue_.Record(entry).size);
  }
  return sum;
}

void CatalogueView::SelectAll() {
  for (const int32_t entry : rows_) selected_[static_cast<size_t>(entry)] = 1;
  // Only shown rows are flagged, so the count equals the row count.
  selected_count_ = RowCount();
}

void CatalogueView::SelectNone() {
  for (const int32_t entry : rows_) selected_[static_cast<size_t>(entry)] = 0;
  selected_count_ = 0;
}

void CatalogueView::ToggleSelected() {
  for (const int32_t entry : rows_) {
    uint8_t& flag = selected_[static_cast<size_t>(entry)];
    flag = !flag;
  }
  // Every shown row flips: 10 rows with 3 selected leave 7 selected.
  selected_count_ = RowCount() - selected_count_;
}

void CatalogueView::ShowSelectedOnly() {
  // Unselected rows are dropped, so every row that remains is selected and the count becomes the
  // row count.
  std::erase_if(rows_, [this](int32_t entry) { return !selected_[static_cast<size_t>(entry)]; });
  selected_count_ = RowCount();
  full_view_ = false;
}

void CatalogueView::ColumnClick(int column) {
  if (column == sort_column_) {
    sort_inverted_ = !sort_inverted_;
  } else {
    sort_column_ = column;
    sort_inverted_ = false;
  }
  Resort();
}

void CatalogueView::SetSort(int column, bool inverted) {
  sort_column_ = column;
  // Stores the settings only; the rows follow them only after Resort.
  sort_inverted_ = inverted;
}

namespace {

// A row's text key for sorting: the folded text lies in one shared buffer; the eight bytes
// after the prefix common to every key, big-endian, decide most comparisons at once.
struct TextSortKey {
  // head holds eight folded bytes past the shared prefix, big-endian and padded with zeros; offset
  // and length locate the whole folded text in the shared buffer.
  uint64_t head;
  uint32_t offset;
  uint32_t length;
  int32_t entry;
};

// Sorts rows by the folded texts of keys. The texts are gathered in entry order, so a large
// catalogue is read front to back instead of at random in row order.
void SortRowsByText(std::vector<int32_t>& rows, ColumnKeys& keys, bool inverted, size_t count) {
  // Marks which entries are rows, so only their texts are read; every row must be an entry index
  // below count.
  std::vector<uint8_t> shown(count, 0);
  for (const int32_t entry : rows) shown[static_cast<size_t>(entry)] = 1;
  std::string folded;
  std::vector<std::pair<uint32_t, uint32_t>> spans(count);  // offset and length by entry
  for (size_t entry = 0; entry < count; ++entry) {
    if (!shown[entry]) continue;
    const std::string_view text = keys.Text(static_cast<int32_t>(entry));
    const size_t offset = folded.size();
    folded.append(text);
    // The text is folded in place after it is appended, so the shared buffer holds only
    // upper-cased letters.
    for (size_t i = offset; i < folded.size(); ++i) {
      if (folded[i] >= 'a' && folded[i] <= 'z') folded[i] = static_cast<char>(folded[i] - 32);
    }
    spans[entry] = {static_cast<uint32_t>(offset), static_cast<uint32_t>(text.size())};
  }
  std::vector<TextSortKey> sort_keys;
  sort_keys.reserve(rows.size());
  for (const int32_t entry : rows) {
    const auto [offset, length] = spans[static_cast<size_t>(entry)];
    sort_keys.push_back({0, offset, length, entry});
  }
  // The prefix every key shares tells no two rows apart: skip it in the heads.
  size_t common = sort_keys.empty() ? 0 : sort_keys[0].length;
  for (const auto& key : sort_keys) {
    common = std::min<size_t>(common, key.length);
    const char* first = folded.data() + sort_keys[0].offset;
    const char* other = folded.data() + key.offset;
    size_t same = 0;
    while (same < common && first[same] == other[same]) ++same;
    common = same;
  }
  for (auto& key : sort_keys) {
    uint64_t head = 0;
    // Example: with a prefix of 2, "ABCD" gets head 0x4344000000000000, while "ABC" gets
    // 0x4300000000000000 and sorts first.
    for (size_t i = 0; i < 8; ++i) {
      const size_t at = common + i;
      const unsigned char byte =
          at < key.length ? static_cast<unsigned char>(folded[key.offset + at]) : 0;
      head = (head << 8) | byte;
    }
    key.head = head;
  }
  const char* base_text = folded.data();
  auto natural = [base_text](const TextSortKey& a, const TextSortKey& b) {
    // A head difference settles the order at once. Equal heads fall through to memcmp over the
    // whole texts and then to length, so the result never rests on the head alone.
    if (a.head != b.head) return a.head < b.head ? -1 : 1;
    const size_t shorter = std::min(a.length, b.length);
    const int bytes = std::memcmp(base_text + a.offset, base_text + b.offset, shorter);
    if (bytes != 0) return bytes < 0 ? -1 : 1;
    if (a.length == b.length) return 0;
    return a.length < b.length ? -1 : 1;
  };
  std::stable_sort(sort_keys.begin(), sort_keys.end(),
                   [&](const TextSortKey& a, const TextSortKey& b) {
                     const int order = natural(a, b);
                     // Inverting with order > 0, rather than negating a strict comparison, keeps
                     // equal keys equal, so stable_sort keeps their order in both directions.
                     return inverted ? order > 0 : order < 0;
                   });
  for (size_t i = 0; i < sort_keys.size(); ++i) rows[i] = sort_keys[i].entry;
}

}  // namespace

void CatalogueView::Resort() {
  // A column outside 0..7 leaves the rows as they are.
  if (sort_column_ < 0 || sort_column_ >= kViewColumnCount) return;
  ColumnKeys keys(catalogue_, sort_column_);
  const size_t count = static_cast<size_t>(catalogue_.EntryCount());
  const bool inverted = sort_inverted_;
  if (IsTextColumn(sort_column_)) {
    SortRowsByText(rows_, keys, inverted, count);
  } else {
    // Keys made in entry order (the catalogue read front to back), sorted beside their entries.
    std::vector<double> numbers(count);
    // Keys are made for every entry, shown or not, so the catalogue is read in entry order and
    // then indexed by the row's entry.
    for (size_t entry = 0; entry < count; ++entry) {
      numbers[entry] = keys.Number(static_cast<int32_t>(entry));
    }
    struct NumberSortKey {
      double number;
      int32_t entry;
    };
    std::vector<NumberSortKey> sort_keys;
    sort_keys.reserve(rows_.size());
    for (const int32_t entry : rows_) sort_keys.push_back({numbers[static_cast<size_t>(entry)], entry});
    std::stable_sort(sort_keys.begin(), sort_keys.end(),
                     [inverted](const NumberSortKey& a, const NumberSortKey& b) {
                       return CompareNumbers(a.number, b.number, inverted) < 0;
                     });
    for (size_t i = 0; i < sort_keys.size(); ++i) rows_[i] = sort_keys[i].entry;
  }
}

int CatalogueView::Compare(int32_t a, int32_t b) const {
  // A fresh ColumnKeys is built per call, so any converted names live only for this comparison.
  // CompareFolded gives the same order as the buffer sort: folded bytes, with the shorter text
  // first.
  ColumnKeys keys(catalogue_, sort_column_);
  if (IsTextColumn(sort_column_)) {
    const int natural = CompareFolded(keys.Text(a), keys.Text(b));
    return sort_inverted_ ? -natural : natural;
  }
  return CompareNumbers(keys.Number(a), keys.Number(b), sort_inverted_);
}

}  // namespace tarnvel
