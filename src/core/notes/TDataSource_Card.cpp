/*
 * Card view source: a fixed column table handed to the shared table model, plus a find that also
 * matches each note's printed date, with one cached answer per day.
 */
#include "TDataSource_Card.h"

#include <QHash>
#include <QStringMatcher>

#include "DayNumbers.h"

namespace {

using F = TNoteListSource::Field;

// Holds one entry per Column value, in enum order. The last field tells whether the card row takes
// edits, and only the title row is false.
constexpr TNoteTableModel::ColumnInfo kColumns[TDataSource_Card::ColumnCount] = {
    {F::Title, "cxTitle", "Title:", false},
    {F::Complete, "cxComplete", "Complete:", true},
    {F::Priority, "cxPriority", "Priority:", true},
    {F::Color, "cxColor", "Color:", true},
    {F::Date, "cxDate", "Date:", true},
    {F::Time, "cxTime", "Time:", true}};

}  // namespace

TDataSource_Card::TDataSource_Card(TQuery* query, QObject* parent)
    : TNoteTableModel(query, kColumns, parent) {}

void TDataSource_Card::FilterByTitle(const QString& text) {
    const QStringMatcher matcher(text, Qt::CaseInsensitive);
    // Many notes share a day: each day is printed and matched once, not once per note.
    QHash<qint64, bool> dayMatches;
    const auto dateMatches = [&](const RDataNote& row) {
        if (row.DateEmpty)
            return false;
        // The whole day keys the cache, so 200 notes on the same day print and match one date,
        // whatever their time fractions are.
        const qint64 day = qint64(DayNumbers::WholeDays(row.Date));
        const auto found = dayMatches.constFind(day);
        if (found != dayMatches.constEnd())
            return *found;
        const QString printed = locale_.toString(DayNumbers::ToDate(row.Date), QLocale::ShortFormat);
        const bool match = matcher.indexIn(QStringView(printed).trimmed()) >= 0;
        dayMatches.insert(day, match);
        return match;
    };
    FilterRows(matcher, dateMatches);
}
