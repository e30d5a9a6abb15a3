#pragma once

#include <QAbstractTableModel>
#include <span>
#include <vector>

#include "TNoteListSource.h"

// The grid model the table and card sources share: one row per note, one column per field of
// the view. A source differs from the other only in its columns and which of them take edits.
class TNoteTableModel : public QAbstractTableModel, public TNoteListSource {
  public:
    struct ColumnInfo {
        Field field;
        const char* name;     // the view's column name, as settings and the fields dialog know it
        const char* caption;  // built-in English caption
        bool editable;
    };

    QString ColumnName(int column) const;
    Field ColumnField(int column) const;
    int ColumnOf(Field field) const;  // -1 when the view has no such column

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Captions come from the language file; the window sets them here.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

  protected:
    TNoteTableModel(TQuery* query, std::span<const ColumnInfo> columns, QObject* parent);

    void BeginRowsReset() override;
    void EndRowsReset() override;
    void RowsChanged(int first, int last) override;

  private:
    bool ValidColumn(int column) const { return column >= 0 && column < int(columns_.size()); }

    std::span<const ColumnInfo> columns_;
    std::vector<QString> captions_;
};
