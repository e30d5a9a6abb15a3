#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>

class TQuery;

// The note data the reminder pop-up shows.
struct RDataAlarm {
    qint32 NoteKey = -1;
    quint8 RecordType = 0;
    QString DateText;  // empty, the date, or date " - " time, in the locale's formats
    QString Unused;    // always empty
    QString Title;
    double Date = 0;
    bool DateEmpty = true;
    double Time = 0;
    bool TimeEmpty = true;
    double DateEnd = 0;  // today, marked empty
    bool DateEndEmpty = true;
    double TimeEnd = 0;  // the time of day of loading, marked empty
    bool TimeEndEmpty = true;
    QByteArray Body;
};

// Gives the reminder pop-up the data of its note.
class TAlarmNoteTransfer {
  public:
    // Reads the note when recordType is a note's; false (nothing changed) otherwise or when the
    // note cannot be read. now fills the end date and time; locale formats DateText.
    bool LoadNote(TQuery& query, quint8 recordType, qint64 noteKey, const QDateTime& now,
                  const QLocale& locale = QLocale());

    // Sets ALLCOMPLETE of the note; nothing for key -1 or a record type that is not a note's.
    static void MarkNoteComplete(TQuery& query, quint8 recordType, qint64 noteKey);

    // The date text of a note: empty without a date, the date alone without a time.
    static QString FormatDateText(double date, bool dateEmpty, double time, bool timeEmpty,
                                  const QLocale& locale);
    // A time of day in the locale's long time format, without a time zone.
    static QString FormatTimeText(double time, const QLocale& locale);

    const RDataAlarm& Data() const { return data_; }
    QString Title() const { return data_.Title; }
    qint32 NoteKey() const { return data_.NoteKey; }
    quint8 RecordType() const { return data_.RecordType; }

  private:
    RDataAlarm data_;
};
