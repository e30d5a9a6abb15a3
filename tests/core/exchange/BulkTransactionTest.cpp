/*
 * Tests TBulkTransaction, which keeps a transaction open on a connection while work is reported
 * through Done. It commits when a Done comes after the interval given as the second constructor
 * argument has passed, and also on Commit or KeepDone; otherwise the reported work is rolled back
 * when the object is destroyed. Visible opens a second connection, so it counts only committed
 * rows.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "ExchangeTestSupport.h"
#include "TBulkTransaction.h"
#include "TDbConnection.h"
#include "TestSupport.h"

namespace {

class BulkTransactionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = TestSupport::MakeNoteBook(dir.path());
        db.Open(path);
    }
    // Inserts one note with only a title, inside whatever transaction the bulk object holds.
    void Insert(const char* title) {
        db.Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE) VALUES ('%1');").arg(QLatin1String(title)));
    }
    // What another connection sees: only committed notes.
    qint64 Visible() {
        TDbConnection other;
        other.Open(path, true);
        return ExchangeTest::Count(other, QStringLiteral("SELECT COUNT(*) FROM TBNOTE;"));
    }
    QTemporaryDir dir;
    QString path;
    TDbConnection db;
};

TEST_F(BulkTransactionTest, CommitsWhenTheIntervalHasPassedAndAtTheEnd) {
    {
        TBulkTransaction bulk(db, 0);  // every report commits
        Insert("a");
        bulk.Done(1);
        EXPECT_EQ(Visible(), 1);
        EXPECT_EQ(bulk.Committed(), 1);
    }
    {
        // A long interval means Done alone does not commit, so the second connection still sees 1
        // row until Commit is called.
        TBulkTransaction bulk(db, 60000);
        Insert("b");
        bulk.Done(1);
        EXPECT_EQ(Visible(), 1);
        bulk.Commit();
        EXPECT_EQ(Visible(), 2);
        // Committed counts the reports made since this object started: 1 here, not 2.
        EXPECT_EQ(bulk.Committed(), 1);
    }
    EXPECT_FALSE(db.InTransaction());
}

TEST_F(BulkTransactionTest, WorkNotCommittedIsRolledBackAndKeepDoneKeepsIt) {
    {
        TBulkTransaction bulk(db, 60000);
        Insert("lost");
        // The scope ends with no commit, so "lost" is rolled back and never becomes visible.
        bulk.Done(1);
    }
    EXPECT_EQ(Visible(), 0);
    {
        TBulkTransaction bulk(db, 60000);
        Insert("kept");
        bulk.Done(1);
        // KeepDone commits the work reported so far, so "kept" survives the destructor.
        bulk.KeepDone();
        EXPECT_EQ(bulk.Committed(), 1);
    }
    EXPECT_EQ(Visible(), 1);
    EXPECT_FALSE(db.InTransaction());
}

}  // namespace
