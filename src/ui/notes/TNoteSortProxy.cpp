/*
 * Shows the rows of a TNoteTableModel as one flat table in the order picked by sort(), without
 * changing the source. Order() rebuilds two maps: toSource_ (proxy row to source row) and its
 * inverse fromSource_. Every index mapping and row count reads these maps. Source resets, layout
 * changes and row insertions or removals all become one reset of the proxy, and resetting_ keeps
 * each beginResetModel paired with one endResetModel. A change of sort instead emits a layout
 * change and moves persistent indexes to the new places of their rows. Data changes are passed on
 * row by row through the map, and the header gains per-field icons.
 */
#include "TNoteSortProxy.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "TNoteTableModel.h"
#include "TitleOrder.h"

namespace {

using Field = TNoteListSource::Field;

// Ranks of the seven code names in their sorted order, so a comparison is one integer test.
// Codes without a name rank first, with the empty name.
std::array<int, 8> NameRanks(const TNoteListSource& source, bool priority) {
    // Only slots 0 to 6 are filled, so slot 7 keeps an empty QString and stands for every code
    // outside 0 to 6.
    std::array<QString, 8> names;
    for (int code = 0; code < 7; ++code)
        names[size_t(code)] = priority ? source.PriorityName(code) : source.ColorName(code);
    std::array<int, 8> order{};
    std::iota(order.begin(), order.end(), 0);
    // Sorts the slot numbers 0 to 7 by name, ignoring case. The sort is stable, so equal names
    // keep code order, and the empty names sort before every non-empty one.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return QString::compare(names[size_t(a)], names[size_t(b)], Qt::CaseInsensitive) < 0;
    });
    // Inverts the sorted slot list into a rank per code. For example, order {7,1,0,...} gives
    // rank[7]=0, rank[1]=1 and rank[0]=2.
    std::array<int, 8> rank{};
    for (size_t i = 0; i < order.size(); ++i)
        rank[size_t(order[i])] = int(i);
    return rank;
}

int CodeSlot(qint32 code) {
    // Codes 0 to 6 keep their slot; negative codes and codes of 7 or more all share slot 7.
    return code >= 0 && code < 7 ? int(code) : 7;
}

}  // namespace

TNoteSortProxy::TNoteSortProxy(QObject* parent) : QAbstractProxyModel(parent) {}

void TNoteSortProxy::setSourceModel(QAbstractItemModel* source) {
    // The reset opens before anything changes, so views see one reset across the whole swap of
    // sources.
    beginResetModel();
    // Drops the old source's connections, so a replaced source can no longer drive this proxy.
    for (const QMetaObject::Connection& c : connections_)
        disconnect(c);
    connections_.clear();
    // A model of any other type becomes null here, which leaves the proxy with no rows and no
    // columns.
    source_ = dynamic_cast<TNoteTableModel*>(source);
    // The base class gets the cast pointer, so it sees null too when the cast failed.
    QAbstractProxyModel::setSourceModel(source_);
    if (source_) {
        connections_
            << connect(source_, &QAbstractItemModel::modelAboutToBeReset, this,
                       &TNoteSortProxy::SourceAboutToBeReset)
            << connect(source_, &QAbstractItemModel::modelReset, this, &TNoteSortProxy::SourceReset)
            << connect(source_, &QAbstractItemModel::dataChanged, this, &TNoteSortProxy::SourceDataChanged)
            << connect(source_, &QAbstractItemModel::headerDataChanged, this,
                       &QAbstractItemModel::headerDataChanged)
            // The sources only reset; anything else is taken as a reset all the same.
            << connect(source_, &QAbstractItemModel::layoutAboutToBeChanged, this,
                       &TNoteSortProxy::SourceAboutToBeReset)
            << connect(source_, &QAbstractItemModel::layoutChanged, this, &TNoteSortProxy::SourceReset)
            << connect(source_, &QAbstractItemModel::rowsAboutToBeInserted, this,
                       &TNoteSortProxy::SourceAboutToBeReset)
            << connect(source_, &QAbstractItemModel::rowsInserted, this, &TNoteSortProxy::SourceReset)
            << connect(source_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                       &TNoteSortProxy::SourceAboutToBeReset)
            << connect(source_, &QAbstractItemModel::rowsRemoved, this, &TNoteSortProxy::SourceReset);
    }
    // With no source this leaves both maps empty.
    Order();
    endResetModel();
}

void TNoteSortProxy::SetHeaderIcon(TNoteListSource::Field field, const QIcon& icon) {
    // The field's integer value indexes a seven-entry array.
    headerIcons_[int(field)] = icon;
}

int TNoteSortProxy::SourceRow(int proxyRow) const {
    // Any row outside the map, negative or too large, gives -1.
    return proxyRow >= 0 && size_t(proxyRow) < toSource_.size() ? toSource_[size_t(proxyRow)] : -1;
}

QModelIndex TNoteSortProxy::index(int row, int column, const QModelIndex& parent) const {
    // The model is flat: only root-level indexes inside the current row and column counts exist.
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex TNoteSortProxy::parent(const QModelIndex&) const {
    return QModelIndex();
}

QModelIndex TNoteSortProxy::sibling(int row, int column, const QModelIndex&) const {
    // Because the table is flat, the sibling is just the index at that row and column.
    return index(row, column);
}

int TNoteSortProxy::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(toSource_.size());
}

int TNoteSortProxy::columnCount(const QModelIndex& parent) const {
    // Columns follow the source one to one; without a source there are none.
    return parent.isValid() || !source_ ? 0 : source_->columnCount();
}

bool TNoteSortProxy::hasChildren(const QModelIndex& parent) const {
    // Only the root can have children, and only while at least one row is mapped.
    return !parent.isValid() && !toSource_.empty();
}

QModelIndex TNoteSortProxy::mapToSource(const QModelIndex& proxyIndex) const {
    // Rejects indexes that belong to another model, so a source index passed by mistake maps to
    // nothing.
    if (!source_ || !proxyIndex.isValid() || proxyIndex.model() != this)
        return QModelIndex();
    const int row = SourceRow(proxyIndex.row());
    // Only the row is remapped; the column passes through unchanged.
    return row < 0 ? QModelIndex() : source_->index(row, proxyIndex.column());
}

QModelIndex TNoteSortProxy::mapFromSource(const QModelIndex& sourceIndex) const {
    if (!source_ || !sourceIndex.isValid() || sourceIndex.model() != source_)
        return QModelIndex();
    const int row = sourceIndex.row();
    // A source row outside fromSource_ gives an invalid index instead of reading past the map.
    if (row < 0 || size_t(row) >= fromSource_.size())
        return QModelIndex();
    return createIndex(fromSource_[size_t(row)], sourceIndex.column());
}

QVariant TNoteSortProxy::headerData(int section, Qt::Orientation orientation, int role) const {
    if (!source_)
        return QVariant();
    // Only horizontal decoration is taken from the icons, looked up through the column's field.
    if (orientation == Qt::Horizontal && role == Qt::DecorationRole && section >= 0 &&
        section < source_->columnCount()) {
        const QIcon& icon = headerIcons_[int(source_->ColumnField(section))];
        // A column whose field has no icon returns an empty value, not the source's decoration.
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    return source_->headerData(section, orientation, role);
}

void TNoteSortProxy::sort(int column, Qt::SortOrder order) {
    // Any column past the last one becomes -1, which shows the rows unsorted.
    if (column >= columnCount())
        column = -1;
    // Asking for the current settings again emits no signals and keeps the order.
    if (column == sortColumn_ && order == sortOrder_)
        return;
    sortColumn_ = column;
    sortOrder_ = order;
    // During a source reset only the settings are stored; SourceReset's call to Order() applies
    // them.
    if (resetting_)
        return;  // the end of the reset orders the rows
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Records each persistent index as its source row before Order() rewrites the maps.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> sourceRows;
    sourceRows.reserve(size_t(before.size()));
    for (const QModelIndex& i : before)
        sourceRows.push_back(SourceRow(i.row()));
    Order();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row = sourceRows[size_t(i)];
        // Looks up each recorded source row's new proxy row and keeps its column. For example, a
        // selected note at source row 3 that moves from proxy row 0 to proxy row 4 stays selected
        // at row 4. Rows that were already outside the map stay invalid.
        after.append(row < 0 ? QModelIndex() : createIndex(fromSource_[size_t(row)], before.at(i).column()));
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TNoteSortProxy::SourceAboutToBeReset() {
    // A second about-to-change signal before the matching end signal is ignored, so the reset
    // opens only once.
    if (resetting_)
        return;
    resetting_ = true;
    beginResetModel();
}

void TNoteSortProxy::SourceReset() {
    // A reset that arrives without an about-to signal opens its own reset here, so begin and end
    // stay paired.
    if (!resetting_)
        beginResetModel();
    Order();
    // The flag is cleared before endResetModel, so a sort() requested from a view during the end
    // of the reset emits its own layout change.
    resetting_ = false;
    endResetModel();
}

void TNoteSortProxy::SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                       const QList<int>& roles) {
    // Nothing is forwarded while the proxy has no rows.
    if (!topLeft.isValid() || !bottomRight.isValid() || toSource_.empty())
        return;
    const int first = topLeft.row(), last = bottomRight.row();
    // A wide change (a repaint of everything) is one signal over every row.
    if (last - first > 64) {
        // A span of more than 64 rows (for example rows 0 to 65) becomes one signal over every
        // proxy row. A span of exactly 64 (rows 0 to 64) is still sent row by row.
        Q_EMIT dataChanged(index(0, topLeft.column()), index(rowCount() - 1, bottomRight.column()), roles);
        return;
    }
    // Sorting scatters neighbouring source rows, so each changed row gets its own signal at its
    // mapped proxy row.
    for (int row = first; row <= last; ++row) {
        const QModelIndex left = mapFromSource(source_->index(row, topLeft.column()));
        const QModelIndex right = mapFromSource(source_->index(row, bottomRight.column()));
        // Rows the map does not hold are skipped.
        if (left.isValid() && right.isValid())
            Q_EMIT dataChanged(left, right, roles);
    }
}

void TNoteSortProxy::OrderByTitle() {
    // Case-insensitive order of the trimmed titles, as QString::compare gives it; equal titles keep
    // the order the note book gave them, in both directions.
    const TNoteTableModel& source = *source_;
    // Replaces toSource_ as a whole. The result must list each source row exactly once, because
    // fromSource_ is built by inverting it.
    toSource_ = TitleOrder::Order(
        source.RowCount(), [&source](int i) { return QStringView(source.RowAt(i)->Title).trimmed(); },
        TitleOrder::EFolding::CaseFolded, sortOrder_ == Qt::AscendingOrder);
}

void TNoteSortProxy::Order() {
    // Without a source the count is zero and both maps end up empty.
    const int n = source_ ? source_->RowCount() : 0;
    toSource_.resize(size_t(n));
    // The identity order is the unsorted view and the starting order for the stable sorts below,
    // so ties keep source order.
    std::iota(toSource_.begin(), toSource_.end(), 0);
    // Zero or one row needs no comparison.
    if (source_ && sortColumn_ >= 0 && n > 1) {
        const Field field = source_->ColumnField(sortColumn_);
        const TNoteTableModel& src = *source_;
        const auto row = [&src](int i) -> const RDataNote& { return *src.RowAt(i); };
        const auto sortBy = [&](auto less) {
            // Descending order swaps the arguments rather than reversing the result. Equal rows
            // still compare equal, so ties keep source order in both directions: equal rows 2 and
            // 5 stay 2 before 5.
            if (sortOrder_ == Qt::AscendingOrder)
                std::stable_sort(toSource_.begin(), toSource_.end(), less);
            else
                std::stable_sort(toSource_.begin(), toSource_.end(),
                                 [&](int a, int b) { return less(b, a); });
        };
        // A field with no case here leaves the rows in source order.
        switch (field) {
            case Field::Title:
                OrderByTitle();
                break;
            case Field::Complete:
                // In ascending order, unchecked rows come before checked ones.
                sortBy([&](int a, int b) { return !row(a).Complete && row(b).Complete; });
                break;
            case Field::Remind:
                sortBy([&](int a, int b) { return !row(a).Remind && row(b).Remind; });
                break;
            case Field::Priority:
            case Field::Color: {
                const bool priority = field == Field::Priority;
                const std::array<int, 8> rank = NameRanks(src, priority);
                sortBy([&](int a, int b) {
                    const qint32 ca = priority ? row(a).Priority : row(a).Color;
                    const qint32 cb = priority ? row(b).Priority : row(b).Color;
                    // Codes outside 0 to 6 get rank -1, below every named code, whose ranks run
                    // from 0 to 7.
                    const int ra = CodeSlot(ca) == 7 ? -1 : rank[size_t(CodeSlot(ca))];
                    const int rb = CodeSlot(cb) == 7 ? -1 : rank[size_t(CodeSlot(cb))];
                    return ra < rb;
                });
                break;
            }
            case Field::Date:
                sortBy([&](int a, int b) {
                    const RDataNote& x = row(a);
                    const RDataNote& y = row(b);
                    // Rows with an empty date sort before rows with a date; two empty dates
                    // compare equal.
                    if (x.DateEmpty || y.DateEmpty)
                        return x.DateEmpty && !y.DateEmpty;
                    return x.Date < y.Date;
                });
                break;
            case Field::Time:
                sortBy([&](int a, int b) {
                    const RDataNote& x = row(a);
                    const RDataNote& y = row(b);
                    // Empty times follow the same rule as empty dates.
                    if (x.TimeEmpty || y.TimeEmpty)
                        return x.TimeEmpty && !y.TimeEmpty;
                    return x.Time < y.Time;
                });
                break;
        }
    }
    // Inverts the order. For example, toSource_ {2,0,1} gives fromSource_ {1,2,0}.
    fromSource_.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        fromSource_[size_t(toSource_[size_t(i)])] = i;
}
