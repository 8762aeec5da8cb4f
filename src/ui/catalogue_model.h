#pragma once
// The catalogue view ListView1 as a Qt table model: it reads the core's CatalogueView by row
// index and copies nothing, so 100,000 rows cost nothing until they are painted. Sorting,
// narrowing and the selection live in the core; the window calls Reset() after the core has
// changed the rows.

#include <QAbstractTableModel>

namespace tarnvel {

class CatalogueView;

class CatalogueModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit CatalogueModel(const CatalogueView& view, QObject* parent = nullptr);

  // The designed column widths of the view, left to right (" Id" takes the default).
  static int ColumnWidth(int column);
  // A text as wide as the widest cell a column shows ("Date/Time": a date with its time).
  static QString WidestCell(int column);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // The rows changed (a build, a sort, Show Selected Only, a clear).
  void Reset();
  // Only the order changed: a sort.
  void Reordered();

 private:
  const CatalogueView& view_;
};

}  // namespace tarnvel
