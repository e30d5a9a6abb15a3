#pragma once

// Small fixtures for the exchange tests: note books with a few notes, and their notes read back.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <algorithm>

#include "ITextSource.h"
#include "SqlLiterals.h"
#include "TDbConnection.h"
#include "TNoteTransfer.h"
#include "TQuery.h"

namespace ExchangeTest {

// One TBNOTE row as the exchange cares about it.
struct RNote {
    qint64 key = -1;
    QString title;
    int priority = 3;
    int color = 2;
    bool dateEmpty = true;
    double date = 0;
    bool timeEmpty = true;
    double time = 0;
    bool complete = false;
    bool remind = false;
    bool repetition = false;
    bool action = false;
    bool expirationUse = false;
    qint64 category = 0;
    bool deleted = false;
    QString guid;
    QByteArray body;
};

// Inserts the note through the note record transfer; a given guid or deleted flag is written
// afterwards. Returns the new key.
inline qint64 AddNote(TDbConnection& db, const RNote& n) {
    TQuery q(db);
    TNoteTransfer t;
    t.SetTitle(n.title);
    t.SetPriority(n.priority);
    t.SetColor(n.color);
    t.SetDate(n.date, n.dateEmpty);
    t.SetTime(n.time, n.timeEmpty);
    t.SetComplete(n.complete);
    t.SetRemind(n.remind);
    t.SetRepetition(n.repetition);
    t.SetAction(n.action);
    t.SetExpirationUse(n.expirationUse);
    t.SetCategory(n.category);
    t.SetBody(n.body);
    t.Save(true, q);
    if (!n.guid.isEmpty())
        db.Execute(QStringLiteral("UPDATE TBNOTE SET GUID_ID=%1 WHERE KEY=%2;")
                       .arg(SqlLiterals::Text(n.guid), SqlLiterals::Integer(t.Key())));
    if (n.deleted)
        TNoteTransfer::MarkDeleted(t.Key(), q);
    return t.Key();
}

inline RNote Note(const QString& title, const QString& guid = QString()) {
    RNote n;
    n.title = title;
    n.guid = guid;
    return n;
}

// Every row of TBNOTE in key order.
inline QVector<RNote> ReadNotes(TDbConnection& db, const QString& where = QString()) {
    TQuery q(db);
    q.SetSQL(
        QStringLiteral("SELECT KEY,TITLE,PRIORITY,COLOR,DATEEMPTY,DATE_,TIMEEMPTY,TIME_,ALLCOMPLETE,REMIND,"
                       "REPETITION,ACTION_,EXPIRATIONUSE,CATEGORY,DELETERECORD,GUID_ID,NOTE FROM TBNOTE ") +
        where + QStringLiteral(" ORDER BY KEY;"));
    QVector<RNote> notes;
    for (q.Open(); !q.Eof(); q.Next()) {
        RNote n;
        n.key = q.AsInteger(0);
        n.title = q.AsString(1);
        n.priority = int(q.AsInteger(2));
        n.color = int(q.AsInteger(3));
        n.dateEmpty = q.AsBoolean(4);
        n.date = q.AsFloat(5);
        n.timeEmpty = q.AsBoolean(6);
        n.time = q.AsFloat(7);
        n.complete = q.AsBoolean(8);
        n.remind = q.AsBoolean(9);
        n.repetition = q.AsBoolean(10);
        n.action = q.AsBoolean(11);
        n.expirationUse = q.AsBoolean(12);
        n.category = q.AsInteger(13);
        n.deleted = q.AsBoolean(14);
        n.guid = q.AsString(15);
        n.body = q.AsBytes(16);
        notes.append(n);
    }
    return notes;
}

inline QStringList Titles(const QVector<RNote>& notes) {
    QStringList t;
    for (const RNote& n : notes)
        t << n.title;
    return t;
}

// The GUIDs of a note book, upper case and sorted.
inline QStringList Guids(TDbConnection& db) {
    QStringList g;
    for (const RNote& n : ReadNotes(db))
        g << n.guid.toUpper();
    std::sort(g.begin(), g.end());
    return g;
}

inline qint64 Count(TDbConnection& db, const QString& sql) {
    TQuery q(db);
    q.SetSQL(sql);
    q.Open();
    return q.AsInteger(0);
}

// A language file stand-in: given entries override the built-in texts.
class TMapTextSource : public ITextSource {
  public:
    void Set(const QString& section, const QString& value) { values_.insert(section, value); }
    QString Text(const QString& section, const QString&, const QString& builtin) const override {
        return values_.value(section, builtin);
    }

  private:
    QHash<QString, QString> values_;
};

}  // namespace ExchangeTest
