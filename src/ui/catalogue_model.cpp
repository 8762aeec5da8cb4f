/*
 * Serves the catalogue rows to Qt views straight from the core's CatalogueView: rowCount and data
 * ask the view for each row and cell as it is painted, so the model holds no rows of its own. The
 * static ColumnWidth and WidestCell give the window the figures it needs to size the columns.
 * After the core changes its rows, the window must call Reset, or Reordered when only a sort
 * changed them, before the views ask again.
 */
#include "ui/catalogue_model.h"

#include "maintenance/catalogue_view.h"
#include "ui/qt_text.h"

namespace tarnvel {

namespace {

// Text columns sit to the left, while attribute and date sit in the middle; sizes, compression and
// Id sit to the right so their digits line up.
Qt::Alignment ColumnAlignment(int column) {
  switch (column) {
    case kColumnAttribute:
    case kColumnDateTime:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case kColumnActualSize:
    case kColumnCompressedSize:
    case kColumnCompression:
    case kColumnId:
      return Qt::AlignRight | Qt::AlignVCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

}  // namespace

CatalogueModel::CatalogueModel(const CatalogueView& view, QObject* parent)
    : QAbstractTableModel(parent), view_(view) {}

// column must lie from 0 to kViewColumnCount - 1, because it indexes the table directly.
int CatalogueModel::ColumnWidth(int column) {
  static constexpr int kWidths[kViewColumnCount] = {150, 80, 120, 100, 100, 100, 300, 50};
  return kWidths[column];
}

QString CatalogueModel::WidestCell(int column) {
  switch (column) {
    case kColumnAttribute:
      return QStringLiteral("Directory");
    case kColumnDateTime:
      return QStringLiteral("00/00/0000 00:00:00");
    case kColumnActualSize:
    case kColumnCompressedSize:
      return QStringLiteral("0000000000");
    case kColumnCompression:
      return QStringLiteral("000.00");
    case kColumnId:
      return QStringLiteral("000000");
    default:
      return QString();
  }
}

int CatalogueModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : view_.RowCount();
}

int CatalogueModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kViewColumnCount;
}

QVariant CatalogueModel::data(const QModelIndex& index, int role) const {
  // The row check gives an empty value for a row the view no longer has, such as one asked for
  // before Reset has reached the views.
  if (!index.isValid() || index.row() >= view_.RowCount()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return ToQt(view_.Cell(index.row(), index.column()));
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(ColumnAlignment(index.column()));
    default:
      return {};
  }
}

QVariant CatalogueModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kViewColumnCount) return {};
  if (role == Qt::DisplayRole) return QString::fromLatin1(kViewColumnCaptions[section]);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(ColumnAlignment(section));
  return {};
}

void CatalogueModel::Reset() {
  // Nothing happens between the two calls because the core has already changed its rows; the pair
  // makes views drop their indexes and read rowCount afresh.
  beginResetModel();
  endResetModel();
}

void CatalogueModel::Reordered() {
  // The empty parent list stands for the whole table, and VerticalSortHint tells views that only
  // the order of the rows moved.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace tarnvel
