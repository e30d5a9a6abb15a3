/*
 * Formats a note's date and time for display, loads a note into the reminder data held in data_,
 * and marks a note complete in TBNOTE. LoadNote fills data_ only after the note loads. The end
 * date and time it stores come from now, not from the note.
 */
#include "TAlarmNoteTransfer.h"

#include "DayNumbers.h"
#include "RAlarm.h"
#include "SqlLiterals.h"
#include "TNoteTransfer.h"
#include "TQuery.h"

namespace {

// The locale's long time format without its time-zone field: a note's time of day has no zone.
QString LongTimeFormat(const QLocale& locale) {
    // Example: "h:mm:ss AP t" becomes "h:mm:ss AP". A run of t's counts as one field, and a t
    // inside quotes is kept as literal text. Quote characters are copied through unchanged.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) {
            // Drop the field and the blanks that separated it from the rest.
            while (!out.isEmpty() && out.back().isSpace())
                out.chop(1);
            while (i + 1 < format.size() && format[i + 1] == QLatin1Char('t'))
                ++i;
            continue;
        }
        out += c;
    }
    return out.trimmed();
}

}  // namespace

// An empty date gives empty text even when a time is set. When both are set, the date and time are
// joined by " - ".
QString TAlarmNoteTransfer::FormatDateText(double date, bool dateEmpty, double time, bool timeEmpty,
                                           const QLocale& locale) {
    if (dateEmpty)
        return QString();
    QString text = locale.toString(DayNumbers::ToDate(date), QLocale::ShortFormat);
    if (!timeEmpty)
        text += QStringLiteral(" - ") + locale.toString(DayNumbers::ToTime(time), LongTimeFormat(locale));
    return text;
}

QString TAlarmNoteTransfer::FormatTimeText(double time, const QLocale& locale) {
    return locale.toString(DayNumbers::ToTime(time), LongTimeFormat(locale));
}

// Returns false for a record type other than a note, or when the note fails to load; data_ is then
// left as it was.
bool TAlarmNoteTransfer::LoadNote(TQuery& query, quint8 recordType, qint64 noteKey, const QDateTime& now,
                                  const QLocale& locale) {
    if (recordType != kRecordTypeNote)
        return false;
    TNoteTransfer note;
    if (!note.Load(noteKey, query))
        return false;
    RDataAlarm d;
    d.NoteKey = qint32(noteKey);
    d.RecordType = recordType;
    d.Title = note.Title();
    d.Date = note.Date();
    d.DateEmpty = note.DateEmpty();
    d.Time = note.Time();
    d.TimeEmpty = note.TimeEmpty();
    d.DateText = FormatDateText(d.Date, d.DateEmpty, d.Time, d.TimeEmpty, locale);
    d.DateEnd = DayNumbers::FromDate(now.date());
    d.TimeEnd = DayNumbers::FromTime(now.time());
    d.Body = note.Body();
    data_ = std::move(d);
    return true;
}

// Nothing happens for key -1 or a non-note type. The query is closed before its SQL is replaced,
// and the key goes in as an integer literal.
void TAlarmNoteTransfer::MarkNoteComplete(TQuery& query, quint8 recordType, qint64 noteKey) {
    if (noteKey == -1 || recordType != kRecordTypeNote)
        return;
    query.Close();
    query.SetSQL(QStringLiteral("UPDATE TBNOTE SET ALLCOMPLETE = TRUE WHERE KEY = ") +
                 SqlLiterals::Integer(noteKey) + QStringLiteral(";"));
    query.ExecSQL();
}
