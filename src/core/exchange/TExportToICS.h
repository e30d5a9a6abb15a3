#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "RAlarm.h"

class TQuery;

// Writes the notes that have a date as iCalendar to-dos (RFC 5545), for calendar programs:
// one VTODO per note with its GUID as UID, the title as SUMMARY, DTSTART and DUE from the note's
// date and time (a floating local time, or a date alone for a note without time; DUE is the end
// of the task when its reminder has one), STATUS:COMPLETED for completed notes, the priority, a
// VALARM for a reminder that is switched on, and an RRULE for the recurrences a calendar can
// express. Notes marked deleted and notes in the recycle bin are left out. UTF-8, CR LF, long
// lines folded at 75 octets.
class TExportToICS {
  public:
    // stamp: the DTSTAMP of every to-do (the moment of the export), written in UTC.
    explicit TExportToICS(const QDateTime& stamp = QDateTime::currentDateTimeUtc());

    // The whole calendar of the note book behind the query, with the number of to-dos in it.
    QByteArray Calendar(TQuery& query, int* count = nullptr) const;

    // Writes the calendar to fileName, replacing it only once the whole file is written. Returns
    // the number of to-dos. A database error raises TDbError; a file that cannot be written raises
    // TExchangeError naming it.
    int ExportNotes(TQuery& query, const QString& fileName) const;

    // The name with ".ics" appended when it has no extension.
    static QString WithDefaultExtension(const QString& fileName);

    // ---- the pieces, for tests and for other writers ----

    // The RRULE value (without "RRULE:") of the reminder's recurrence, or an empty string when it
    // does not recur or recurs in a way a calendar rule cannot state (once, regular, a count that
    // never fires, a weekly rule without weekdays).
    static QString RecurrenceRule(const RAlarm& alarm);
    // The TRIGGER line of the reminder's lead time ("TRIGGER:-PT15M", "TRIGGER;RELATED=END:-P1D").
    static QString TriggerLine(const RAlarm& alarm);
    // TEXT value escaping: backslash, semicolon and comma escaped, line breaks as \n, other control
    // characters dropped.
    static QString EscapeText(const QString& text);
    // One content line folded into pieces of at most 75 octets, never inside a UTF-8 sequence,
    // each continuation starting with a space; every piece ends in CR LF.
    static QByteArray FoldLine(const QByteArray& line);
    // iCalendar PRIORITY (1 highest ... 9 lowest, 0 undefined) for a note priority code.
    static int PriorityOf(int noteCode);

  private:
    QDateTime stamp_;
};
