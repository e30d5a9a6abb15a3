#pragma once

// The built-in English texts of the notes-for-today window and the language entries they stand
// for. A component's entry is its own section with the entry "Caption"; the quick date items
// share the section "DateTimeMenu" with an entry per item.
namespace ScheduleWindowTexts {

inline constexpr char kFormSection[] = "fmSchedule";
inline constexpr char kFormCaption[] = "Notes for today";

inline constexpr char kCloseSection[] = "actClose";
inline constexpr char kCloseCaption[] = "Close";
inline constexpr char kPriorSection[] = "actPriorDate";
inline constexpr char kPriorCaption[] = "Prior day";
inline constexpr char kNextSection[] = "actNextDate";
inline constexpr char kNextCaption[] = "Next day";
// "Show completed" takes the main window's entry.
inline constexpr char kShowCompletedSection[] = "actShowComplete";
inline constexpr char kShowCompletedCaption[] = "Show completed";
inline constexpr char kPrintSection[] = "actPrint";
inline constexpr char kPrintCaption[] = "Print...";
inline constexpr char kPreviewSection[] = "actPreview";
inline constexpr char kPreviewCaption[] = "Preview";
inline constexpr char kSelectDateSection[] = "tbiSelectDate4";
inline constexpr char kSelectDateCaption[] = "Select date";

inline constexpr char kDateMenuSection[] = "DateTimeMenu";

// One quick date item: its action, its entry in "DateTimeMenu" and the built-in text.
struct TDateItemText {
    const char* Action;
    const char* Entry;
    const char* Builtin;
};

inline constexpr int kDateItemCount = 15;
inline constexpr int kFirstNextWeekday = 8;  // items 8 ... 14: next Monday ... next Sunday

// In the order of the day actions: today, tomorrow, in 2 ... 6 days, in one week, next Monday
// ... next Sunday.
inline constexpr TDateItemText kDateItems[kDateItemCount] = {
    {"actWWDToday", "Today", "Today"},
    {"actWWDTomorrow", "Tomorrow", "Tomorrow"},
    {"actWWDIn2Days", "N2days", "2 days"},
    {"actWWDIn3Days", "N3days", "3 days"},
    {"actWWDIn4Days", "N4days", "4 days"},
    {"actWWDIn5Days", "N5days", "5 days"},
    {"actWWDIn6Days", "N6days", "6 days"},
    {"actWWDInOneWeek", "OneWeek", "OneWeek"},
    {"actWWDNextMonday", "Mondey", "Mondey"},
    {"actWWDNextTuesday", "Tuesday", "Tuesday"},
    {"actWWDNextWednesday", "Wednesday", "Wednesday"},
    {"actWWDNextThursday", "Thursday", "Thursday"},
    {"actWWDNextFriday", "Friday", "Friday"},
    {"actWWDNextSaturday", "Saturday", "Saturday"},
    {"actWWDNextSunday", "Sunday", "Sunday"},
};

// The submenus of "Select date".
inline constexpr char kInEntry[] = "Indate";
inline constexpr char kInBuiltin[] = "In";
inline constexpr char kNextMenuEntry[] = "Next";
inline constexpr char kNextMenuBuiltin[] = "Next";

}  // namespace ScheduleWindowTexts
