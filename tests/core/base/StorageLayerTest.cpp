/*
 * Exercises the SQLite-backed storage layer through TDbConnection, TQuery and TTransaction, using
 * a fresh note book for each test. The fixture opens the book, collects every statement the
 * connection logs, and offers Count for single-value queries. The tests check that older SQL forms
 * (@@IDENTITY, DELETE * FROM) are translated while quoted values are left as they are, and that
 * typed readers map NULL to empty values. They also cover case-insensitive column lookup, binary
 * blob round trips, SQLite error codes, nested transactions that roll back unless committed, and
 * what happens when SQLite reports the database busy.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "TDbConnection.h"
#include "TDbError.h"
#include "TQuery.h"
#include "TTransaction.h"
#include "TestSupport.h"

namespace {

class StorageLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = TestSupport::MakeNoteBook(dir.path());
        db.Open(path);
        // The log receives each statement as the caller wrote it, before any translation;
        // DeleteStarFromIsTranslatedAndLoggedAsWritten relies on this.
        db.SetStatementLog([this](const QString& s) { log << s; });
    }
    // Count reads column 0 of the current row right after Open, so the query must return at least
    // one row.
    int Count(const QString& sql) {
        TQuery q(db);
        q.SetSQL(sql);
        q.Open();
        return int(q.AsInteger(0));
    }
    QTemporaryDir dir;
    QString path;
    TDbConnection db;
    QStringList log;
};

TEST_F(StorageLayerTest, IdentityAnswersTheLastInsertedKey) {
    db.Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE) VALUES ('a');"));
    db.Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE) VALUES ('b');"));
    TQuery q(db);
    // @@IDENTITY is not SQLite syntax; the connection answers it with the last inserted key, which
    // is 2 after two inserts into a fresh book.
    q.SetSQL(QStringLiteral("SELECT @@IDENTITY;"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.AsInteger(0), 2);
    EXPECT_EQ(db.LastInsertKey(), 2);
}

TEST_F(StorageLayerTest, OldSyntaxInsideValuesIsLeftAlone) {
    // Translation only touches statement text outside quotes, so both titles are stored exactly as
    // written.
    db.Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE) VALUES ('SELECT @@IDENTITY;');"));
    db.Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE) VALUES ('DELETE * FROM TBTREE;');"));
    TQuery q(db);
    q.SetSQL(QStringLiteral("SELECT TITLE FROM TBNOTE ORDER BY KEY;"));
    q.Open();
    EXPECT_EQ(q.AsString(0), QStringLiteral("SELECT @@IDENTITY;"));
    q.Next();
    EXPECT_EQ(q.AsString(0), QStringLiteral("DELETE * FROM TBTREE;"));
}

TEST_F(StorageLayerTest, DeleteStarFromIsTranslatedAndLoggedAsWritten) {
    db.Execute(QStringLiteral("INSERT INTO TBTREE (PARENT_KEY,TEXT_NODE) VALUES ('-1','x');"));
    db.Execute(QStringLiteral("DELETE * FROM TBTREE;"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TBTREE;")), 0);
    // The log keeps the star form even though the statement that actually ran removed the row.
    EXPECT_TRUE(log.contains(QStringLiteral("DELETE * FROM TBTREE;")));
}

TEST_F(StorageLayerTest, NullReadsAsZeroFalseOrEmpty) {
    db.Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE) VALUES (NULL);"));
    db.Execute(QStringLiteral("UPDATE TBNOTE SET DATEEMPTY=NULL, ALLCOMPLETE=NULL;"));
    TQuery q(db);
    q.SetSQL(QStringLiteral("SELECT * FROM TBNOTE;"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    // Each typed reader turns NULL into its empty value (an empty string, 0, false, 0.0 or no
    // bytes); only an unknown column name throws.
    EXPECT_TRUE(q.IsNull(QStringLiteral("TITLE")));
    EXPECT_EQ(q.AsString(QStringLiteral("TITLE")), QString());
    EXPECT_EQ(q.AsInteger(QStringLiteral("PRIORITY")), 0);
    EXPECT_FALSE(q.AsBoolean(QStringLiteral("ALLCOMPLETE")));
    EXPECT_EQ(q.AsFloat(QStringLiteral("DATE_")), 0.0);
    EXPECT_TRUE(q.AsBytes(QStringLiteral("NOTE")).isEmpty());
    EXPECT_THROW(q.AsString(QStringLiteral("NO_SUCH_COLUMN")), TDbError);
}

TEST_F(StorageLayerTest, ColumnsAreFoundByNameWithoutRegardToCase) {
    // The doubled apostrophe is SQL escaping; the stored title holds a single one.
    db.Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE,PRIORITY,DATEEMPTY) VALUES ('O''Neil',4,TRUE);"));
    TQuery q(db);
    q.SetSQL(QStringLiteral("SELECT title, Priority, DATEEMPTY FROM TBNOTE;"));
    q.Open();
    EXPECT_EQ(q.AsString(QStringLiteral("TITLE")), QStringLiteral("O'Neil"));
    EXPECT_EQ(q.AsInteger(QStringLiteral("priority")), 4);
    EXPECT_TRUE(q.AsBoolean(QStringLiteral("DateEmpty")));
}

TEST_F(StorageLayerTest, BlobRoundTripsBinaryBytes) {
    db.Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE) VALUES ('b');"));
    const qint64 key = db.LastInsertKey();
    QByteArray bytes;
    // Cycling through all 256 byte values, zero included, over 70000 bytes would expose any text
    // conversion or any cut at a zero byte.
    for (int i = 0; i < 70000; ++i) bytes.append(char(i % 256));
    db.WriteBlob(QStringLiteral("TBNOTE"), QStringLiteral("NOTE"), key, bytes);
    EXPECT_EQ(db.ReadBlob(QStringLiteral("TBNOTE"), QStringLiteral("NOTE"), key), bytes);
    // Writing an empty array leaves the blob empty when it is read back.
    db.WriteBlob(QStringLiteral("TBNOTE"), QStringLiteral("NOTE"), key, QByteArray());
    EXPECT_TRUE(db.ReadBlob(QStringLiteral("TBNOTE"), QStringLiteral("NOTE"), key).isEmpty());
}

TEST_F(StorageLayerTest, ErrorsCarrySqliteCodeAndMessage) {
    try {
        db.Execute(QStringLiteral("SELECT * FROM NO_SUCH_TABLE;"));
        FAIL() << "no error raised";
    } catch (const TDbError& e) {
        EXPECT_EQ(e.PrimaryCode(), 1);  // SQLITE_ERROR
        EXPECT_TRUE(e.Message().contains(QStringLiteral("NO_SUCH_TABLE")));
    }
}

TEST_F(StorageLayerTest, TransactionRollsBackUnlessCommittedAndNests) {
    {
        // A transaction that goes out of scope without Commit rolls back its work.
        TTransaction tx(db);
        db.Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE) VALUES ('lost');"));
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")), 0);
    {
        TTransaction outer(db);
        db.Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE) VALUES ('kept');"));
        {
            // An uncommitted inner group discards only its own insert; the outer commit keeps
            // 'kept' and 'inner kept', so two rows remain.
            TTransaction inner(db);
            db.Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE) VALUES ('inner lost');"));
        }
        {
            TTransaction inner(db);
            db.Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE) VALUES ('inner kept');"));
            inner.Commit();
        }
        outer.Commit();
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")), 2);
    // After the outermost commit, no transaction is left open.
    EXPECT_FALSE(db.InTransaction());
}

TEST_F(StorageLayerTest, WorkBeforeAnOrdinaryErrorCanBeKept) {
    try {
        TTransaction tx(db);
        try {
            db.Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE) VALUES ('done');"));
            db.Execute(QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1);"));
        } catch (const TDbError&) {
            // CommitDone keeps the work done before the failing statement, and the error is then
            // rethrown; the 'done' row survives, so the count is 1.
            tx.CommitDone();
            throw;
        }
    } catch (const TDbError&) {
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")), 1);
}

TEST_F(StorageLayerTest, BusyInsideTransactionRollsBackAndRefusesFurtherStatements) {
    TDbConnection other;
    other.Open(path);
    // While the other connection holds this exclusive lock, the TTransaction constructor on db
    // fails with busy.
    other.Execute(QStringLiteral("BEGIN EXCLUSIVE;"));
    bool raised = false;
    try {
        TTransaction tx(db);  // BEGIN IMMEDIATE cannot get the lock
    } catch (const TDbError& e) {
        raised = true;
        EXPECT_EQ(e.PrimaryCode(), 5);  // SQLITE_BUSY
    }
    EXPECT_TRUE(raised);
    // Releasing the lock lets the next part start a transaction on db.
    other.Execute(QStringLiteral("ROLLBACK;"));

    // A busy commit: nothing of the group stays and nothing more runs in it.
    {
        TTransaction tx(db);
        db.Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE) VALUES ('first');"));
        TDbConnection reader;
        reader.Open(path);
        reader.Execute(QStringLiteral("BEGIN;"));
        TQuery hold(reader);
        hold.SetSQL(QStringLiteral("SELECT * FROM TBNOTE;"));
        hold.Open();  // a reader's lock keeps the commit from finishing
        // The commit fails, and afterwards the connection refuses any further statement in that
        // group until the TTransaction is destroyed.
        EXPECT_THROW(tx.Commit(), TDbError);
        EXPECT_THROW(db.Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE) VALUES ('second');")), TDbError);
        hold.Close();
        reader.Execute(QStringLiteral("ROLLBACK;"));
    }
    EXPECT_FALSE(db.InTransaction());
    // The 'first' insert from the failed group did not survive.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")), 0);
}

TEST(StorageLayerOpen, MissingFileIsNotCreated) {
    QTemporaryDir dir;
    TDbConnection db;
    const QString path = dir.filePath(QStringLiteral("missing.nnm"));
    // Open throws rather than creating an empty database at the missing path.
    EXPECT_THROW(db.Open(path), TDbError);
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
