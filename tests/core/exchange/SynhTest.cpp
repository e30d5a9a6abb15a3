/*
 * Checks TSynh, which merges two note book files so that each ends up holding the notes only the
 * other had, matching notes by GUID. Each test creates a.nnm and b.nnm in a temporary directory
 * and fills them through short-lived connections opened by With. It then runs Sync with two fresh
 * connections and reopens the files to read the result. Sync returns the copied count summed over
 * both directions, and RSyncLog collects status, log, error and reason texts. Refused file pairs
 * are reported by throwing TExchangeError.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ExchangeTestSupport.h"
#include "IExchangeProgress.h"
#include "TDbConnection.h"
#include "TExchangeError.h"
#include "TQuery.h"
#include "TSynh.h"
#include "TestSupport.h"

namespace {

using ExchangeTest::AddNote;
using ExchangeTest::Count;
using ExchangeTest::Guids;
using ExchangeTest::Note;
using ExchangeTest::ReadNotes;
using ExchangeTest::RNote;

// Keeps every progress line and error in order, so tests can compare exact texts.
struct RSyncLog : ISyncProgress {
    QStringList status;
    QStringList log;
    QStringList errors;
    QStringList reasons;
    void ShowSyncProgress(const QString& statusText, const QString& logLine) override {
        status << statusText;
        log << logLine;
    }
    void ShowSyncError(const QString& text) override { errors << text; }
    void ShowSyncErrorReason(const QString& reason) override { reasons << reason; }
};

class SynhTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        pathA = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("a.nnm"));
        pathB = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("b.nnm"));
    }
    // Runs a synchronisation of A and B and returns the copied count.
    int Sync(RSyncLog* log = nullptr) {
        // Fresh connections are made for every run, so no state from an earlier Synchronize call
        // is reused.
        TDbConnection c1;
        TDbConnection c2;
        // The built-in text source yields the English messages the tests expect, such as
        // "Contacts".
        TSynh synh(c1, c2, texts, log);
        synh.Synchronize(pathA, pathB);
        return synh.CopiedCount();
    }
    template <typename F>
    void With(const QString& path, F f) {
        // The connection lives only for the call to f, so each inspection or change reads the file
        // as it is at that moment.
        TDbConnection db;
        db.Open(path);
        f(db);
    }
    QVector<RNote> Notes(const QString& path) {
        QVector<RNote> notes;
        With(path, [&](TDbConnection& db) { notes = ReadNotes(db); });
        return notes;
    }
    QStringList GuidsOf(const QString& path) {
        QStringList g;
        With(path, [&](TDbConnection& db) { g = Guids(db); });
        return g;
    }

    QTemporaryDir dir;
    QString pathA;
    QString pathB;
    TBuiltinTextSource texts;
};

TEST_F(SynhTest, TwoEmptyNoteBooksCopyNothing) {
    RSyncLog log;
    // Two empty books produce no status line at all, not even a summary.
    EXPECT_EQ(Sync(&log), 0);
    EXPECT_TRUE(log.status.isEmpty());
    EXPECT_TRUE(log.errors.isEmpty());
}

TEST_F(SynhTest, ABookWithAnEmptyOneCopiesEverythingThenNothing) {
    RNote dated = Note(QStringLiteral("first"), QStringLiteral("{11111111-1111-4111-8111-111111111111}"));
    dated.dateEmpty = false;
    dated.date = 45000;
    // Category 9 is copied as it stands, even though B has no such folder.
    dated.category = 9;  // no such folder in B: the copy shows under All notes only
    dated.body = QByteArray("<p>body</p>");
    dated.complete = true;
    With(pathA, [&](TDbConnection& db) {
        AddNote(db, dated);
        AddNote(db, Note(QStringLiteral("second"), QStringLiteral("{22222222-2222-4222-8222-222222222222}")));
    });
    RSyncLog log;
    EXPECT_EQ(Sync(&log), 2);
    // One status line per copied note, carrying the running count 1 and then 2.
    EXPECT_EQ(log.status, QStringList({"Added new records \"1\" in \"Contacts\"",
                                       "Added new records \"2\" in \"Contacts\""}));
    EXPECT_EQ(log.log, QStringList({"Contacts : first", "Contacts : second"}));
    const auto copied = Notes(pathB);
    ASSERT_EQ(copied.size(), 2);
    EXPECT_EQ(copied[0].title, QStringLiteral("first"));
    EXPECT_EQ(copied[0].guid, dated.guid);
    EXPECT_EQ(copied[0].category, 9);
    EXPECT_EQ(copied[0].body, dated.body);
    EXPECT_EQ(copied[0].date, 45000);
    EXPECT_TRUE(copied[0].complete);
    EXPECT_EQ(GuidsOf(pathA), GuidsOf(pathB));
    // Every GUID is now on both sides, so a second run copies nothing.
    EXPECT_EQ(Sync(), 0);
    EXPECT_EQ(Notes(pathA).size(), 2);
    EXPECT_EQ(Notes(pathB).size(), 2);
}

TEST_F(SynhTest, GuidsMatchWithoutRegardToCaseInBothDirections) {
    With(pathA, [&](TDbConnection& db) {
        AddNote(db, Note(QStringLiteral("A's version"),
                         QStringLiteral("{abcdef00-0000-4000-8000-00000000000a}")));
        AddNote(db, Note(QStringLiteral("only A"), QStringLiteral("{AAAAAAAA-0000-4000-8000-000000000001}")));
    });
    With(pathB, [&](TDbConnection& db) {
        AddNote(db, Note(QStringLiteral("B's version"),
                         QStringLiteral("{ABCDEF00-0000-4000-8000-00000000000A}")));
        AddNote(db, Note(QStringLiteral("only B"), QStringLiteral("{bbbbbbbb-0000-4000-8000-000000000002}")));
    });
    // The two first GUIDs differ only in letter case, so they are one note and only the two "only"
    // notes are copied. Copies are appended after the local notes.
    EXPECT_EQ(Sync(), 2);
    // A note present on both sides stays as it is on each side, edited or not.
    EXPECT_EQ(ExchangeTest::Titles(Notes(pathA)), QStringList({"A's version", "only A", "only B"}));
    EXPECT_EQ(ExchangeTest::Titles(Notes(pathB)), QStringList({"B's version", "only B", "only A"}));
    EXPECT_EQ(GuidsOf(pathA), GuidsOf(pathB));
}

TEST_F(SynhTest, DeletedNotesCountOnTheReceivingSideAndAreCopiedVisibly) {
    RNote deletedInA =
        Note(QStringLiteral("deleted in A"), QStringLiteral("{D0000000-0000-4000-8000-000000000001}"));
    deletedInA.deleted = true;
    With(pathA, [&](TDbConnection& db) { AddNote(db, deletedInA); });
    // The deleted note counts as one copy and arrives in B not deleted.
    EXPECT_EQ(Sync(), 1);
    const auto inB = Notes(pathB);
    ASSERT_EQ(inB.size(), 1);
    EXPECT_FALSE(inB[0].deleted);
    // B's visible copy has a GUID that A holds (deleted): nothing comes back.
    EXPECT_EQ(Sync(), 0);
    EXPECT_EQ(Notes(pathA).size(), 1);
}

TEST_F(SynhTest, NotesWithoutGuidAreCopiedOnceAndNotAgain) {
    With(pathA, [&](TDbConnection& db) {
        const qint64 k = AddNote(db, Note(QStringLiteral("no guid")));
        db.Execute(QStringLiteral("UPDATE TBNOTE SET GUID_ID=NULL WHERE KEY=%1;").arg(k));
    });
    // The second run must copy nothing in either direction. The first run therefore has to leave
    // the two copies recognisable as the same note.
    EXPECT_EQ(Sync(), 1);
    EXPECT_EQ(Sync(), 0);
    EXPECT_EQ(Notes(pathB).size(), 1);
}

TEST_F(SynhTest, ThousandsOfNotesSynchroniseAsSets) {
    // Far beyond what a chained filter of GUID comparisons could express.
    auto fill = [](TDbConnection& db, int from, int to, bool lower) {
        // A recursive CTE inserts notes from..to, with GUIDs built from i in hex and a fixed tail.
        // B's GUIDs are lowercased.
        db.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i+1 FROM n WHERE i<%2) "
                                  "INSERT INTO TBNOTE (TITLE,PRIORITY,COLOR,DELETERECORD,GUID_ID,NOTE) "
                                  "SELECT 'note '||i,3,2,FALSE,%3('{'||printf('%08X',i)||'-0000-4000-8000-"
                                  "00000000ABCD}'),X'00' FROM n;")
                       .arg(from)
                       .arg(to)
                       .arg(lower ? QStringLiteral("lower") : QString()));
    };
    With(pathA, [&](TDbConnection& db) { fill(db, 1, 3000, false); });
    With(pathB, [&](TDbConnection& db) { fill(db, 1501, 4500, true); });
    // A holds 1..3000 and B holds 1501..4500. The 1500 shared numbers match ignoring case, so 1500
    // are copied each way, 3000 in all, and both books end with 4500.
    EXPECT_EQ(Sync(), 3000);
    EXPECT_EQ(GuidsOf(pathA), GuidsOf(pathB));
    EXPECT_EQ(GuidsOf(pathA).size(), 4500);
    EXPECT_EQ(Sync(), 0);
}

TEST_F(SynhTest, AnInterruptedRunRunAgainEndsLikeAnUninterruptedOne) {
    for (const QString& p : {pathA, pathB})
        With(p, [&](TDbConnection& db) {
            for (int i = 0; i < 6; ++i)
                AddNote(db, Note(QStringLiteral("%1 %2").arg(p.right(5)).arg(i)));
        });
    // Some of B's notes already reached A, as a run stopped half way would leave it.
    const auto fromB = Notes(pathB);
    With(pathA, [&](TDbConnection& db) {
        for (int i = 0; i < 3; ++i)
            AddNote(db, fromB[i]);
    });
    // A→B copies all 6 of A's notes; B→A copies only the 3 that A does not hold yet.
    EXPECT_EQ(Sync(), 3 + 6);
    EXPECT_EQ(GuidsOf(pathA), GuidsOf(pathB));
    EXPECT_EQ(GuidsOf(pathA).size(), 12);
}

TEST_F(SynhTest, AFailingDirectionIsReportedAndTheOtherStillRuns) {
    With(pathA, [&](TDbConnection& db) {
        // The trigger makes every insert into A fail. B→A fails once, while A→B still copies its
        // single note.
        AddNote(db, Note(QStringLiteral("from A"), QStringLiteral("{A0000000-0000-4000-8000-000000000001}")));
        // A refuses every new note.
        db.Execute(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON TBNOTE BEGIN SELECT RAISE(ABORT,'no'); END;"));
    });
    With(pathB, [&](TDbConnection& db) {
        AddNote(db, Note(QStringLiteral("from B"), QStringLiteral("{B0000000-0000-4000-8000-000000000001}")));
    });
    RSyncLog log;
    EXPECT_EQ(Sync(&log), 1);
    EXPECT_EQ(log.errors, QStringList({"Error at synchronyzation data."}));
    // What the storage said comes with it.
    ASSERT_EQ(log.reasons.size(), 1);
    // The reason must carry the RAISE message the trigger gave.
    EXPECT_TRUE(log.reasons[0].contains(QLatin1String("no"))) << log.reasons[0].toStdString();
    EXPECT_EQ(ExchangeTest::Titles(Notes(pathA)), QStringList({"from A"}));
    EXPECT_EQ(ExchangeTest::Titles(Notes(pathB)), QStringList({"from B", "from A"}));
}

TEST_F(SynhTest, TheSameBookTwiceOrABookThatIsNoneIsRefusedWithBothFilesUnchanged) {
    With(pathA, [&](TDbConnection& db) { AddNote(db, Note(QStringLiteral("a"))); });
    const QString upper = dir.filePath(QStringLiteral("A.NNM"));
    const QString text =
        TestSupport::WriteFile(dir.path(), QStringLiteral("text.nnm"), QByteArray(4096, 'x'));
    // Permissions on the read-only book are set to read only, so opening it for writing should
    // fail.
    const QString readOnly = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("ro.nnm"));
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadUser);
    // When the process can still write the file anyway, the read-only case proves nothing and is
    // skipped.
    const bool canWriteAnyway = QFile(readOnly).open(QIODevice::ReadWrite);  // running as root
    struct Case {
        const char* name;
        QString first;
        QString second;
        const char* message;
    };
    // Each case must be refused before anything is copied. Same name in another case and a path
    // through "/./" count as the same book. A file of 4096 'x' bytes is no note book, and a
    // missing file must not be created.
    const Case cases[] = {
        {"same name", pathA, pathA, "The base can not synchronized with itself."},
        {"same name in other case", pathA, upper, "The base can not synchronized with itself."},
        {"same file by another path", pathA, dir.path() + QStringLiteral("/./a.nnm"),
         "The base can not synchronized with itself."},
        {"not a note book", pathA, text, "is not a note book"},
        {"missing", dir.filePath(QStringLiteral("missing.nnm")), pathA, "is not found"},
        {"read-only", readOnly, pathA, "can only be read"},
    };
    const QByteArray before = TestSupport::ReadAll(pathA);
    for (const Case& c : cases) {
        if (QLatin1String(c.name) == QLatin1String("read-only") && canWriteAnyway)
            continue;
        TDbConnection c1;
        TDbConnection c2;
        TSynh synh(c1, c2, texts);
        try {
            synh.Synchronize(c.first, c.second);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const TExchangeError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.message))) << c.name << ": " << e.what();
        }
        EXPECT_EQ(synh.CopiedCount(), 0);
    }
    // Neither the real book nor the text file may change from a refused run.
    EXPECT_EQ(TestSupport::ReadAll(pathA), before);
    EXPECT_EQ(TestSupport::ReadAll(text), QByteArray(4096, 'x'));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.nnm"))));
}

}  // namespace
