/*
 * Holds the built-in English captions, list items and messages of the three reminder windows as
 * compile-time QStringView constants and fixed-size std::array lists, grouped by window and page.
 * Nothing here runs: a text source looks an entry up in the language file and falls back to one of
 * these when the entry is missing. Each view refers to a string literal, which lives for the whole
 * run, so it can be stored or returned without copying. Where a QString is needed, toString()
 * converts it. Several texts repeat (OK, Cancel, Before, the period units), but each keeps its own
 * constant, so its section can be translated on its own.
 */
#pragma once

#include <QStringView>
#include <array>

// The built-in English texts of the reminder windows (the reminder options, the action of a
// reminder and the reminder pop-up), used when the language file lacks an entry. Each constant is
// named by its language section (entry "Caption"); lists by their "_T" section.
namespace ReminderTexts {

// ---- reminder options (TfmAlarmSetting) ----
inline constexpr QStringView fmAlarmSetting = u"Options";
// Separate from the OK and Cancel of the editor and dialog texts, so the reminder options can be
// translated apart from them.
inline constexpr QStringView btnOK = u"OK";
inline constexpr QStringView btnCancel = u"Cancel";
// The captions of the option window's pages, each read from the section of its own name.
inline constexpr QStringView tsAlarmSummary = u"Summary";
inline constexpr QStringView tsRemindSetting = u"Remind Setting";
inline constexpr QStringView tsRepetitionSetting = u"Repetition Setting";
inline constexpr QStringView tsExpiration = u"Expiration";
inline constexpr QStringView tsActionSetting = u"Action Setting";

// Remind page.
inline constexpr QStringView cbRemind = u"Remind";
// Same text as tsRemindSetting, but read from its own section.
inline constexpr QStringView cbRemindSetting = u"Remind Setting";
inline constexpr QStringView lbBefore = u"Before";
inline constexpr QStringView cbRepeatReminderEvery = u"Repeat Reminder every";
inline constexpr QStringView cbReminderIsActiveDuring = u"Reminder is active during";
inline constexpr QStringView rbPeriodAlarmSetting = u"Period";
inline constexpr QStringView rbTimeAlarmSetting = u"Time";
// The After and Before choices of the active period. Their text matches lbBefore, cbAfter and
// cbBefore, but each has its own section.
inline constexpr QStringView cbReminderIsActiveDuringAfter = u"After";
inline constexpr QStringView cbReminderIsActiveDuringBefore = u"Before";
inline constexpr QStringView cbSound = u"Sound";
inline constexpr QStringView rbNoSound = u"No Sound";
inline constexpr QStringView rbSoundFile = u"Sound File";
inline constexpr QStringView cbRepeatTheSound = u"Repeat the Sound";
inline constexpr QStringView cbNumberOfTimes = u"Number of Times";
// The section name is the constant's name as it stands, without the prefix its neighbours carry.
inline constexpr QStringView AsLongAsTheAlarmWindowIsDisplayed = u"As Long as the Alarm Window is Displayed";
inline constexpr QStringView lbIntervalBetweenSounds = u"Interval Between Sounds:";
inline constexpr QStringView lbSeconds = u"Seconds";
inline constexpr QStringView cbVisualize = u"Visualize";
inline constexpr QStringView rbTreyHintMessage = u"Trey Message";

// Repetition page.
inline constexpr QStringView gbRepetition = u"Repetition";
inline constexpr QStringView rbOnce = u"Once";
inline constexpr QStringView rbHourly = u"Hourly";
inline constexpr QStringView rbDaily = u"Daily";
inline constexpr QStringView rbWeekly = u"Weekly";
inline constexpr QStringView rbMontly = u"Montly";
inline constexpr QStringView rbAnnually = u"Annually";
inline constexpr QStringView rbRegular = u"Regular";
inline constexpr QStringView rbNotRepetition = u"Not repetition";
// Start date and time of a repetition, with the recurrence caption and its unit labels below.
inline constexpr QStringView lbStartDate = u"Start Date:";
inline constexpr QStringView lbStartTime = u"Start Time:";
inline constexpr QStringView lbReccurence = u"Reccurence:";
inline constexpr QStringView lbEvery = u"Every";
inline constexpr QStringView lbDays = u"Day(s)";
inline constexpr QStringView lbWeeks = u"Week(s)";
inline constexpr QStringView lbYaers = u"Yaer(s)";
inline constexpr QStringView lbHour = u"Hour(s)";
inline constexpr QStringView lbMinute = u"Minute(s)";
inline constexpr QStringView cbEveryEvenWeekOfTheYear = u"Every even week of the year";
inline constexpr QStringView cbEveryOddWeekOfTheYear = u"Every odd week of the year";
inline constexpr QStringView cbWeekOfTheMonth = u"Week of the month";
inline constexpr QStringView cbDayOfWeek = u"Day(s) of Week";
// Seven entries, index 0 Monday through index 6 Sunday.
inline constexpr std::array<QStringView, 7> WeekDays = {u"Monday", u"Tuesday",  u"Wednesday", u"Thursday",
                                                        u"Friday", u"Saturday", u"Sunday"};
// Five entries: four numbered weeks and, at index 4, the last week of the month.
inline constexpr std::array<QStringView, 5> WeeksOfMonth = {u"1st", u"2nd", u"3rd", u"4th", u"Last"};
inline constexpr QStringView cbDayOfMonth = u"Day of month";
inline constexpr QStringView cbDaysUntilTheEndOfTheMonth = u"Days until the end of the month";
inline constexpr QStringView cbAfter = u"After";
inline constexpr QStringView cbBefore = u"Before";
// The next firings of the recurrence being edited.
inline constexpr QStringView lbNextOccurrences = u"Next occurrences:";
// The fallback text of NEXTOCCURRENCESNONE_CONST; the language file may replace it.
inline constexpr QStringView NEXTOCCURRENCESNONE_CONST = u"None";

// Expiration page.
inline constexpr QStringView cbExpirationUse = u"Use";
inline constexpr QStringView gbOnceAlarmHasUsedOrExpired = u"Once the alarm has been used or has expired:";
inline constexpr QStringView gbIfTaskHasExpired = u"if a task has expired:";
inline constexpr QStringView gbAfterRecurrentTaskMarkedCompleted =
    u"After the recurrent task is marked as completed:";
inline constexpr QStringView cbKeepAlarm = u"Keep alarm";
inline constexpr QStringView cbDeleteAlarm = u"Delete alarm";
inline constexpr QStringView cbLeaveTaskDateUnchanged = u"Leave task date unchanged";
inline constexpr QStringView cbTransferTaskCurrentDate = u"Transfer the task to the current date";
// Same text as cbRescheduleTaskForNextDate, which has its own section, so the two may be
// translated differently.
inline constexpr QStringView cbRescheduleTaskNextDate = u"Reschedule the task for the next date";
inline constexpr QStringView cbDoNotUseDateAndTimeTaskAnyMore =
    u"Do not use the repetition of the task any more";
inline constexpr QStringView cbCopyTaskRescheduleItNextDate =
    u"Copy the task and reschedule it for the next date";
inline constexpr QStringView cbRescheduleTaskForNextDate = u"Reschedule the task for the next date";

// Action page.
inline constexpr QStringView clTitle = u"Title";
inline constexpr QStringView clActiveAction = u"Active";
inline constexpr QStringView clFileName = u"File Name";
inline constexpr QStringView clArguments = u"Arguments";
inline constexpr QStringView clStartIn = u"Start In";
inline constexpr QStringView clRun = u"Run";
inline constexpr QStringView btnAdd = u"Add...";
inline constexpr QStringView btnEdit = u"Edit...";
inline constexpr QStringView btnDelete = u"Delete";
inline constexpr QStringView btnTest = u"Test";

// Lists.
inline constexpr std::array<QStringView, 4> cbAlarmPeriod_T = {u"Minutes", u"Hours", u"Days", u"Weeks"};
inline constexpr std::array<QStringView, 2> cbAlarmBeforeMain_T = {u"The Beginning of Task",
                                                                   u"The End of Task"};
inline constexpr std::array<QStringView, 5> cbRepetiotionSettingBeginTask_T = {
    u"Organizer start", u"Hour''s begin", u"Day''s begin", u"Week''s begin", u"Year''s begin"};
// Index 0 is "Every month", so January sits at 1 and December at 12: the index equals the month
// number.
inline constexpr std::array<QStringView, 13> cbMonthCB_T = {
    u"Every month", u"January", u"February",  u"March",   u"April",    u"May",     u"June",
    u"July",        u"August",  u"September", u"October", u"November", u"December"};

// Messages.
inline constexpr QStringView DefaultSoundFileName = u"Default";
inline constexpr QStringView NOTALARMTEXT_CONST = u"The remind optioins are not chosen.";
// Holds one %s, where the text puts the file name inside quotes. The caller must fill it before
// showing it.
inline constexpr QStringView SOUNDFILENOTFOUND_CONST = u"File \"%s\" not found.";
// Same pattern as SOUNDFILENOTFOUND_CONST, with one %s.
inline constexpr QStringView SOUNDFILENOTWAV_CONST = u"File \"%s\" not audio file format wav.";
// The file dialog of the sound button, as a Qt filter.
inline constexpr QStringView SoundFileFilter = u"Audio file (*.wav)";

// ---- action of a reminder (TfmActionSetting) ----
inline constexpr QStringView fmActionSetting = u"Action Setting";
inline constexpr QStringView lbTitleAction = u"Title:";
inline constexpr QStringView lbFileNameAction = u"Name:";
inline constexpr QStringView lbArgumentAction = u"Arguments:";
inline constexpr QStringView lbStartInAction = u"Start In:";
inline constexpr QStringView lbRunAction = u"Run:";
inline constexpr QStringView btnTestAction = u"Test";
// Three entries, in the order Normal Window, Minimized, Miximized.
inline constexpr std::array<QStringView, 3> cbWindowStyle_T = {u"Normal Window", u"Minimized", u"Miximized"};
// Written as a Qt file-dialog filter: a description, then in parentheses the pattern *, which
// matches any file name.
inline constexpr QStringView ActionFileFilter = u"All (*)";

// ---- reminder pop-up (TfmAlarmTrey) ----
inline constexpr QStringView fmAlarm = u"Alarm";
// Same text as lbTitleAction but its own section, for the pop-up's title label.
inline constexpr QStringView lbTitle = u"Title:";
inline constexpr QStringView cbRemindOnceAgain = u"Remind once again in";
inline constexpr QStringView btnCheck = u"Check";
inline constexpr QStringView btnOpen = u"Open";
inline constexpr QStringView btnClose = u"Close";
inline constexpr QStringView btnComplete = u"Completed";
// MUTE_TEXT and PLAY_TEXT are named without a section prefix, unlike the window's other texts.
inline constexpr QStringView MUTE_TEXT = u"Mute";
inline constexpr QStringView PLAY_TEXT = u"Play";
// Entries 2T ... 5T: there is no 1T.
inline constexpr std::array<QStringView, 4> cbRemindPeriod_T = {u"Minutes", u"Hours", u"Days", u"Weeks"};

}  // namespace ReminderTexts
