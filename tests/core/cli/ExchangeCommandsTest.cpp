/*
 * Drives the command-line program through TestSupport::RunCli for the note exchange commands:
 * export-csv, import-csv, import-notebook and sync. Each test builds two fresh note books in a
 * temporary directory, runs commands as a user would, and checks the exit code, the printed text
 * and the notes left in the books. One test makes a full round trip from a CSV export through two
 * imports and a two-way sync. The other runs a table of wrong uses and refusals and checks that
 * none of them touches book b or writes an output file.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "../exchange/ExchangeTestSupport.h"
#include "TDataSource_Tree.h"
#include "TestSupport.h"

namespace {

using ExchangeTest::AddNote;
using ExchangeTest::Note;
using ExchangeTest::ReadNotes;
using ExchangeTest::Titles;

using RRun = TestSupport::CliResult;

RRun Cli(const QStringList& args) { return TestSupport::RunCli(args); }

// Gives each test two note books, a and b; b gets one folder whose key, folderB, is the
// destination of every import.
class ExchangeCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        a = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("a.nnm"));
        b = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("b.nnm"));
        TDbConnection db;
        db.Open(b);
        TQuery q(db);
        folderB = TDataSource_Tree::AddFolderRow(q, -1, false, false, true, QStringLiteral("in"));
    }
    // Opens a fresh connection on each call, so every read sees the file as the last command left
    // it.
    QVector<ExchangeTest::RNote> Notes(const QString& path) {
        TDbConnection db;
        db.Open(path);
        return ReadNotes(db);
    }
    QTemporaryDir dir;
    QString a;
    QString b;
    qint64 folderB = -1;
};

TEST_F(ExchangeCommandsTest, ExportImportAndSyncFromTheCommandLine) {
    {
        TDbConnection db;
        db.Open(a);
        AddNote(db, Note(QStringLiteral("semi; colon")));
        AddNote(db, Note(QStringLiteral("second")));
    }
    // Given without an extension; the test expects the command to write the file with .csv added
    // to this name.
    const QString csv = dir.filePath(QStringLiteral("notes"));
    RRun r = Cli({QStringLiteral("export-csv"), a, csv});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QLatin1String("exported: 2 notes to "))) << r.out.toStdString();
    EXPECT_TRUE(QFile::exists(csv + QStringLiteral(".csv")));

    const QString folder = QString::number(folderB);
    r = Cli(
        {QStringLiteral("import-csv"), b, csv + QStringLiteral(".csv"), QStringLiteral("--folder"), folder});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("imported: 2 notes\n"));
    // The same file imported again with the Title field taken from the Date column, so these two
    // notes get the empty titles the check below expects.
    r = Cli({QStringLiteral("import-csv"), b, csv + QStringLiteral(".csv"), QStringLiteral("--folder"),
             folder, QStringLiteral("--map"), QStringLiteral("Title=Date")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(Titles(Notes(b)), QStringList({"semi; colon", "second", "", ""}));

    r = Cli({QStringLiteral("import-notebook"), b, a, QStringLiteral("--folder"), folder});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("imported: 2 notes\n"));

    // Book b holds six notes by now; after this sync a holds eight, and the sync in the other
    // direction finds nothing more to copy.
    r = Cli({QStringLiteral("sync"), a, b});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("copied: 8 notes\n"));
    r = Cli({QStringLiteral("sync"), b, a});
    EXPECT_EQ(r.out, QStringLiteral("copied: 0 notes\n"));
    EXPECT_EQ(Notes(a).size(), 8);
}

TEST_F(ExchangeCommandsTest, WrongUseAndRefusalsExitWithAReason) {
    const QString text = TestSupport::WriteFile(dir.path(), QStringLiteral("x.csv"), "Title\r\nx\r\n");
    const QByteArray bBefore = TestSupport::ReadAll(b);
    struct Case {
        QStringList args;
        int code;
        const char* says;
    };
    // Exit code 2 marks wrong use of the arguments and 1 a refusal; says is a substring the error
    // text must contain.
    const Case cases[] = {
        {{"import-csv", b, text}, 2, "wrong number of arguments"},
        {{"import-csv", b, text, "--folder", "x"}, 2, "must be a number"},
        {{"import-csv", b, text, "--folder", "999"}, 1, "no folder with key 999"},
        {{"import-csv", b, text, "--folder", QString::number(folderB), "--map", "Title=Nope"},
         1,
         "no column"},
        {{"import-csv", b, text, "--folder", QString::number(folderB), "--map", "Body=Title"},
         2,
         "no note field"},
        {{"import-notebook", b, text, "--folder", QString::number(folderB)}, 1, "is not a note book"},
        {{"sync", b, b}, 1, "can not synchronized with itself"},
        {{"sync", b, text}, 1, "is not a note book"},
        {{"export-csv", text, dir.filePath(QStringLiteral("y.csv"))}, 1, "note book"},
    };
    for (const Case& c : cases) {
        const RRun r = Cli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
    }
    // No case may change b by a single byte, and the refused export must not leave y.csv behind.
    EXPECT_EQ(TestSupport::ReadAll(b), bBefore);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("y.csv"))));
}

}  // namespace
