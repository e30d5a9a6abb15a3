/*
 * Runs the norvo-cli program as a separate process through TestSupport::RunCli and checks its exit
 * codes, its output and what it leaves on disk. Help exits 0, usage errors exit 2 with the usage
 * text, and failures at run time exit 1 with a single prefixed line on stderr. Each test works in
 * its own temporary folder. A Snapshot of a file taken before and after a failing command shows
 * the note book was not changed, and Entries lists the folder to show no stray file was left
 * beside it. The fault test passes RunCli a second argument of the form "fail:N".
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "../base/NoteBookFiles.h"
#include "TestSupport.h"
#include "WorkWithDefaultBase.h"

using NoteBookFiles::Entries;
using NoteBookFiles::Snapshot;
using NoteBookFiles::Take;

namespace {

using TestSupport::CliResult;
using TestSupport::RunCli;

// Failures are told in exactly one line on stderr.
void ExpectOneErrorLine(const CliResult& r) {
    // Exit code 1 marks a failure at run time, unlike the code 2 that HelpAndUsageErrors expects
    // for a wrong command line.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith(QLatin1String("norvo-cli: "))) << r.err.toStdString();
    // Exactly one newline in the whole of stderr, so a message that adds a second line of detail
    // fails this check.
    EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
}

class NorvoCliTest : public ::testing::Test {
  protected:
    // Every test builds its paths inside this folder, so a folder that could not be made must stop
    // the test before any command runs.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(NorvoCliTest, HelpAndUsageErrors) {
    // All three ways of asking for help must succeed, print to stdout only, and mention the
    // compact command.
    for (const QStringList& args :
         {QStringList{QStringLiteral("--help")}, QStringList{QStringLiteral("help")},
          QStringList{QStringLiteral("compact"), QStringLiteral("--help")}}) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(r.out.contains(QLatin1String("compact"))) << r.out.toStdString();
        EXPECT_TRUE(r.err.isEmpty());
    }
    // No arguments, an unknown command, info without a file, and create with two files are all
    // usage errors with exit code 2.
    for (const QStringList& args :
         {QStringList{}, QStringList{QStringLiteral("frobnicate")}, QStringList{QStringLiteral("info")},
          QStringList{QStringLiteral("create"), QStringLiteral("a.nnm"), QStringLiteral("b.nnm")}}) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.startsWith(QLatin1String("norvo-cli: "))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("Usage: norvo-cli"))) << r.err.toStdString();
    }
    // None of the help or usage runs may leave a file behind in the test folder.
    EXPECT_TRUE(Entries(dir.path()).isEmpty());
}

TEST_F(NorvoCliTest, CreateInfoAndCompactANoteBook) {
    const QString book = Path(QStringLiteral("notes.nnm"));
    CliResult r = RunCli({QStringLiteral("create"), book});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // A freshly created note book is byte for byte the same as the template file.
    EXPECT_EQ(TestSupport::ReadAll(book), TestSupport::ReadAll(TestSupport::TemplatePath()));

    // The info output below shows the result of these arguments: 20 live notes, 20 deleted ones
    // and 40 reminders.
    NoteBookFiles::AddNotes(book, 40, 3000, 2);
    const Snapshot filled = Take(book);
    // Running create on a file that already exists fails with one line and must not overwrite the
    // filled book.
    ExpectOneErrorLine(RunCli({QStringLiteral("create"), book}));
    EXPECT_TRUE(Take(book) == filled);

    r = RunCli({QStringLiteral("info"), book});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("\nschema: ok\n")));
    EXPECT_TRUE(r.out.contains(QLatin1String("\nnotes: 20\ndeleted notes: 20\nfolders: 0\nreminders: 40\n")))
        << r.out.toStdString();
    // info only reads, so the snapshot is unchanged.
    EXPECT_TRUE(Take(book) == filled);

    const qint64 oldSize = WorkWithDefaultBase::GetFileSize(book);
    r = RunCli({QStringLiteral("compact"), book});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const qint64 newSize = WorkWithDefaultBase::GetFileSize(book);
    // The compacted file must be smaller, and the percentage the command prints must match what
    // CompressionPercentOfSizes computes from the old and new sizes.
    EXPECT_LT(newSize, oldSize);
    EXPECT_TRUE(r.out.contains(QLatin1String("purged notes: 20\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("compressed: %1%\n")
                                   .arg(WorkWithDefaultBase::CompressionPercentOfSizes(oldSize, newSize))))
        << r.out.toStdString();

    r = RunCli({QStringLiteral("info"), book});
    // After the purge the 20 deleted notes are gone, and the reminder count drops from 40 to 20
    // with them.
    EXPECT_TRUE(r.out.contains(QLatin1String("\nnotes: 20\ndeleted notes: 0\nfolders: 0\nreminders: 20\n")))
        << r.out.toStdString();
    // The compaction leaves no temporary file beside the book.
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("notes.nnm")});
}

TEST_F(NorvoCliTest, WhatIsNotANoteBookFailsWithOneLineAndIsLeftAlone) {
    const QString text =
        TestSupport::WriteFile(dir.path(), QStringLiteral("text.nnm"), "a plain text file\n");
    const Snapshot before = Take(text);
    // Both commands are tried on a file that is not a note book and on a path that does not exist.
    for (const char* command : {"info", "compact"}) {
        SCOPED_TRACE(command);
        ExpectOneErrorLine(RunCli({QLatin1String(command), text}));
        ExpectOneErrorLine(RunCli({QLatin1String(command), Path(QStringLiteral("missing.nnm"))}));
    }
    // create does not make missing folders; it fails with one line instead.
    ExpectOneErrorLine(RunCli({QStringLiteral("create"), Path(QStringLiteral("no/such/folder/x.nnm"))}));
    EXPECT_TRUE(Take(text) == before);
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("text.nnm")});
}

// A disk error at any statement of the purge and compaction leaves the note book as it was, with
// no temporary file beside it; past the last statement the compaction succeeds.
TEST_F(NorvoCliTest, AFaultAtAnyStatementOfACompactionLeavesTheNoteBookUntouched) {
    const QString book = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("book.nnm"));
    NoteBookFiles::AddNotes(book, 10, 500, 0);
    const Snapshot before = Take(book);
    int failures = 0;
    bool succeeded = false;
    // Each pass makes the Nth statement fail. Every failing pass must leave the book identical and
    // alone in the folder. For example, if compaction ran 25 statements, passes 1 to 25 would fail
    // and pass 26 would succeed, giving 25 failures.
    for (int n = 1; n <= 60 && !succeeded; ++n) {
        SCOPED_TRACE(n);
        const CliResult r = RunCli({QStringLiteral("compact"), book}, QStringLiteral("fail:%1").arg(n));
        if (r.code == 0) {
            succeeded = true;
            break;
        }
        ++failures;
        ExpectOneErrorLine(r);
        EXPECT_TRUE(Take(book) == before);
        EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("book.nnm")});
    }
    EXPECT_TRUE(succeeded);
    EXPECT_GE(failures, 10);  // the checks, the purge, the copy and its verification all ran statements
    // The compaction that finally succeeds still holds all 10 notes.
    EXPECT_EQ(NoteBookFiles::Count(book, QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")), 10);
}

}  // namespace
