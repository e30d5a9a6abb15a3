/*
 * Tests for TClearBase_DeleteRecord::Purge against a notebook database created in a temporary
 * folder. Each note the fixture adds has one reminder row in TBALARM keyed by the note's key. The
 * connection's statement log records every statement Purge runs. Purge first selects the keys of
 * notes with DELETERECORD set and stops there if there are none. Otherwise it deletes those notes
 * and their reminder rows inside one immediate transaction and returns how many notes it found.
 * The last test checks that a failure partway through rolls all of the deletes back.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "TClearBase_DeleteRecord.h"
#include "TDbConnection.h"
#include "TDbError.h"
#include "TQuery.h"
#include "TestSupport.h"

namespace {

class ClearBaseDeleteRecordTest : public ::testing::Test {
  protected:
    // Opens a fresh notebook and adds a folder row flagged as the bin, with parent -1.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db.Open(TestSupport::MakeNoteBook(dir.path()));
        db.Execute(
            QStringLiteral("INSERT INTO TBTREE (PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER) "
                           "VALUES (-1,'Bin',TRUE,FALSE,FALSE);"));
    }
    // A note with one reminder row; returns its key.
    qint64 AddNote(bool deleted, qint64 category = 7) {
        // Writes DELETERECORD as TRUE or FALSE and takes the new note's key, so that the reminder
        // row can point at it.
        db.Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE,CATEGORY,DELETERECORD) VALUES ('n',%1,%2);")
                       .arg(category)
                       .arg(deleted ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
        const qint64 key = db.LastInsertKey();
        db.Execute(QStringLiteral("INSERT INTO TBALARM (KEYRECORD,TYPERECORD) VALUES (%1,0);").arg(key));
        return key;
    }
    // Reads the first column of every result row as an integer. It also serves COUNT(*) queries,
    // whose single value is at index 0.
    QList<qint64> Keys(const QString& sql) {
        TQuery q(db);
        q.SetSQL(sql);
        QList<qint64> keys;
        for (q.Open(); !q.Eof(); q.Next())
            keys << q.AsInteger(0);
        return keys;
    }
    // Called after the fixture rows are written, so that the log holds only what Purge runs.
    void StartLog() {
        log.clear();
        db.SetStatementLog([this](const QString& s) { log << s; });
    }
    QTemporaryDir dir;
    TDbConnection db;
    QStringList log;
};

TEST_F(ClearBaseDeleteRecordTest, NothingDeletedRunsExactlyOneStatement) {
    AddNote(false);
    AddNote(false, 1);  // in the recycle bin, not deleted from it
    StartLog();
    TQuery query(db);
    EXPECT_EQ(TClearBase_DeleteRecord().Purge(query), 0);
    // With nothing marked deleted there is no BEGIN and no DELETE, only the selection.
    EXPECT_EQ(log, QStringList{QStringLiteral("SELECT KEY FROM TBNOTE WHERE DELETERECORD=TRUE;")});
    EXPECT_EQ(Keys(QStringLiteral("SELECT KEY FROM TBNOTE;")).size(), 2);
}

TEST_F(ClearBaseDeleteRecordTest, PurgesDeletedNotesAndTheirReminderRowsInOneTransaction) {
    const qint64 kept = AddNote(false);
    const qint64 gone1 = AddNote(true);
    const qint64 inBin = AddNote(false, 1);
    const qint64 gone2 = AddNote(true, 1);
    StartLog();
    TQuery query(db);
    // Returns 2, for gone1 and gone2. inBin stays because it is only in category 1 and its
    // DELETERECORD is false.
    EXPECT_EQ(TClearBase_DeleteRecord().Purge(query), 2);
    // The notes go in one DELETE by flag, then each selected key gets its own TBALARM delete, in
    // the order the selection returned them, before the single COMMIT.
    EXPECT_EQ(log, (QStringList{
                       QStringLiteral("SELECT KEY FROM TBNOTE WHERE DELETERECORD=TRUE;"),
                       QStringLiteral("BEGIN IMMEDIATE;"),
                       QStringLiteral("DELETE FROM TBNOTE WHERE DELETERECORD=TRUE;"),
                       QStringLiteral("DELETE FROM TBALARM WHERE (KEYRECORD=%1);").arg(gone1),
                       QStringLiteral("DELETE FROM TBALARM WHERE (KEYRECORD=%1);").arg(gone2),
                       QStringLiteral("COMMIT;"),
                   }));
    EXPECT_EQ(Keys(QStringLiteral("SELECT KEY FROM TBNOTE ORDER BY KEY;")), (QList<qint64>{kept, inBin}));
    EXPECT_EQ(Keys(QStringLiteral("SELECT KEYRECORD FROM TBALARM ORDER BY KEYRECORD;")),
              (QList<qint64>{kept, inBin}));
}

TEST_F(ClearBaseDeleteRecordTest, AFailureHalfWayKeepsNothingOfThePurge) {
    AddNote(false);
    const qint64 gone1 = AddNote(true);
    const qint64 gone2 = AddNote(true);
    // The second reminder row refuses to go.
    db.Execute(QStringLiteral("CREATE TRIGGER KEEP_ALARM BEFORE DELETE ON TBALARM WHEN OLD.KEYRECORD=%1 "
                              "BEGIN SELECT RAISE(ABORT,'kept'); END;")
                   .arg(gone2));
    TQuery query(db);
    // The database error reaches the caller as TDbError.
    EXPECT_THROW(TClearBase_DeleteRecord().Purge(query), TDbError);
    // No transaction is left open after the failure.
    EXPECT_FALSE(db.InTransaction());
    // All three notes are still there and gone1's reminder row is back, so the statements that
    // succeeded before the failure were undone too.
    EXPECT_EQ(Keys(QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")).value(0), 3);
    EXPECT_EQ(Keys(QStringLiteral("SELECT COUNT(*) FROM TBALARM WHERE KEYRECORD=%1;").arg(gone1)).value(0),
              1);
}

}  // namespace
