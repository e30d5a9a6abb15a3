#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "Drill.h"
#include "SqlLiterals.h"
#include "TDbConnection.h"
#include "TNoteBookSchema.h"
#include "TQuery.h"
#include "TestSupport.h"
#include "WorkWithDefaultBase.h"

namespace {

void AddNotes(const QString& book, const QString& title, int count) {
    TDbConnection db;
    db.Open(book);
    db.Execute(QStringLiteral("BEGIN;"));
    for (int i = 0; i < count; ++i) {
        db.Execute(
            QStringLiteral("INSERT INTO TBNOTE (TITLE,CATEGORY,DELETERECORD,GUID_ID) VALUES (%1,1,FALSE,%2);")
                .arg(SqlLiterals::Text(title),
                     SqlLiterals::Text(QStringLiteral("{%1-%2}").arg(title).arg(i))));
        db.WriteBlob(QStringLiteral("TBNOTE"), QStringLiteral("NOTE"), db.LastInsertKey(),
                     QByteArray(3000, char('a' + i % 26)));
    }
    db.Execute(QStringLiteral("COMMIT;"));
}

// The titles of the notes as the program sees them when it opens the note book.
QMap<QString, qint64> TitlesSeenOnOpen(const QString& book) {
    EXPECT_EQ(TNoteBookSchema::CheckFileHeader(book), QString());
    TDbConnection db;
    db.Open(book);
    TNoteBookSchema::Check(db);
    TQuery q(db);
    q.SetSQL(QStringLiteral("SELECT TITLE,COUNT(*) FROM TBNOTE GROUP BY TITLE;"));
    QMap<QString, qint64> titles;
    for (q.Open(); !q.Eof(); q.Next())
        titles.insert(q.AsString(0), q.AsInteger(1));
    q.Close();
    q.SetSQL(QStringLiteral("PRAGMA integrity_check;"));
    q.Open();
    EXPECT_EQ(q.AsString(0).toStdString(), "ok");
    return titles;
}

// A note book that a crash left with a journal is replaced by another one (save as over it, a new
// note book from the template, a restored copy). The old journal must not be played back into
// the new file: that gave back the old notes in place of the saved ones, or a damaged book.
TEST(ReplacedNoteBook, AJournalLeftByACrashIsNotPlayedIntoTheNewFile) {
    struct Case {
        const char* what;
        std::function<bool(const QString& replacement, const QString& target)> replace;
        QMap<QString, qint64> expected;
    };
    const Case cases[] = {
        {"save as",
         [](const QString& r, const QString& t) { return WorkWithDefaultBase::CopyBaseTo(r, t); },
         {{QStringLiteral("saved"), 7}}},
        {"new from the template",
         [](const QString&, const QString& t) {
             return WorkWithDefaultBase::CreateBaseFromTemplate(t, TestSupport::TemplatePath());
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir work;
        const QString target = TestSupport::MakeNoteBook(work.path(), QStringLiteral("target.nnm"));
        AddNotes(target, QStringLiteral("old"), 60);
        const QString replacement = TestSupport::MakeNoteBook(work.path(), QStringLiteral("saved.nnm"));
        AddNotes(replacement, QStringLiteral("saved"), 7);
        ASSERT_TRUE(Drill::LeaveHotJournal(target));

        ASSERT_TRUE(c.replace(replacement, target));
        EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("-journal")));
        EXPECT_EQ(TitlesSeenOnOpen(target), c.expected);
        EXPECT_EQ(Drill::CheckBook(target).toStdString(), "");
    }
}

}  // namespace
