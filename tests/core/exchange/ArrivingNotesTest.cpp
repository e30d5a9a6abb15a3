/*
 * Checks that notes arriving from elsewhere, from another note book through TSynh or from a CSV
 * file through TGetFieldsAsImport, bring no reminder rows and no actions with them. In the first
 * test each book gets one note with its reminder and action flags set, plus a TBALARM row whose
 * ACTIONTEXT comes from TActionText::EncodeAction. After synchronising, each book holds both notes
 * but exactly the reminder rows it had before. The CSV test puts an encoded action into the title
 * and into columns named like reminder fields, and only the title may arrive.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "ExchangeTestSupport.h"
#include "TActionText.h"
#include "TDataSource_Tree.h"
#include "TDbConnection.h"
#include "TFillFields.h"
#include "TGetFieldsAsImport.h"
#include "TQuery.h"
#include "TSynh.h"
#include "TestSupport.h"

namespace {

using ExchangeTest::AddNote;
using ExchangeTest::Count;
using ExchangeTest::Note;
using ExchangeTest::ReadNotes;
using ExchangeTest::RNote;

// A reminder row with an action that would start a program when the task begins.
void AddReminderWithAction(TDbConnection& db, qint64 noteKey) {
    const QString action =
        TActionText::EncodeAction(QStringLiteral("run"), QStringLiteral("/bin/sh"), QStringLiteral("-c evil"),
                                  QStringLiteral("/"), QStringLiteral("0"));
    // SqlLiterals turns the key and the encoded text into SQL literals, so the action text can be
    // spliced into the statement whatever characters it holds.
    db.Execute(QStringLiteral("INSERT INTO TBALARM (KEYRECORD,TYPERECORD,REMIND,ACTION_,ACTIONTEXT) "
                              "VALUES (%1,3,TRUE,TRUE,%2);")
                   .arg(SqlLiterals::Integer(noteKey), SqlLiterals::Text(action)));
}

// What a note book's reminder rows are, whatever arrived since.
QString ReminderRows(TDbConnection& db) {
    TQuery q(db);
    // Ordering by KEY makes the joined string stable, so the before and after states can be
    // compared for equality.
    q.SetSQL(QStringLiteral("SELECT KEYRECORD,ACTIONTEXT FROM TBALARM ORDER BY KEY;"));
    QStringList rows;
    for (q.Open(); !q.Eof(); q.Next())
        rows << q.AsString(0) + QLatin1Char(':') + q.AsString(1);
    // Rows come out as "key:actiontext" joined by "|", so one extra row or a changed action text
    // changes the string.
    return rows.join(QLatin1Char('|'));
}

// Notes that arrive from another user's files (a synchronised note book, a CSV file) come as notes
// only: no reminder row and no action comes with them, so nothing they carry ever runs here.
TEST(ArrivingNotesTest, SynchronisationCopiesNoReminderRowsOrActions) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mine = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("mine.nnm"));
    const QString theirs = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("theirs.nnm"));
    QString mineBefore;
    QString theirsBefore;
    {
        TDbConnection a;
        a.Open(mine);
        RNote own = Note(QStringLiteral("my task"));
        own.remind = own.action = true;
        AddReminderWithAction(a, AddNote(a, own));
        mineBefore = ReminderRows(a);
        TDbConnection b;
        b.Open(theirs);
        RNote foreign = Note(QStringLiteral("their task"));
        foreign.remind = foreign.action = true;
        AddReminderWithAction(b, AddNote(b, foreign));
        theirsBefore = ReminderRows(b);
    }
    TBuiltinTextSource texts;
    TDbConnection c1;
    TDbConnection c2;
    TSynh synh(c1, c2, texts);
    synh.Synchronize(mine, theirs);
    // One note travels in each direction, so two notes are copied.
    ASSERT_EQ(synh.CopiedCount(), 2);

    for (const auto& [path, before] : {std::pair{mine, mineBefore}, std::pair{theirs, theirsBefore}}) {
        SCOPED_TRACE(path.toStdString());
        TDbConnection db;
        db.Open(path);
        EXPECT_EQ(ReadNotes(db).size(), 2);
        // Each book now holds the other's note but still only its own single reminder row.
        EXPECT_EQ(ReminderRows(db), before);
    }
}

TEST(ArrivingNotesTest, CsvImportSetsNoReminderOrActionWhateverTheColumnsSay) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TDbConnection db;
    db.Open(TestSupport::MakeNoteBook(dir.path()));
    TQuery q(db);
    const qint64 folder = TDataSource_Tree::AddFolderRow(q, -1, false, false, true, QStringLiteral("In"));
    const QString action = TActionText::EncodeAction(QStringLiteral("t"), QStringLiteral("/bin/sh"),
                                                     QString(), QString(), QStringLiteral("0"));
    // The header names REMIND, ACTION_ and ACTIONTEXT columns and the data line fills them with
    // TRUE and the encoded action; the title cell holds the action text inside quotes.
    const QString file = TestSupport::WriteFile(
        dir.path(), QStringLiteral("in.csv"),
        (QStringLiteral("Title;REMIND;ACTION_;ACTIONTEXT;Date;Time\r\n\"") + action +
         QStringLiteral("\";TRUE;TRUE;") + action + QStringLiteral(";1/2/2030;9:00 AM\r\n"))
            .toUtf8());
    TBuiltinTextSource texts;
    TFillFields fill(texts);
    fill.LoadFieldMap(file);
    TGetFieldsAsImport import(q, QLocale(QLocale::English, QLocale::UnitedStates));
    import.ImportFile(file, folder, fill.Rows());
    ASSERT_EQ(import.ImportedCount(), 1);

    const auto notes = ReadNotes(db);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].title, action);  // the text is kept as text
    // None of the reminder, repetition, action or expiration flags are set, even though the
    // columns say TRUE.
    EXPECT_FALSE(notes[0].remind || notes[0].repetition || notes[0].action || notes[0].expirationUse);
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM TBALARM;")), 0);
}

}  // namespace
