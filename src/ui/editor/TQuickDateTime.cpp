/*
 * Builds the fixed item lists behind the editor's quick date and time menus and turns a chosen
 * item, together with the caller's base date or current time, into a new value. Each list is built
 * once on first use and is then returned by reference. Apply dispatches on the item's Kind, and
 * date items of the NextWeekday kind are passed on to NextWeekday.
 */
#include "TQuickDateTime.h"

namespace TQuickDateTime {

const QList<RDateItem>& DateItems() {
    // The lambda runs only on the first call, and C++ makes that first initialisation thread-safe.
    // Every later call returns the same list.
    static const QList<RDateItem> items = [] {
        QList<RDateItem> list;
        list.append({QStringLiteral("Today"), QString(), RDateItem::AddDays, 0});
        list.append({QStringLiteral("Tomorrow"), QString(), RDateItem::AddDays, 1});
        const QString in = QStringLiteral("Indate");
        // Days 2 to 6 give the entries N2days to N6days, each with a Value equal to its day count.
        for (int d = 2; d <= 6; ++d)
            list.append({QStringLiteral("N%1days").arg(d), in, RDateItem::AddDays, d});
        list.append({QStringLiteral("OneWeek"), in, RDateItem::AddDays, 7});
        list.append({QStringLiteral("N2weeks"), in, RDateItem::AddDays, 14});
        list.append({QStringLiteral("N3weeks"), in, RDateItem::AddDays, 21});
        list.append({QStringLiteral("NOnemonth"), in, RDateItem::AddMonths, 1});
        for (int m = 2; m <= 4; ++m)
            list.append({QStringLiteral("N%1months").arg(m), in, RDateItem::AddMonths, m});
        const QString next = QStringLiteral("Next");
        // Index d-1 holds weekday d in Qt's numbering, so Value 1 goes with the first name and 7
        // with the last. The names serve as entry keys exactly as written.
        const char* days[] = {"Mondey", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
        for (int d = 1; d <= 7; ++d)
            list.append({QString::fromLatin1(days[d - 1]), next, RDateItem::NextWeekday, d});
        return list;
    }();
    return items;
}

const QList<RTimeItem>& TimeItems() {
    static const QList<RTimeItem> items = [] {
        QList<RTimeItem> list;
        list.append({QStringLiteral("CurentTime"), QString(), RTimeItem::CurrentTime, 0});
        list.append({QStringLiteral("Midday"), QString(), RTimeItem::AtHour, 12});
        // Twenty-four hour items, for hours 0 to 23. They carry no entry, so the menu builder
        // captions them from Value.
        for (int h = 0; h <= 23; ++h)
            list.append({QString(), QStringLiteral("At"), RTimeItem::AtHour, h});
        const QString in = QStringLiteral("In");
        for (int m : {1, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55})
            list.append({QStringLiteral("N%1min").arg(m), in, RTimeItem::AddMinutes, m});
        // Values are in minutes: 90 for one and a half hours, h*60 for each listed hour count, and
        // 1440 for a day.
        list.append({QStringLiteral("N1hour"), in, RTimeItem::AddMinutes, 60, true});
        list.append({QStringLiteral("N1and5hour"), in, RTimeItem::AddMinutes, 90});
        for (int h : {2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20})
            list.append({QStringLiteral("N%1hour").arg(h), in, RTimeItem::AddMinutes, h * 60});
        list.append({QStringLiteral("N1day"), in, RTimeItem::AddMinutes, 24 * 60, true});
        return list;
    }();
    return items;
}

QDate NextWeekday(const QDate& base, int weekday) {
    // Adding a week and then walking back to Monday lands on the Monday of the following week.
    // From a Wednesday, +7 gives the next Wednesday and two steps back give Monday; weekday 5 then
    // walks forward four days, ending nine days after base. From a Sunday, the Monday found is the
    // very next day.
    QDate d = base.addDays(7);
    while (d.dayOfWeek() != Qt::Monday)
        d = d.addDays(-1);
    while (d.dayOfWeek() != weekday)
        d = d.addDays(1);
    return d;
}

QDate Apply(const RDateItem& item, const QDate& base) {
    switch (item.How) {
        case RDateItem::AddDays:
            return base.addDays(item.Value);
        case RDateItem::AddMonths:
            // Qt keeps the day of month and clamps it to the end of a shorter month.
            return base.addMonths(item.Value);
        case RDateItem::NextWeekday:
            return NextWeekday(base, item.Value);
    }
    // Reached only when How holds a value outside the three kinds; the base comes back unchanged.
    return base;
}

QTime Apply(const RTimeItem& item, const QTime& now) {
    switch (item.How) {
        case RTimeItem::CurrentTime:
            return now;
        case RTimeItem::AtHour:
            // Gives a whole hour with zero minutes and seconds, whatever the current time is.
            return QTime(item.Value, 0, 0);
        case RTimeItem::AddMinutes:
            // Only the time of day is kept: past midnight it wraps.
            return now.addSecs(qint64(item.Value) * 60);
    }
    return now;
}

}  // namespace TQuickDateTime
