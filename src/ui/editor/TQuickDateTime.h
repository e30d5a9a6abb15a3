#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

// The items of the editor's quick date and time menus and what each one computes. The base date
// and the time of day come from the caller's clock.
namespace TQuickDateTime {

struct RDateItem {
    enum Kind { AddDays, AddMonths, NextWeekday };
    QString Entry;  // entry of the DateTimeMenu language group; also names the menu action "mi<Entry>"
    QString Group;  // "" top level, "Indate" or "Next"
    Kind How;
    int Value;  // days, months, or the weekday (1 Monday ... 7 Sunday)
};

struct RTimeItem {
    enum Kind { CurrentTime, AtHour, AddMinutes };
    QString Entry;  // DateTimeMenu entry; empty for the "At" hours, which are captioned "h:00"
    QString Group;  // "" top level, "At" or "In"
    Kind How;
    int Value;  // hour or minutes
    bool SeparatorBefore = false;
};

// The menus in their order.
const QList<RDateItem>& DateItems();
const QList<RTimeItem>& TimeItems();

QDate Apply(const RDateItem& item, const QDate& base);
QTime Apply(const RTimeItem& item, const QTime& now);

// That weekday in the week after base's week (weeks run Monday to Sunday).
QDate NextWeekday(const QDate& base, int weekday);

}  // namespace TQuickDateTime
