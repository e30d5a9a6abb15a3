/*
 * Tests the note-book file operations in WorkWithDefaultBase: the percentage of space saved, file
 * size, temporary copies, creating a book from the template, compacting a book and saving it under
 * another name. The operations that replace a file can be interrupted through
 * SetStageHookForTests, whose hook receives a stage name ("copied", "checked") and the path of the
 * temporary file, so faults can be injected between steps. NoteBookFiles fills books with notes,
 * takes snapshots that are compared after a failure, and lists folder entries; the listings show
 * that no temporary file is left behind.
 */
#include "WorkWithDefaultBase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <stdexcept>

#include "NoteBookFiles.h"
#include "TDbConnection.h"
#include "TestSupport.h"

using namespace WorkWithDefaultBase;
using NoteBookFiles::Entries;
using NoteBookFiles::Snapshot;
using NoteBookFiles::Take;

namespace {

class WorkWithDefaultBaseTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Clearing the hook keeps a hook set by one test from firing in later tests of the same
    // process.
    void TearDown() override { SetStageHookForTests(nullptr); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST(CompressionPercentTest, WholePercentSavedAndNeverNegative) {
    struct Case {
        quint32 oldSize, newSize;
        int percent;
    };
    // The percentage saved is (old − new) / old, truncated: 300 to 200 saves 100/300, which gives
    // 33, and 3 to 1 gives 66. An old size of zero gives 0, growth gives 0 rather than a negative
    // value, and the largest 32-bit size still gives 50.
    const Case cases[] = {
        {1000, 250, 75}, {0, 5, 0},  {300, 200, 33}, {1000, 1000, 0},
        {1000, 1200, 0}, {3, 1, 66}, {4096, 0, 100}, {0xFFFFFFFFu, 0x7FFFFFFFu, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompressionPercent(c.oldSize, c.newSize), c.percent) << c.oldSize << " -> " << c.newSize;
    // Sizes past 4 GiB keep their ratio instead of losing their high bits.
    EXPECT_EQ(CompressionPercentOfSizes(qint64(6) << 30, qint64(3) << 30), 50);
    // 5 GiB shrinking to 1 GiB saves four fifths, which gives 80.
    EXPECT_EQ(CompressionPercentOfSizes(qint64(5) << 30, qint64(1) << 30), 80);
    EXPECT_EQ(CompressionPercentOfSizes(1000, 250), 75);
}

TEST_F(WorkWithDefaultBaseTest, GetFileSizeIsZeroForFoldersAndMissingPaths) {
    // A folder and a missing path both report size 0 instead of failing.
    EXPECT_EQ(GetFileSize(dir.path()), 0);
    EXPECT_EQ(GetFileSize(Path(QStringLiteral("missing.nnm"))), 0);
    EXPECT_EQ(GetFileSize(TestSupport::WriteFile(dir.path(), QStringLiteral("five"), "12345")), 5);
}

TEST_F(WorkWithDefaultBaseTest, CopyToTempFileCopiesIntoAUniqueTempbaseFileBesideTheFile) {
    const QString file = TestSupport::WriteFile(dir.path(), QStringLiteral("src.bin"), "payload");
    const QString first = CopyToTempFile(file);
    const QString second = CopyToTempFile(file);
    // Each call picks a new name, so a second copy never overwrites the first.
    EXPECT_NE(first, second);
    for (const QString& t : {first, second}) {
        const QFileInfo fi(t);
        EXPECT_EQ(fi.absolutePath(), QFileInfo(file).absolutePath());
        EXPECT_TRUE(fi.fileName().startsWith(QLatin1String("tempbase"))) << t.toStdString();
        EXPECT_TRUE(fi.fileName().endsWith(QLatin1String(".tmp"))) << t.toStdString();
        EXPECT_EQ(TestSupport::ReadAll(t), QByteArray("payload"));
    }

    QString name = QStringLiteral("unchanged");
    // The throwing form reports a missing source with std::runtime_error, while the Try form
    // returns false and clears the name it was given.
    EXPECT_THROW(CopyToTempFile(Path(QStringLiteral("missing"))), std::runtime_error);
    EXPECT_FALSE(TryCopyToTempFile(Path(QStringLiteral("missing")), &name));
    EXPECT_TRUE(name.isEmpty());
    // The three entries are the source and the two copies; the failed attempts added nothing.
    EXPECT_EQ(Entries(dir.path()).size(), 3) << Entries(dir.path()).join(u' ').toStdString();
}

TEST_F(WorkWithDefaultBaseTest, CreateBaseFromTemplateCopiesOrReportsFailure) {
    const QByteArray templateBytes = TestSupport::ReadAll(TestSupport::TemplatePath());
    ASSERT_FALSE(templateBytes.isEmpty());

    const QString fresh = Path(QStringLiteral("fresh.nnm"));
    EXPECT_TRUE(CreateBaseFromTemplate(fresh, TestSupport::TemplatePath()));
    EXPECT_EQ(TestSupport::ReadAll(fresh), templateBytes);

    const QString existing = TestSupport::WriteFile(dir.path(), QStringLiteral("old.nnm"), "old contents");
    // An existing target is overwritten with the template's bytes.
    EXPECT_TRUE(CreateBaseFromTemplate(existing, TestSupport::TemplatePath()));
    EXPECT_EQ(TestSupport::ReadAll(existing), templateBytes);

    // A missing template, a missing parent folder and a target that is itself a folder each fail,
    // and the listing below shows none of them left a file.
    EXPECT_FALSE(CreateBaseFromTemplate(Path(QStringLiteral("x.nnm")), Path(QStringLiteral("no-template"))));
    EXPECT_FALSE(
        CreateBaseFromTemplate(Path(QStringLiteral("no/such/folder/x.nnm")), TestSupport::TemplatePath()));
    QDir(dir.path()).mkdir(QStringLiteral("a-folder.nnm"));
    EXPECT_FALSE(CreateBaseFromTemplate(Path(QStringLiteral("a-folder.nnm")), TestSupport::TemplatePath()));

    EXPECT_EQ(Entries(dir.path()), (QStringList{QStringLiteral("a-folder.nnm"), QStringLiteral("fresh.nnm"),
                                                QStringLiteral("old.nnm")}));
}

TEST_F(WorkWithDefaultBaseTest, CompactBaseShrinksAndKeepsEveryLiveRow) {
    const QString book = TestSupport::MakeNoteBook(dir.path());
    // Sixty notes of 8000 bytes each; deleting forty of them leaves free space that compaction
    // should reclaim.
    NoteBookFiles::AddNotes(book, 60, 8000, 0);
    {
        TDbConnection db;
        db.Open(book);
        db.Execute(QStringLiteral("DELETE FROM TBNOTE WHERE KEY>20;"));
        db.Execute(QStringLiteral("DELETE FROM TBALARM WHERE KEYRECORD>20;"));
    }
    // An unusual mode (owner read-write, group read) is set so the test can confirm compaction
    // keeps it.
    QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const QFile::Permissions permissions = QFileInfo(book).permissions();
    const qint64 before = GetFileSize(book);

    QString error;
    ASSERT_TRUE(CompactBase(book, &error)) << error.toStdString();
    // Removing two thirds of the notes must at least halve the file.
    EXPECT_LT(GetFileSize(book), before / 2);
    EXPECT_EQ(NoteBookFiles::Count(book, QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")), 20);
    EXPECT_EQ(NoteBookFiles::Count(book, QStringLiteral("SELECT COUNT(*) FROM TBALARM;")), 20);
    EXPECT_EQ(NoteBookFiles::Count(book, QStringLiteral("SELECT SUM(LENGTH(NOTE)) FROM TBNOTE;")), 20 * 8000);
    // A purged key is never handed out again: the sequence survives the compaction.
    EXPECT_EQ(
        NoteBookFiles::Count(book, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name='TBNOTE';")),
        60);
    EXPECT_EQ(QFileInfo(book).permissions(), permissions);
    // Only the book remains: the temporary copy has replaced it or been removed.
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("test.nnm")});
}

// Each way the compaction can fail before the rename leaves the original byte for byte as it was
// and no temporary file behind.
TEST_F(WorkWithDefaultBaseTest, FailedCompactionLeavesTheOriginalUntouched) {
    struct Case {
        const char* name;
        std::function<void(const QString& stage, const QString& temp)> hook;
    };
    // throwAt builds a hook that throws only at the named stage and does nothing at any other.
    auto throwAt = [](const char* wanted) {
        return [wanted](const QString& stage, const QString&) {
            if (stage == QLatin1String(wanted))
                throw std::runtime_error("injected");
        };
    };
    // Two cases throw at a stage; the other two quietly alter the temporary copy after it is made,
    // so the check step must notice the difference and reject the copy.
    const Case cases[] = {
        {"fault after the copy", throwAt("copied")},
        {"fault just before the rename", throwAt("checked")},
        {"copy lost a row",
         [](const QString& stage, const QString& temp) {
             if (stage != QLatin1String("copied"))
                 return;
             TDbConnection db;
             db.Open(temp);
             db.Execute(QStringLiteral("DELETE FROM TBALARM WHERE KEY=1;"));
         }},
        {"copy damaged",
         [](const QString& stage, const QString& temp) {
             if (stage != QLatin1String("copied"))
                 return;
             QFile f(temp);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.seek(4096);
             // The first 4096 bytes are left as they are and the rest is filled with a single byte
             // value, so the copy still looks like a database while its contents are ruined.
             f.write(QByteArray(f.size() - 4096, '\x5a'));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so anything left behind by one case cannot hide what
        // another leaves.
        QTemporaryDir folder;
        const QString book = TestSupport::MakeNoteBook(folder.path());
        NoteBookFiles::AddNotes(book, 30, 3000, 2);
        const Snapshot before = Take(book);
        SetStageHookForTests(c.hook);
        QString error;
        EXPECT_FALSE(CompactBase(book, &error));
        EXPECT_FALSE(error.isEmpty());
        SetStageHookForTests(nullptr);
        EXPECT_TRUE(Take(book) == before);
        EXPECT_EQ(Entries(folder.path()), QStringList{QStringLiteral("test.nnm")});
    }
}

TEST_F(WorkWithDefaultBaseTest, CompactBaseRefusesWhatIsNotANoteBook) {
    const QString text = TestSupport::WriteFile(dir.path(), QStringLiteral("text.nnm"), "just some words\n");
    const Snapshot before = Take(text);
    // Neither a plain text file nor a missing path is accepted, and the text file stays exactly as
    // it was.
    EXPECT_FALSE(CompactBase(text));
    EXPECT_FALSE(CompactBase(Path(QStringLiteral("missing.nnm"))));
    EXPECT_TRUE(Take(text) == before);
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("text.nnm")});
}

TEST_F(WorkWithDefaultBaseTest, CopyBaseToReplacesAnExistingTargetOrLeavesItAlone) {
    const QString source = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("source.nnm"));
    NoteBookFiles::AddNotes(source, 12, 100, 0);
    const QString target = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("target.nnm"));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    const Snapshot sourceBefore = Take(source);

    // Failing at the "checked" stage shows that a failed save leaves the existing target exactly
    // as it was.
    SetStageHookForTests([](const QString& stage, const QString&) {
        if (stage == QLatin1String("checked"))
            throw std::runtime_error("injected");
    });
    const Snapshot targetBefore = Take(target);
    EXPECT_FALSE(CopyBaseTo(source, target));
    EXPECT_TRUE(Take(target) == targetBefore);
    SetStageHookForTests(nullptr);

    QString error;
    ASSERT_TRUE(CopyBaseTo(source, target, &error)) << error.toStdString();
    EXPECT_EQ(NoteBookFiles::Count(target, QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")), 12);
    // The saved file keeps the target's earlier mode, not the source's.
    EXPECT_EQ(QFileInfo(target).permissions(), targetBefore.permissions);
    EXPECT_TRUE(Take(source) == sourceBefore);

    // A missing destination folder and a missing source both fail without creating a file.
    EXPECT_FALSE(CopyBaseTo(source, Path(QStringLiteral("no/such/folder/x.nnm"))));
    EXPECT_FALSE(CopyBaseTo(Path(QStringLiteral("missing.nnm")), Path(QStringLiteral("y.nnm"))));
    EXPECT_EQ(Entries(dir.path()), (QStringList{QStringLiteral("source.nnm"), QStringLiteral("target.nnm")}));
}

// A note book reached through a symbolic link (kept in a synchronised folder, say) is compacted,
// saved over and recreated where it lives; the link stays a link. Replacing the link itself left
// the real note book behind, unchanged, while the program went on with a copy of its own.
TEST_F(WorkWithDefaultBaseTest, ANoteBookBehindALinkIsReplacedWhereItLives) {
    struct Case {
        const char* what;
        std::function<bool(const QString& link)> replace;
        qint64 notes;
    };
    const QString source = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("source.nnm"));
    NoteBookFiles::AddNotes(source, 5, 100, 0);
    // Expected counts are what the real book must hold afterwards: 30 after compaction with the
    // third argument true, the source's 5 after save as, and 0 for a book made from the template.
    const Case cases[] = {
        {"compaction", [](const QString& link) { return CompactBase(link, nullptr, true); }, 30},
        {"save as", [&](const QString& link) { return CopyBaseTo(source, link); }, 5},
        {"new from the template",
         [](const QString& link) { return CreateBaseFromTemplate(link, TestSupport::TemplatePath()); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir realFolder;
        const QString real = TestSupport::MakeNoteBook(realFolder.path(), QStringLiteral("real.nnm"));
        NoteBookFiles::AddNotes(real, 40, 2000, 4);
        const QString link = Path(QStringLiteral("link.nnm"));
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(real, link));

        ASSERT_TRUE(c.replace(link));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        // The link still points at the same real file.
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(real).absoluteFilePath());
        EXPECT_EQ(NoteBookFiles::Count(real, QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")), c.notes);
        // The real folder holds only the note book, so it was replaced in place with nothing left
        // beside it.
        EXPECT_EQ(Entries(realFolder.path()), QStringList{QStringLiteral("real.nnm")});
        EXPECT_EQ(Entries(dir.path()),
                  (QStringList{QStringLiteral("link.nnm"), QStringLiteral("source.nnm")}));
    }
}

}  // namespace
