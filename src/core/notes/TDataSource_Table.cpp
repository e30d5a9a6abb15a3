/*
 * Table view source. It differs from the card source only in its column list, where the completion
 * check box and the reminder image come first with no caption. kColumns is indexed by the Column
 * enum, so its entries must keep that order.
 */
#include "TDataSource_Table.h"

namespace {

using F = TNoteListSource::Field;

// The check box and the reminder image carry no caption.
constexpr TNoteTableModel::ColumnInfo kColumns[TDataSource_Table::ColumnCount] = {
    {F::Complete, "cxComplete_T", "", true}, {F::Remind, "cxRemind_T", "", false},
    {F::Title, "cxTitle_T", "Title", true},  {F::Priority, "cxPriority_T", "Priority", true},
    {F::Color, "cxColor_T", "Color", true},  {F::Date, "cxDate_T", "Date", true},
    {F::Time, "cxTime_T", "Time", true}};

}  // namespace

TDataSource_Table::TDataSource_Table(TQuery* query, QObject* parent)
    : TNoteTableModel(query, kColumns, parent) {}
