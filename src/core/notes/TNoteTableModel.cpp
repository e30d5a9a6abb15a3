/*
 * Adapts the shared note-list source to Qt's table model: each index is checked against the column
 * table given at construction, and its field is then passed to the source's FieldData,
 * SetFieldData or FieldFlags, so the rows themselves live only in the source. Captions start as
 * the built-in English ones and can be replaced per column through setHeaderData. The reset and
 * change hooks the source calls become Qt's model reset and dataChanged signals.
 */
#include "TNoteTableModel.h"

// The span is kept, not copied, so the column table must outlive the model; captions are copied
// once so that each can be replaced.
TNoteTableModel::TNoteTableModel(TQuery* query, std::span<const ColumnInfo> columns, QObject* parent)
    : QAbstractTableModel(parent), TNoteListSource(query), columns_(columns) {
    captions_.reserve(columns_.size());
    for (const ColumnInfo& c : columns_)
        captions_.push_back(QString::fromUtf8(c.caption));
}

QString TNoteTableModel::ColumnName(int column) const {
    return ValidColumn(column) ? QString::fromUtf8(columns_[size_t(column)].name) : QString();
}

TNoteListSource::Field TNoteTableModel::ColumnField(int column) const {
    // An out-of-range column falls back to Title instead of failing.
    return ValidColumn(column) ? columns_[size_t(column)].field : Field::Title;
}

int TNoteTableModel::ColumnOf(Field field) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].field == field)
            return int(i);
    return -1;
}

int TNoteTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : RowCount();
}

int TNoteTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant TNoteTableModel::data(const QModelIndex& index, int role) const {
    if (!ValidColumn(index.column()))
        return QVariant();
    return FieldData(index.row(), columns_[size_t(index.column())].field, role);
}

bool TNoteTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!ValidColumn(index.column()))
        return false;
    const ColumnInfo& column = columns_[size_t(index.column())];
    // A column marked not editable refuses the edit here, before the source sees it.
    if (!column.editable)
        return false;
    return SetFieldData(index.row(), column.field, value, role);
}

Qt::ItemFlags TNoteTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || !ValidColumn(index.column()))
        return Qt::NoItemFlags;
    const ColumnInfo& column = columns_[size_t(index.column())];
    return FieldFlags(column.field, column.editable);
}

QVariant TNoteTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !ValidColumn(section))
        return QVariant();
    return captions_[size_t(section)];
}

bool TNoteTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                    int role) {
    // Edit and display roles both set the caption, since headerData serves only the display role.
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) ||
        !ValidColumn(section))
        return false;
    captions_[size_t(section)] = value.toString();
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

void TNoteTableModel::BeginRowsReset() {
    beginResetModel();
}

void TNoteTableModel::EndRowsReset() {
    endResetModel();
}

void TNoteTableModel::RowsChanged(int first, int last) {
    // With no columns, the last column index would be -1 and the index invalid, so nothing is
    // announced.
    if (columns_.empty())
        return;
    // One signal covers every column of the rows; for example, rows 3 to 5 of a 7-column view give
    // (3,0) to (5,6).
    Q_EMIT dataChanged(index(first, 0), index(last, int(columns_.size()) - 1));
}
