/*
 * Tests copying the notes of one note book file into a folder of another through TImportNorvo. The
 * fixture makes two fresh books, opens only the target and adds an Imported folder there. The
 * source is filled through a short-lived connection that is closed before the import runs. The
 * tests check which rows and fields come along, importing a book into itself, an empty source,
 * files that are not note books, and what stays in the target when the import is stopped by an
 * exception.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <stdexcept>

#include "DayNumbers.h"
#include "ExchangeTestSupport.h"
#include "IExchangeProgress.h"
#include "TDataSource_Tree.h"
#include "TDbConnection.h"
#include "TExchangeError.h"
#include "TImportNorvo.h"
#include "TQuery.h"
#include "TestSupport.h"

namespace {

using ExchangeTest::AddNote;
using ExchangeTest::Count;
using ExchangeTest::Note;
using ExchangeTest::ReadNotes;
using ExchangeTest::RNote;
using ExchangeTest::Titles;

class NoteBookImportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        targetPath = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("target.nnm"));
        sourcePath = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("source.nnm"));
        target.Open(targetPath);
        TQuery q(target);
        // Key of the folder that copied notes are filed under, whatever category they had in the
        // source.
        folder = TDataSource_Tree::AddFolderRow(q, -1, false, false, true, QStringLiteral("Imported"));
    }
    // Fills the source book, then closes it as the import finds it.
    void FillSource(const QVector<RNote>& notes) {
        TDbConnection db;
        db.Open(sourcePath);
        for (const RNote& n : notes)
            AddNote(db, n);
        // A source folder row, so the tests can show that TBTREE rows are not copied.
        db.Execute(QStringLiteral(
            "INSERT INTO TBTREE (PARENT_KEY,TEXT_NODE,OTHER) VALUES (-1,'source folder',TRUE);"));
    }
    // The fixture never opens source; ImportNoteBook is given the file path separately.
    TImportNorvo Importer(IImportProgress* progress = nullptr) {
        return TImportNorvo(target, source, progress);
    }

    QTemporaryDir dir;
    QString targetPath;
    QString sourcePath;
    TDbConnection target;
    TDbConnection source;
    qint64 folder = -1;
};

TEST_F(NoteBookImportTest, CopiesEveryNoteNotMarkedDeletedWithBodyFlagsNewKeyAndGuid) {
    RNote full = Note(QStringLiteral("full note"), QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000001}"));
    full.priority = 0;
    full.color = 5;
    full.dateEmpty = false;
    full.date = DayNumbers::FromDate(QDate(2024, 2, 29));
    full.timeEmpty = false;
    full.time = 0.75;
    full.complete = full.remind = full.action = true;
    full.repetition = full.expirationUse = true;
    full.category = 77;
    full.body = QByteArray("<html><body><b>bold</b> body</body></html>");
    // Filed under category 2 in the source, yet imported and refiled into folder; the note marked
    // deleted is the one left out.
    RNote binned = Note(QStringLiteral("in the source's recycle bin"));
    binned.category = 2;
    RNote gone = Note(QStringLiteral("marked deleted"));
    gone.deleted = true;
    FillSource({full, binned, gone});
    {
        TDbConnection db;
        db.Open(sourcePath);
        // A reminder row in the source (KEYRECORD 1, TYPERECORD 3), so the TBALARM count below can
        // show reminders stay behind.
        db.Execute(QStringLiteral("INSERT INTO TBALARM (KEYRECORD,TYPERECORD,REMIND) VALUES (1,3,TRUE);"));
    }
    // A note already in the target, so the copies get higher keys and land at notes[1] and
    // notes[2].
    AddNote(target, Note(QStringLiteral("already here")));
    const qint64 foldersBefore = Count(target, QStringLiteral("SELECT COUNT(*) FROM TBTREE;"));

    // Collects the titles passed to the progress callback, expected to be the copied notes in
    // source order.
    struct Recorder : IImportProgress {
        QStringList titles;
        void ShowImportProgress(const QString& title) override { titles << title; }
    } recorder;
    TImportNorvo import = Importer(&recorder);
    import.ImportNoteBook(sourcePath, folder);
    EXPECT_TRUE(import.Imported());
    EXPECT_EQ(import.ImportedCount(), 2);
    EXPECT_EQ(recorder.titles, QStringList({"full note", "in the source's recycle bin"}));

    const auto notes = ReadNotes(target);
    ASSERT_EQ(notes.size(), 3);
    const RNote& copy = notes[1];
    EXPECT_EQ(copy.title, full.title);
    EXPECT_EQ(copy.priority, 0);
    EXPECT_EQ(copy.color, 5);
    EXPECT_FALSE(copy.dateEmpty);
    EXPECT_EQ(copy.date, full.date);
    EXPECT_FALSE(copy.timeEmpty);
    EXPECT_EQ(copy.time, 0.75);
    EXPECT_TRUE(copy.complete && copy.remind && copy.action && copy.repetition && copy.expirationUse);
    EXPECT_EQ(copy.category, folder);
    EXPECT_FALSE(copy.deleted);
    EXPECT_EQ(copy.body, full.body);
    // The copy gets a fresh braced GUID of 38 characters rather than the source's, compared in
    // upper case.
    EXPECT_NE(copy.guid.toUpper(), full.guid);
    EXPECT_EQ(copy.guid.size(), 38);
    EXPECT_EQ(notes[2].title, binned.title);
    EXPECT_EQ(notes[2].category, folder);
    EXPECT_GT(notes[1].key, notes[0].key);
    // Neither folders nor reminders come along.
    EXPECT_EQ(Count(target, QStringLiteral("SELECT COUNT(*) FROM TBTREE;")), foldersBefore);
    EXPECT_EQ(Count(target, QStringLiteral("SELECT COUNT(*) FROM TBALARM;")), 0);
    EXPECT_EQ(Count(target, QStringLiteral("SELECT COUNT(*) FROM TBNOTE WHERE DATEDELETE IS NOT NULL;")), 0);
}

TEST_F(NoteBookImportTest, ImportingANoteBookIntoItselfCopiesEachNoteOnce) {
    AddNote(target, Note(QStringLiteral("a")));
    AddNote(target, Note(QStringLiteral("b")));
    // The source path is the open target's own file; the import copies only the two notes present
    // when it starts, not the copies it adds.
    TImportNorvo import = Importer();
    import.ImportNoteBook(targetPath, folder);
    EXPECT_EQ(import.ImportedCount(), 2);
    const auto notes = ReadNotes(target);
    EXPECT_EQ(Titles(notes), QStringList({"a", "b", "a", "b"}));
    // removeDuplicates returns how many it dropped, so 0 means the four GUIDs are distinct.
    EXPECT_EQ(ExchangeTest::Guids(target).removeDuplicates(), 0);
}

TEST_F(NoteBookImportTest, EmptySourceImportsNothing) {
    TImportNorvo import = Importer();
    import.ImportNoteBook(sourcePath, folder);
    // A source with no notes raises no error but reports nothing imported.
    EXPECT_FALSE(import.Imported());
    EXPECT_EQ(import.ImportedCount(), 0);
}

TEST_F(NoteBookImportTest, FilesThatAreNoNoteBookAreRefusedAndBothFilesStayUnchanged) {
    AddNote(target, Note(QStringLiteral("mine")));
    // The target is closed between cases so its file can be compared byte for byte, then reopened
    // for each import.
    target.Close();
    struct Case {
        const char* name;
        std::function<QString()> make;
    };
    const QString folderPath = dir.path();
    // Each case makes a file the import must refuse: absent, zero bytes, plain text, a SQLite
    // database without TBNOTE, a book missing the DATEDELETE column, and the first half of the
    // template book.
    const Case cases[] = {
        {"missing", [&] { return dir.filePath(QStringLiteral("missing.nnm")); }},
        {"empty",
         [&] { return TestSupport::WriteFile(folderPath, QStringLiteral("empty.nnm"), QByteArray()); }},
        {"text",
         [&] {
             return TestSupport::WriteFile(folderPath, QStringLiteral("text.nnm"), QByteArray(5000, 'x'));
         }},
        {"foreign SQLite",
         [&] {
             const QString p = TestSupport::MakeNoteBook(folderPath, QStringLiteral("foreign.nnm"));
             TDbConnection db;
             db.Open(p);
             db.Execute(QStringLiteral("DROP TABLE TBNOTE;"));
             db.Execute(QStringLiteral("CREATE TABLE OTHER (X);"));
             return p;
         }},
        {"missing column",
         [&] {
             const QString p = TestSupport::MakeNoteBook(folderPath, QStringLiteral("nocolumn.nnm"));
             TDbConnection db;
             db.Open(p);
             db.Execute(QStringLiteral("ALTER TABLE TBNOTE DROP COLUMN DATEDELETE;"));
             return p;
         }},
        {"truncated",
         [&] {
             const QByteArray whole = TestSupport::ReadAll(TestSupport::TemplatePath());
             return TestSupport::WriteFile(folderPath, QStringLiteral("cut.nnm"),
                                           whole.left(whole.size() / 2));
         }},
    };
    const QByteArray targetBefore = TestSupport::ReadAll(targetPath);
    for (const Case& c : cases) {
        const QString path = c.make();
        const QByteArray sourceBefore = TestSupport::ReadAll(path);
        target.Open(targetPath);
        TImportNorvo import = Importer();
        // Each case must throw TExchangeError naming the path; returning normally counts as a
        // failure.
        try {
            import.ImportNoteBook(path, folder);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const TExchangeError& e) {
            EXPECT_TRUE(e.Message().contains(path)) << c.name << ": " << e.what();
        }
        EXPECT_FALSE(import.Imported()) << c.name;
        target.Close();
        EXPECT_EQ(TestSupport::ReadAll(targetPath), targetBefore) << c.name;
        EXPECT_EQ(TestSupport::ReadAll(path), sourceBefore) << c.name;
    }
    // Opening a missing source must not create it.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.nnm"))));
}

TEST_F(NoteBookImportTest, AnErrorKeepsTheWholeNotesCopiedBeforeIt) {
    RNote withBody = Note(QStringLiteral("x"));
    withBody.body = QByteArray(100000, 'b');
    FillSource({withBody, Note(QStringLiteral("y"))});
    // The callback throws, standing in for a failure partway through the copy.
    struct Stop : IImportProgress {
        void ShowImportProgress(const QString&) override { throw std::runtime_error("stopped"); }
    } stop;
    TImportNorvo import = Importer(&stop);
    EXPECT_THROW(import.ImportNoteBook(sourcePath, folder), std::runtime_error);
    // No transaction is left open on the target after the throw.
    EXPECT_FALSE(target.InTransaction());
    const auto notes = ReadNotes(target);
    // ImportedCount matches the rows kept in the target; with this source both notes and the full
    // 100000-byte body are there.
    EXPECT_EQ(import.ImportedCount(), notes.size());
    EXPECT_EQ(Titles(notes), QStringList({"x", "y"}));
    EXPECT_EQ(notes[0].body, withBody.body);
    // Nothing stays attached: a later transaction on the book works.
    AddNote(target, Note(QStringLiteral("after")));
}

}  // namespace
