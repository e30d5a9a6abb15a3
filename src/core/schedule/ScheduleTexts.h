#pragma once

#include <QString>
#include <QStringList>

#include "ITextSource.h"

// The texts of the schedule document: the language entries it reads and their built-in English
// texts.
namespace ScheduleTexts {

inline constexpr char kSection[] = "BusinessToday_TEXT";

inline constexpr char kHeadingEntry[] = "Other_const_BusinessToday";
inline constexpr char kTodayEntry[] = "Today_const_BusinessToday";
inline constexpr char kTomorrowEntry[] = "Tomorrow_const_BusinessToday";
inline constexpr char kNoItemsTodayEntry[] = "NoOtherItemsToday_BusinessToday";
inline constexpr char kNoItemsEntry[] = "NoOtherItems_BusinessToday";

inline constexpr char kHeadingBuiltin[] = "Notes";
inline constexpr char kTodayBuiltin[] = "Today";
inline constexpr char kTomorrowBuiltin[] = "Tomorrow";
inline constexpr char kNoItemsTodayBuiltin[] = "For today there are no notes";
inline constexpr char kNoItemsBuiltin[] = "The nearest days there are no notes";

// Weekday names are the captions of the weekday check boxes, Monday first.
inline constexpr const char* kWeekdaySections[7] = {"cbMonday", "cbTuesday",  "cbWednesday", "cbThursday",
                                                    "cbFriday", "cbSaturday", "cbSunday"};
inline constexpr const char* kWeekdayBuiltins[7] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                    "Friday", "Saturday", "Sunday"};

// The texts in the current language; without a text source, the built-in ones.
struct TScheduleTexts {
    QString Heading;
    QString Today;
    QString Tomorrow;
    QString NoItemsToday;
    QString NoItems;
    QStringList Weekdays;  // Monday first, seven names

    static TScheduleTexts Read(const ITextSource* texts) {
        const TBuiltinTextSource builtin;
        const ITextSource& source = texts != nullptr ? *texts : builtin;
        const QString section = QLatin1String(kSection);
        auto entry = [&](const char* key, const char* text) {
            return source.Text(section, QLatin1String(key), QLatin1String(text));
        };
        TScheduleTexts t;
        t.Heading = entry(kHeadingEntry, kHeadingBuiltin);
        t.Today = entry(kTodayEntry, kTodayBuiltin);
        t.Tomorrow = entry(kTomorrowEntry, kTomorrowBuiltin);
        t.NoItemsToday = entry(kNoItemsTodayEntry, kNoItemsTodayBuiltin);
        t.NoItems = entry(kNoItemsEntry, kNoItemsBuiltin);
        for (int i = 0; i < 7; ++i)
            t.Weekdays << source.Message(QLatin1String(kWeekdaySections[i]),
                                         QLatin1String(kWeekdayBuiltins[i]));
        return t;
    }
};

}  // namespace ScheduleTexts
