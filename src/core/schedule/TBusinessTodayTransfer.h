#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTextCursor>
#include <vector>

#include "ScheduleTexts.h"

class ITextSource;
class QTextDocument;
class TQuery;

// One note of the day being rendered.
struct RDataToDoBusinessToday {
    QString Title;
    double Time = 0;  // day number; only the time of day counts
    bool TimeEmpty = true;
    int Priority = 0;  // carried, not shown
    int Color = 0;     // carried, not shown
    quint8 Kind = 1;   // 1: a note
    qint64 Key = -1;
};

// Builds the "Notes for today" document: the notes due on a day and the four days after it, a
// heading per day with notes and a borderless table of time, note picture and title. Times and
// titles are links whose target names the note (note:-17 for key 17). Short-lived: create one per
// rendering.
class TBusinessTodayTransfer {
  public:
    static constexpr quint8 kKindNote = 1;
    static constexpr int kDayCount = 5;

    // texts: the language texts (null: the built-in English ones); today: the date that counts
    // as today for the "Today" and "Tomorrow" headings; locale: the short date format of the
    // dated headings.
    explicit TBusinessTodayTransfer(const ITextSource* texts = nullptr,
                                    const QDate& today = QDate::currentDate(),
                                    const QLocale& locale = QLocale());

    // Replaces the content of view by the schedule of day and the four days after it. The query
    // is closed, reloaded per day and left open. recycleBinKey: the recycle-bin folder (-1: none,
    // no folder is excluded); showCompleted: completed notes are listed too. Does nothing without
    // a view or a query; database errors raise. The caller lays the view out.
    void BuildSchedule(QTextDocument* view, TQuery* query, qint64 recycleBinKey, bool showCompleted,
                       const QDate& day);

    // The notes of the day loaded last, in the order the database returned them.
    const std::vector<RDataToDoBusinessToday>& Entries() const { return entries_; }

    // The statement that lists the notes of one day.
    static QString DayQuery(const QDate& day, qint64 recycleBinKey, bool showCompleted);
    // "  09:05    " for a note at 9:05; the dots text for a note without a time.
    static QString TimeText(const RDataToDoBusinessToday& entry);
    // The link target of a note's time and title: "note:" and the negated key.
    static QString NoteLink(qint64 key);
    // The note key a link target names: the absolute value of its signed number. False for a
    // target without a number (nothing is to be opened then).
    static bool NoteKeyFromLink(const QString& link, qint64* key);

    // "12/24/24 ( Tuesday ) ": the short date and the weekday name.
    QString DatedHeading(const QDate& day) const;

  private:
    bool LoadDayEntries(const QDate& day);
    void AddScheduleHeading();
    void AddDayHeading(const QString& text);
    void AddDayTable();
    void AddScheduleRemark(const QString& text);
    void StartDocument();
    void NewParagraph(const QTextBlockFormat& block, const QTextCharFormat& chars);

    ScheduleTexts::TScheduleTexts texts_;
    QDate today_;
    QLocale locale_;
    std::vector<RDataToDoBusinessToday> entries_;

    // State of one build.
    QTextDocument* view_ = nullptr;
    TQuery* query_ = nullptr;
    qint64 recycleBinKey_ = -1;
    bool showCompleted_ = true;
    QTextCursor cursor_;
    bool blockFree_ = false;  // the cursor stands in an empty block nothing was added to yet
};
