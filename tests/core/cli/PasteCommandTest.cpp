/*
 * Tests the paste command of norvo-cli, which copies the given note keys into the folder named by
 * --to or, with --cut, moves them. SetUp builds a note book with a root folder holding two
 * subfolders A and B, a root recycle-bin folder, and two notes in A, each with one reminder row.
 * The tests run paste as a separate process and read the results back through a separate
 * connection. Success prints one count line per outcome, and every wrong use must leave the file
 * byte for byte as it was.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "TDbConnection.h"
#include "TQuery.h"
#include "TestSupport.h"

namespace {

using PasteRun = TestSupport::CliResult;

PasteRun RunPaste(const QStringList& args) {
    // Prepends the command name, so callers pass only the book, the flags and the keys.
    return TestSupport::RunCli(QStringList{QStringLiteral("paste")} + args);
}

class PasteCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        book = TestSupport::MakeNoteBook(dir.path());
        TDbConnection db;
        db.Open(book);
        // Inserts a TBTREE row under the given parent (-1 for a root) with the given flags, and
        // returns its key, which the tests pass to --to as the folder number.
        const auto folder = [&db](qint64 parent, const char* name, int bin, int folders, int other) {
            db.Execute(QStringLiteral("INSERT INTO TBTREE (PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER) "
                                      "VALUES (%1,'%2',%3,%4,%5);")
                           .arg(parent)
                           .arg(QLatin1String(name))
                           .arg(bin)
                           .arg(folders)
                           .arg(other));
            return db.LastInsertKey();
        };
        all = folder(-1, "All contact", 0, 1, 0);
        bin = folder(-1, "Bin", 1, 0, 0);
        a = folder(all, "A", 0, 0, 1);
        b = folder(all, "B", 0, 0, 1);
        // Each note goes into folder A with the GUID "{title}", and its key is kept as text for
        // the command line.
        for (const char* title : {"one", "two"}) {
            db.Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE,CATEGORY,DELETERECORD,GUID_ID) "
                                      "VALUES ('%1',%2,0,'{%1}');")
                           .arg(QLatin1String(title))
                           .arg(a));
            notes << QString::number(db.LastInsertKey());
            // The argument is built before Execute runs, so LastInsertKey is still the note's key,
            // which links this reminder row to the note just inserted.
            db.Execute(
                QStringLiteral("INSERT INTO TBALARM (KEYRECORD,TYPERECORD,DELETERECORD) VALUES (%1,3,0);")
                    .arg(db.LastInsertKey()));
        }
    }

    // Opens its own connection so the count reflects what the CLI process wrote to the file; it
    // returns the first column of the first row, so it also serves single-value selects such as
    // CATEGORY.
    qint64 Count(const QString& sql) {
        TDbConnection db;
        db.Open(book, true);
        TQuery q(db);
        q.SetSQL(sql);
        q.Open();
        return q.AsInteger(0);
    }

    QTemporaryDir dir;
    QString book;
    qint64 all = -1, bin = -1, a = -1, b = -1;
    QStringList notes;
};

TEST_F(PasteCommandTest, CopiesAsOftenAsAskedAndMovesWithCut) {
    // Two pastes of both notes put 4 copies in B. Each copy gets a new GUID, so there are 2
    // original GUIDs plus 4 new ones, 6 in all, while the reminder rows stay at 2.
    for (int i = 0; i < 2; ++i) {
        const PasteRun r = RunPaste(QStringList{book, QStringLiteral("--to"), QString::number(b)} + notes);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, QStringLiteral("copied: 2\n"));
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TBNOTE WHERE CATEGORY=%1;").arg(b)), 4);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(DISTINCT GUID_ID) FROM TBNOTE;")), 6);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TBALARM;")), 2);  // reminders are not copied

    // Cut into the recycle bin switches the reminders off; cut back out switches them on again.
    PasteRun r = RunPaste({book, QStringLiteral("--cut"), notes[0], QStringLiteral("--to"),
                           QString::number(bin), QStringLiteral("999")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Key 999 does not exist; it is counted as skipped rather than failing the run, so the exit
    // code is still 0.
    EXPECT_EQ(r.out, QStringLiteral("moved: 1\nskipped (no such note): 1\n"));
    EXPECT_EQ(Count(QStringLiteral("SELECT CATEGORY FROM TBNOTE WHERE KEY=%1;").arg(notes[0])), bin);
    // Only the moved note's reminder is switched off (DELETERECORD 1); the reminder of the note
    // left in A stays at 0.
    EXPECT_EQ(Count(QStringLiteral("SELECT DELETERECORD FROM TBALARM WHERE KEYRECORD=%1;").arg(notes[0])), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT DELETERECORD FROM TBALARM WHERE KEYRECORD=%1;").arg(notes[1])), 0);
    // Flags may come in any order: here --to comes before --cut.
    r = RunPaste({book, QStringLiteral("--to"), QString::number(a), QStringLiteral("--cut"), notes[0]});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(Count(QStringLiteral("SELECT DELETERECORD FROM TBALARM WHERE KEYRECORD=%1;").arg(notes[0])), 0);
}

TEST_F(PasteCommandTest, WrongUseChangesNothing) {
    const QByteArray before = TestSupport::ReadAll(book);
    const QString to = QString::number(b);
    // Each case pairs a command line with its expected exit code: 2 for a wrong command line
    // (including the unknown --move flag) and 1 for a missing folder or a missing book.
    struct Case {
        QStringList args;
        int code;
    } cases[] = {
        {{book, notes[0]}, 2},                                          // no target
        {{book, QStringLiteral("--to"), to}, 2},                        // no keys
        {{book, QStringLiteral("--to"), to, QStringLiteral("x7")}, 2},  // a key that is no number
        {{book, QStringLiteral("--to"), to, QStringLiteral("--move"), notes[0]}, 2},
        {{book, QStringLiteral("--to"), QStringLiteral("4711"), notes[0]}, 1},  // no such folder
        {{dir.filePath(QStringLiteral("missing.nnm")), QStringLiteral("--to"), to, notes[0]}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const PasteRun r = RunPaste(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.err.startsWith(QLatin1String("norvo-cli: "))) << r.err.toStdString();
        // A failing paste prints nothing on stdout, not even a partial count.
        EXPECT_TRUE(r.out.isEmpty());
    }
    // The book's bytes are unchanged after all six failed runs.
    EXPECT_EQ(TestSupport::ReadAll(book), before);
}

}  // namespace
