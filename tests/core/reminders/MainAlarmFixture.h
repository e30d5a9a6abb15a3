#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "ReminderTestSupport.h"
#include "TAlarmTransfer.h"
#include "TDbConnection.h"
#include "TMainAlarm.h"
#include "TNoteTransfer.h"
#include "TQuery.h"
#include "TestSupport.h"

// A note book with notes and reminders, an engine over it, a clock and a recording runner.
class MainAlarmFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = TestSupport::MakeNoteBook(dir.path());
        db.Open(path);
        query = std::make_unique<TQuery>(db);
        db.SetStatementLog([this](const QString& s) { log << s; });
    }

    // A note with the reminder's begin as its date and time; the reminder gets the note's key.
    qint32 AddNote(RAlarm& a, const QString& title = QStringLiteral("Task")) {
        TNoteTransfer note;
        note.SetTitle(title);
        note.SetDate(a.DATEBEGIN, a.DATEBEGINEMPTY);
        note.SetTime(a.TIMEBEGIN, a.TIMEBEGINEMPTY);
        note.SetRemind(a.Remind.REMIND);
        note.SetRepetition(!a.NOTREPETITION);
        note.SetAction(a.ACTION_);
        note.SetExpirationUse(a.EXPIRATIONUSE);
        note.SetComplete(a.COMPLETERECORD);
        note.Save(true, *query);
        a.KEYRECORD = qint32(note.Key());
        a.TYPERECORD = kRecordTypeNote;
        TAlarmTransfer::SaveAlarm(*query, a);
        return a.KEYRECORD;
    }

    // A new engine, as when the note book is opened at the clock's moment.
    TMainAlarm& Start(const QDateTime& startTime = ReminderTest::At(2024, 1, 1)) {
        engine = std::make_unique<TMainAlarm>(*query, clock, runner, startTime);
        return *engine;
    }

    // One tick at t; true when the reminder of note key is among the due entries.
    bool Tick(const QDateTime& t, qint32 key) {
        clock.now = t;
        engine->Check(*query, t);
        for (int i = 0; i < engine->DueCount(); ++i)
            if (engine->DueAt(i).NoteKey == key)
                return true;
        return false;
    }

    double Value(const QString& sql) {
        TQuery q(db);
        q.SetSQL(sql);
        q.Open();
        return q.Eof() ? -1 : q.AsFloat(0);
    }
    double AlarmColumn(qint32 key, const char* column) {
        return Value(
            QStringLiteral("SELECT %1 FROM TBALARM WHERE KEYRECORD=%2;").arg(QLatin1String(column)).arg(key));
    }
    double NoteColumn(qint32 key, const char* column) {
        return Value(
            QStringLiteral("SELECT %1 FROM TBNOTE WHERE KEY=%2;").arg(QLatin1String(column)).arg(key));
    }
    void Exec(const QString& sql) { db.Execute(sql); }

    // The statements logged since the last call (transaction statements included).
    QStringList TakeLog() {
        QStringList taken = log;
        log.clear();
        return taken;
    }

    const RAlarm& InEngine(qint32 key) {
        const int i = engine->FindAlarm(key, kRecordTypeNote);
        EXPECT_GE(i, 0);
        return engine->At(i < 0 ? 0 : i);
    }

    QTemporaryDir dir;
    QString path;
    TDbConnection db;
    std::unique_ptr<TQuery> query;
    ReminderTest::TFakeClock clock;
    ReminderTest::TRecordingRunner runner;
    std::unique_ptr<TMainAlarm> engine;
    QStringList log;
};
