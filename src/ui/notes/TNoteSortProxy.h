#pragma once

#include <QAbstractProxyModel>
#include <QIcon>
#include <vector>

#include "TNoteListSource.h"

class TNoteTableModel;

// The sorted face of a table or card source. Sorting works on the rows the source holds (no
// QVariant per comparison) and is stable, so equal values keep the order the note book gave.
// A reload of the source is one model reset here too; a new order is one layout change that
// keeps the selection. Column -1 shows the rows unsorted.
class TNoteSortProxy : public QAbstractProxyModel {
    Q_OBJECT
  public:
    explicit TNoteSortProxy(QObject* parent = nullptr);

    // The source must be a TNoteTableModel (or null).
    void setSourceModel(QAbstractItemModel* source) override;
    TNoteTableModel* Source() const { return source_; }

    // A picture shown in the header of the columns of a field (the check box and bell columns).
    void SetHeaderIcon(TNoteListSource::Field field, const QIcon& icon);

    int SortColumn() const { return sortColumn_; }
    Qt::SortOrder SortOrder() const { return sortOrder_; }
    // The source row shown at a proxy row; -1 outside.
    int SourceRow(int proxyRow) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& idx) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  private:
    void SourceAboutToBeReset();
    void SourceReset();
    void SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QList<int>& roles);
    void Order();  // fills the two row maps from the source rows and the sort settings
    void OrderByTitle();

    TNoteTableModel* source_ = nullptr;
    std::vector<int> toSource_;
    std::vector<int> fromSource_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    bool resetting_ = false;
    QIcon headerIcons_[7];
    QList<QMetaObject::Connection> connections_;
};
