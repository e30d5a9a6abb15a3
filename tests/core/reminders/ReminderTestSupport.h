#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "DayNumbers.h"
#include "IClock.h"
#include "IProgramRunner.h"
#include "RAlarm.h"

namespace ReminderTest {

inline QDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

inline double Dn(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return DayNumbers::FromDateTime(At(y, mo, d, h, mi, s));
}

inline QString Show(double dayNumber) {
    return DayNumbers::ToDateTime(dayNumber).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Texts as standard strings, so a failed comparison prints them readably.
inline std::vector<std::string> Strings(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

// A clock the test sets.
class TFakeClock final : public IClock {
  public:
    QDateTime now = At(2024, 1, 1);
    QDateTime Now() const override { return now; }
};

// Records every action instead of starting it.
class TRecordingRunner final : public IProgramRunner {
  public:
    struct TCall {
        QString file, arguments, startIn;
        int mode;
    };
    std::vector<TCall> calls;
    void RunProgram(const QString& file, const QString& arguments, const QString& startIn,
                    int mode) override {
        calls.push_back({file, arguments, startIn, mode});
    }
};

// A reminder of a note whose every date is a fixed day, so no value comes from the real clock.
inline RAlarm NoteAlarm(qint32 noteKey) {
    RAlarm a;
    ResetAlarm(a, At(2024, 1, 1));
    a.KEYRECORD = noteKey;
    a.TYPERECORD = kRecordTypeNote;
    return a;
}

// Sets the task's begin; an invalid date or time leaves that part empty.
inline void SetBegin(RAlarm& a, const QDate& date, const QTime& time = QTime()) {
    a.DATEBEGINEMPTY = !date.isValid();
    a.DATEBEGIN = date.isValid() ? DayNumbers::FromDate(date) : a.DATEBEGIN;
    a.TIMEBEGINEMPTY = !time.isValid();
    a.TIMEBEGIN = time.isValid() ? DayNumbers::FromTime(time) : a.TIMEBEGIN;
}

inline void SetEnd(RAlarm& a, const QDate& date, const QTime& time = QTime()) {
    a.DATEENDEMPTY = !date.isValid();
    a.DATEEND = date.isValid() ? DayNumbers::FromDate(date) : a.DATEEND;
    a.TIMEENDEMPTY = !time.isValid();
    a.TIMEEND = time.isValid() ? DayNumbers::FromTime(time) : a.TIMEEND;
}

inline void SetRepetitionStart(RAlarm& a, const QDateTime& start) {
    a.NOTREPETITION = false;
    a.REPETITIONONCESTARTDATE = DayNumbers::FromDate(start.date());
    a.REPETITIONONCESTARTTIME = DayNumbers::FromTime(start.time());
}

}  // namespace ReminderTest
