/*
 * Icon-list model over the rows of TNoteListSource. Sort keeps its settings in one function-static
 * record that every instance shares. It builds a permutation of row indexes for the first
 * criterion set and hands it to Reorder, which moves the rows and remaps Qt's persistent indexes.
 * In-place renames run from setData into RenameNote, which writes the database before it touches
 * the row.
 */
#include "TDataSource_ListView.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <numeric>

#include "INoteListHost.h"
#include "TDbError.h"
#include "TitleOrder.h"

namespace {

// This is a function-local static: it is created on first use and shared by all instances and by
// SharedSortSettings.
TDataSource_ListView::SortSettings& Shared() {
    static TDataSource_ListView::SortSettings settings;
    return settings;
}

// A day number as the general floating format prints it (15 significant digits), for the
// date and time orders, which compare the printed numbers as text.
using PrintedNumber = std::array<char, 32>;

PrintedNumber Print(double value) {
    PrintedNumber out{};
    // The end limit leaves one byte for the terminator written on the next line. Fifteen
    // significant digits with sign and exponent fit easily in 31 characters.
    const auto result =
        std::to_chars(out.data(), out.data() + out.size() - 1, value, std::chars_format::general, 15);
    *result.ptr = '\0';
    return out;
}

int Sign(int value) {
    return (value > 0) - (value < 0);
}

}  // namespace

TDataSource_ListView::TDataSource_ListView(TQuery* query, QObject* parent)
    : QAbstractListModel(parent), TNoteListSource(query) {
    // Every new source resets the program-wide settings, so an order chosen earlier does not carry
    // over to it.
    Shared() = SortSettings();
}

const TDataSource_ListView::SortSettings& TDataSource_ListView::SharedSortSettings() {
    return Shared();
}

int TDataSource_ListView::CompareText(QStringView a, QStringView b) {
    return TitleOrder::CompareAsciiUpper(a, b);
}

void TDataSource_ListView::RenameNote(TQuery* query, qint64 key, const QString& title) {
    if (query == nullptr)
        return;
    // The title is written first, so if WriteTitle throws, the row keeps its old title.
    WriteTitle(*query, key, title);
    std::vector<RDataNote>& rows = Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Key == key) {
            rows[i].Title = title;
            RowsChanged(int(i), int(i));
            break;
        }
    }
}

void TDataSource_ListView::Sort(bool ascending, bool byTitle, bool byCompletion, bool byPriority,
                                bool byColor, bool byDate, bool byTime) {
    SortSettings s;
    s.Ascending = ascending;
    s.ByTitle = byTitle;
    s.ByCompletion = byCompletion;
    s.ByPriority = byPriority;
    s.ByColor = byColor;
    s.ByDate = byDate;
    s.ByTime = byTime;
    Sort(s);
}

void TDataSource_ListView::Sort(const SortSettings& settings) {
    // The settings are stored before the early returns, so an empty list, or a call with no
    // criterion set, still records them.
    Shared() = settings;
    const std::vector<RDataNote>& rows = Rows();
    if (rows.size() < 2)
        return;
    if (!(settings.ByTitle || settings.ByCompletion || settings.ByPriority || settings.ByColor ||
          settings.ByDate || settings.ByTime))
        return;  // every comparison would answer 0
    // With compare(a,b) = 1, ascending puts b first and descending puts a first.
    const int sign = settings.Ascending ? 1 : -1;
    std::vector<int> order(rows.size());
    // order[i] is the old row index that ends up at position i. It starts as the identity
    // 0,1,2,...
    std::iota(order.begin(), order.end(), 0);
    const auto sortBy = [&](auto compare) {
        std::sort(order.begin(), order.end(), [&](int a, int b) { return sign * compare(a, b) < 0; });
    };
    if (settings.ByTitle) {
        // The same comparison, through keys: a big list sorts several times faster.
        order = TitleOrder::Order(
            int(rows.size()), [&rows](int i) { return QStringView(rows[size_t(i)].Title); },
            TitleOrder::EFolding::AsciiUpper, settings.Ascending);
    } else if (settings.ByCompletion) {
        // False counts as 0 and true as 1, so ascending puts open notes before completed ones.
        sortBy([&](int a, int b) { return int(rows[size_t(a)].Complete) - int(rows[size_t(b)].Complete); });
    } else if (settings.ByPriority || settings.ByColor) {
        // Seven names at most: look them up once, not per comparison.
        std::array<QString, NoteCodeTexts::kCodeCount + 1> names;
        for (int i = 0; i < NoteCodeTexts::kCodeCount; ++i)
            names[size_t(i)] = settings.ByPriority ? PriorityName(i) : ColorName(i);
        const auto nameOf = [&](const RDataNote& row) -> const QString& {
            const qint32 code = settings.ByPriority ? row.Priority : row.Color;
            // The extra last slot stays empty and names every code outside 0..6, such as -1.
            return code >= 0 && code < NoteCodeTexts::kCodeCount ? names[size_t(code)] : names.back();
        };
        sortBy([&](int a, int b) { return CompareText(nameOf(rows[size_t(a)]), nameOf(rows[size_t(b)])); });
    } else {
        // Each number is printed once per row instead of twice per comparison.
        std::vector<PrintedNumber> printed(rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            printed[i] = Print(settings.ByDate ? rows[i].Date : rows[i].Time);
        // The printed numbers hold digits, '.', '-', '+' and 'e' only: no letter case to fold.
        sortBy([&](int a, int b) {
            // This is text order, not numeric order: "100.5" comes before "99" because '1' is less
            // than '9'.
            return Sign(std::strcmp(printed[size_t(a)].data(), printed[size_t(b)].data()));
        });
    }
    Reorder(order);
}

void TDataSource_ListView::Reorder(const std::vector<int>& order) {
    // Between this signal and layoutChanged, the rows and every persistent index must change
    // together, as Qt's layout-change protocol requires.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<RDataNote>& rows = Rows();
    std::vector<RDataNote> sorted;
    sorted.reserve(rows.size());
    // newRowOf inverts order. With order {2,0,1}, old row 2 goes to 0, old row 0 goes to 1, and
    // old row 1 goes to 2.
    std::vector<int> newRowOf(rows.size());
    for (size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(std::move(rows[size_t(order[i])]));
        newRowOf[size_t(order[i])] = int(i);
    }
    rows.swap(sorted);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.append(index(newRowOf[size_t(i.row())], i.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int TDataSource_ListView::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : RowCount();
}

QVariant TDataSource_ListView::data(const QModelIndex& index, int role) const {
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case ImageIndexRole:
        case KeyRole:
            break;
        default:
            return QVariant();
    }
    const RDataNote* row = RowAt(index.row());
    // The list has column 0 only; an out-of-range row also gives an empty variant.
    if (row == nullptr || index.column() != 0)
        return QVariant();
    if (role == ImageIndexRole)
        return int(row->Color);
    if (role == KeyRole)
        return QVariant(row->Key);
    return row->Title;
}

bool TDataSource_ListView::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || index.column() != 0 || RowAt(index.row()) == nullptr || Query() == nullptr)
        return false;
    const qint64 key = KeyAt(index.row());
    INoteListHost* host = Host();
    if (host != nullptr && host->FindNoteEditor(key))
        return false;
    bool stored = true;
    // A database error is reported and turned into false, so the edit is refused; any other
    // exception still propagates.
    try {
        RenameNote(Query(), key, value.toString());
    } catch (const TDbError& e) {
        ReportError(e.Message());
        stored = false;
    }
    if (host != nullptr)
        host->RefreshSchedule();
    return stored;
}

Qt::ItemFlags TDataSource_ListView::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid item is editable, so the view may start an in-place rename; setData still
    // decides whether it is stored.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

void TDataSource_ListView::BeginRowsReset() {
    beginResetModel();
}

void TDataSource_ListView::EndRowsReset() {
    endResetModel();
}

void TDataSource_ListView::RowsChanged(int first, int last) {
    // Tells the view that rows first..last of column 0 changed.
    Q_EMIT dataChanged(index(first), index(last));
}
