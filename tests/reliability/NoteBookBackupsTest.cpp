/*
 * Tests the copies norvo-cli keeps of a note book before its bulk operations (CSV import, note
 * book import, synchronisation, compaction) and its restore command. Each test runs the built CLI
 * as a child process on fresh copies of small fixture books. The fixtures are built once for the
 * suite, and each test copies them into its own temporary work folder. Results are read back
 * through TNoteBookBackups::List, Drill::CheckBook and Drill::ReadBook, and raw bytes are compared
 * to show that a refused or failed run left the book as it was.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "Drill.h"
#include "TNoteBookBackups.h"

namespace {

using Drill::RunCli;

class NoteBookBackups : public ::testing::Test {
  protected:
    // The fixtures are built once for all tests, with small sizes so that every CLI run stays
    // short; the tests only ever write to the per-test copies made in SetUp.
    static void SetUpTestSuite() {
        fixtures_ = new QTemporaryDir;
        Drill::RFixtureSizes s;
        s.notes = 12;
        s.deleted = 2;
        s.otherNotes = 10;
        s.shared = 2;
        s.csvLines = 5;
        s.reminders = 4;
        Drill::MakeFixtures(fixtures_->path(), s);
    }
    static void TearDownTestSuite() {
        delete fixtures_;
        fixtures_ = nullptr;
    }
    void SetUp() override {
        // Copies are switched on before and after every test, so that a test switching them off
        // does not carry that setting into the next one.
        TNoteBookBackups::SetEnabled(true);
        Drill::PrepareWork(fixtures_->path(), work.path());
        book = In("book.nnm");
        other = In("other.nnm");
    }
    void TearDown() override { TNoteBookBackups::SetEnabled(true); }

    QString In(const char* name) const { return QDir(work.path()).filePath(QLatin1String(name)); }
    // ReadBook throws std::runtime_error when the file does not open as a note book, so calling
    // this on a damaged book fails the test.
    static qsizetype Notes(const QString& path) { return Drill::ReadBook(path).notes.size(); }
    static QByteArray Bytes(const QString& path) {
        QFile f(path);
        // An empty array when the file does not open, so a book that vanished compares unequal to
        // the bytes read before the run.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Records a failure when the child was killed or ended by a signal, but still returns the run
    // so the caller can check its exit code and output.
    Drill::RRun Cli(const QStringList& args) const {
        const Drill::RRun r = RunCli(args);
        EXPECT_TRUE(r.Exited()) << args.join(u' ').toStdString();
        return r;
    }

    static QTemporaryDir* fixtures_;
    QTemporaryDir work;
    QString book, other;
};

QTemporaryDir* NoteBookBackups::fixtures_ = nullptr;

TEST_F(NoteBookBackups, EachBulkOperationKeepsACopyTheLastThreeStayAndAnyCanBeRestored) {
    const QString folder = QString::number(Drill::kFolderB);
    // counts[k] is the note count after step k, and counts[0] is the count before any step.
    QList<qsizetype> counts{Notes(book)};
    const QList<QStringList> steps = {
        {QStringLiteral("import-csv"), book, In("lines.csv"), QStringLiteral("--folder"), folder},
        {QStringLiteral("import-notebook"), book, other, QStringLiteral("--folder"), folder},
        {QStringLiteral("sync"), book, other},
        {QStringLiteral("compact"), book},
    };
    for (const QStringList& args : steps) {
        const Drill::RRun r = Cli(args);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        counts << Notes(book);
    }
    // Copies before each step; the first one is gone. Newest first, each a whole note book.
    const QList<TNoteBookBackups::RBackup> copies = TNoteBookBackups::List(book);
    // Each of the four steps makes a copy before it writes, and only three are kept. Copy i (0 is
    // the newest) was taken before step 4-i, so it holds counts[3-i]. For example, copy 0 was
    // taken before compaction and holds counts[3], the count after sync.
    ASSERT_EQ(copies.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Drill::CheckBook(copies.at(i).Path).toStdString(), "");
        EXPECT_EQ(Notes(copies.at(i).Path), counts.at(3 - i)) << "copy " << i + 1;
        if (i > 0) {
            EXPECT_LT(copies.at(i).Made, copies.at(i - 1).Made);
        }
        // Each copy may be read and written by its owner only.
        EXPECT_FALSE(QFileInfo(copies.at(i).Path).permissions() &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther));
    }
    // The other book of the synchronisation has its own copy.
    ASSERT_EQ(TNoteBookBackups::List(other).size(), 1);
    // Sync also writes the other book, so it gets one copy, taken before sync. Import only reads
    // the other book, so that copy still has the pristine fixture's count.
    EXPECT_EQ(Notes(TNoteBookBackups::List(other).at(0).Path),
              Notes(QDir(fixtures_->path()).filePath(QStringLiteral("other.nnm"))));

    Drill::RRun r = Cli({QStringLiteral("restore"), book});
    ASSERT_EQ(r.code, 0);
    // Without a copy number, restore lists the copies one per line, numbered from 1 for the
    // newest, with a tab after the number; the last line ends with the oldest copy's path.
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("1\t"))) << r.out.toStdString();
    EXPECT_TRUE(lines.at(2).endsWith(copies.at(2).Path)) << r.out.toStdString();

    // Undo the note-book import: back to the notes after the CSV import.
    r = Cli({QStringLiteral("restore"), book, QStringLiteral("3")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("restored: "))) << r.out.toStdString();
    EXPECT_EQ(Notes(book), counts.at(1));
    EXPECT_EQ(Drill::CheckBook(book).toStdString(), "");

    // The note book as it was became the newest copy, so the restore itself can be undone.
    const QList<TNoteBookBackups::RBackup> after = TNoteBookBackups::List(book);
    // The list still holds three: the book as it stood before the restore (counts[4]) is now copy
    // 1, and the oldest copy was dropped.
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(Notes(after.at(0).Path), counts.at(4));
    EXPECT_TRUE(r.out.contains(after.at(0).Path)) << r.out.toStdString();
    r = Cli({QStringLiteral("restore"), book, QStringLiteral("1")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(Notes(book), counts.at(4));
}

// A note book that no longer opens is what a restore is for: it is replaced without being kept.
TEST_F(NoteBookBackups, ADamagedNoteBookIsRestoredWithoutBeingKept) {
    // Compaction leaves exactly one copy; the book is then overwritten with 4096 bytes of filler
    // so that it no longer opens.
    ASSERT_EQ(Cli({QStringLiteral("compact"), book}).code, 0);
    const qsizetype notes = Notes(TNoteBookBackups::List(book).at(0).Path);
    {
        QFile f(book);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, 'x'));
    }
    const Drill::RRun r = Cli({QStringLiteral("restore"), book, QStringLiteral("1")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // A damaged book is not kept as a copy, so there is still one copy and no leftover .tmp file
    // in the folder of the copies.
    EXPECT_FALSE(r.out.contains(QLatin1String("now copy 1"))) << r.out.toStdString();
    EXPECT_EQ(Notes(book), notes);
    EXPECT_EQ(TNoteBookBackups::List(book).size(), 1);
    EXPECT_TRUE(
        QDir(TNoteBookBackups::FolderFor(book)).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty());
}

TEST_F(NoteBookBackups, WrongCopyNumbersAreRefusedAndTheBookStays) {
    ASSERT_EQ(Cli({QStringLiteral("compact"), book}).code, 0);
    const QByteArray before = Bytes(book);
    struct Row {
        QString n;
        int code;
        const char* says;
    };
    // With one copy the valid range is 1 to 1. Numbers outside it exit with code 1, and a word
    // instead of a number exits with code 2.
    const QList<Row> rows = {{QStringLiteral("0"), 1, "no copy number 0"},
                             {QStringLiteral("2"), 1, "no copy number 2 (1 to 1)"},
                             {QStringLiteral("last"), 2, "must be a number"}};
    for (const Row& row : rows) {
        const Drill::RRun r = Cli({QStringLiteral("restore"), book, row.n});
        EXPECT_EQ(r.code, row.code) << row.n.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(row.says))) << r.err.toStdString();
    }
    EXPECT_EQ(Bytes(book), before);
    // A book never copied: nothing listed, nothing to restore.
    const Drill::RRun r = Cli({QStringLiteral("restore"), other, QStringLiteral("1")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("there are no copies"))) << r.err.toStdString();
    EXPECT_TRUE(Cli({QStringLiteral("restore"), other}).out.startsWith(QStringLiteral("no copies of ")));
}

TEST_F(NoteBookBackups, SwitchedOffNoCopyIsMade) {
    TNoteBookBackups::SetEnabled(false);
    ASSERT_EQ(Cli({QStringLiteral("sync"), book, other}).code, 0);
    ASSERT_EQ(Cli({QStringLiteral("compact"), book}).code, 0);
    EXPECT_TRUE(TNoteBookBackups::List(book).isEmpty());
    EXPECT_TRUE(TNoteBookBackups::List(other).isEmpty());
}

// Without its copy an operation does not start: a clear error, the book as it was.
TEST_F(NoteBookBackups, AFailedCopyStopsTheOperationBeforeItWrites) {
    // A file where the folder of the copies belongs.
    const QString folder = TNoteBookBackups::FolderFor(book);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).absolutePath()));
    // An empty file at the path of the copies folder means the folder cannot be created there, so
    // making the copy fails.
    ASSERT_TRUE(QFile(folder).open(QIODevice::WriteOnly));
    const QByteArray before = Bytes(book);
    const QList<QStringList> runs = {
        {QStringLiteral("compact"), book},
        {QStringLiteral("import-csv"), book, In("lines.csv"), QStringLiteral("--folder"),
         QStringLiteral("3")},
        {QStringLiteral("import-notebook"), book, other, QStringLiteral("--folder"), QStringLiteral("3")},
        {QStringLiteral("sync"), book, other},
    };
    for (const QStringList& args : runs) {
        const Drill::RRun r = Cli(args);
        // Each operation has to fail with exit code 1 and a message starting with the program
        // name, before writing any byte of the book.
        EXPECT_EQ(r.code, 1) << args.first().toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("norvo-cli: "))) << r.err.toStdString();
        EXPECT_EQ(Bytes(book), before) << args.first().toStdString();
    }
    QFile::remove(folder);
}

// A copy cut short by a crash is never listed as a copy, and the next copy clears it away.
TEST_F(NoteBookBackups, ACopyCutShortIsNeverListed) {
    for (int n = 1; n <= 8; ++n) {
        Drill::RRunOptions how;
        // The fault plan kills the child at its n-th statement. Trying every point from 1 to 8
        // cuts compaction, and so the copy it makes first, at different places. Every copy listed
        // after such a kill must still pass CheckBook.
        how.faultPlan = QStringLiteral("kill:%1").arg(n);
        RunCli({QStringLiteral("compact"), book}, how);
        for (const TNoteBookBackups::RBackup& c : TNoteBookBackups::List(book))
            EXPECT_EQ(Drill::CheckBook(c.Path).toStdString(), "") << "kill:" << n;
    }
    const QString part = QDir(TNoteBookBackups::FolderFor(book))
                             .filePath(QStringLiteral("book 2024-01-01 00-00-00-000.nnm.part"));
    // A leftover .part file is planted by hand in the copies folder. The next compaction makes a
    // copy and must remove it.
    QFile(part).open(QIODevice::WriteOnly);
    ASSERT_EQ(Cli({QStringLiteral("compact"), book}).code, 0);
    EXPECT_FALSE(QFileInfo::exists(part));
}

}  // namespace
