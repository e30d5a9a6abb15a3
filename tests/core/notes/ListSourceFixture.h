/*
 * Shared scaffolding for the note-list tests: a recorder that stands in for the list's host
 * window, and a fixture that builds a fresh note book in a temporary directory. SetUp creates and
 * opens the book and inserts the two fixed folders and the nested user folders A and B. Only then
 * does it hook the statement log, so the log holds just what a test causes. Helpers insert folders
 * and notes as literal SQL, read single values back, and filter the captured log by prefix.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <tuple>
#include <vector>

#include "INoteListHost.h"
#include "TDbConnection.h"
#include "TQuery.h"
#include "TestSupport.h"

// What a list source told its window.
struct ListSourceHostRecorder : INoteListHost {
    void ShowLoadProgress(int current, int total, bool finished) override {
        progress.emplace_back(current, total, finished);
    }
    // Records every key asked about, and reports an editor as open only when the test has put that
    // key in openEditors.
    bool FindNoteEditor(qint64 key) override {
        asked.append(key);
        return openEditors.contains(key);
    }
    void RefreshSchedule() override { ++scheduleRefreshes; }
    void ShowError(const QString& message) override { errors.append(message); }

    // One (current, total, finished) entry per ShowLoadProgress call, kept in call order so tests
    // can compare the whole sequence.
    std::vector<std::tuple<int, int, bool>> progress;
    QSet<qint64> openEditors;
    QList<qint64> asked;
    int scheduleRefreshes = 0;
    QStringList errors;
};

// A note book from the template with two fixed folders and two user folders (B inside A); notes
// are added with plain INSERT statements.
class ListSourceFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = TestSupport::MakeNoteBook(dir.path());
        db.Open(path);
        allKey = AddFolder(-1, QStringLiteral("All contact"), false, true, false);
        binKey = AddFolder(-1, QStringLiteral("Bin"), true, false, false);
        folderA = AddFolder(allKey, QStringLiteral("A"), false, false, true);
        folderB = AddFolder(folderA, QStringLiteral("B"), false, false, true);
        // Installed after the four folder inserts, so those setup statements never appear in log.
        db.SetStatementLog([this](const QString& s) { log << s; });
    }

    // The name goes into the SQL text as given, unlike AddNote's title, so it must hold no
    // apostrophe; the result is the key the database assigned.
    qint64 AddFolder(qint64 parent, const QString& name, bool bin, bool folders, bool other) {
        db.Execute(
            QStringLiteral(
                "INSERT INTO TBTREE (PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER) VALUES (%1,'%2',%3,%4,%5);")
                .arg(parent)
                .arg(name)
                .arg(int(bin))
                .arg(int(folders))
                .arg(int(other)));
        return db.LastInsertKey();
    }

    // columns and values as SQL text, e.g. ("TITLE,CATEGORY", "'Report',3").
    qint64 Insert(const QString& columns, const QString& values) {
        db.Execute(QStringLiteral("INSERT INTO TBNOTE (") + columns + QStringLiteral(") VALUES (") + values +
                   QStringLiteral(");"));
        return db.LastInsertKey();
    }

    // An undated, untimed, open note in a folder (category given as SQL text: a key or NULL).
    qint64 AddNote(const QString& title, const QString& category) {
        // Each apostrophe in the title is doubled so the title stays one SQL string literal; the
        // fixed values give priority 3, colour 2 and DELETERECORD 0.
        return Insert(QStringLiteral("TITLE,CATEGORY,DATEEMPTY,TIMEEMPTY,PRIORITY,COLOR,DELETERECORD"),
                      QStringLiteral("'%1',%2,1,1,3,2,0")
                          .arg(QString(title).replace(QLatin1Char('\''), QStringLiteral("''")), category));
    }
    qint64 AddNote(const QString& title, qint64 category) {
        return AddNote(title, QString::number(category));
    }

    // A missing row and an SQL NULL both give an invalid QVariant, so tests can tell them apart
    // from an empty string.
    QVariant Value(const QString& sql) {
        TQuery q(db);
        q.SetSQL(sql);
        q.Open();
        if (q.Eof())
            return QVariant();
        if (q.IsNull(0))
            return QVariant();
        return QVariant(q.AsString(0));
    }

    QStringList StatementsStartingWith(const QString& prefix) const {
        QStringList out;
        for (const QString& s : log)
            if (s.startsWith(prefix))
                out << s;
        return out;
    }

    static QDateTime FixedNow() { return QDateTime(QDate(2026, 3, 14), QTime(10, 30)); }

    QTemporaryDir dir;
    QString path;
    TDbConnection db;
    QStringList log;
    // Keys of the setup folders; they stay -1 until SetUp assigns them.
    qint64 allKey = -1;
    qint64 binKey = -1;
    qint64 folderA = -1;
    qint64 folderB = -1;
};
