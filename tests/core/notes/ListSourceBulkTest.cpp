/*
 * Tests for bulk moves on the note list sources (table, card and list view) through MoveOrDelete
 * and MoveFolderNotes. They use the fixture's statement log, its key constants for folders and the
 * bin, and its note helpers. MoveOrDelete takes note keys as strings and writes UPDATEs that join
 * up to 30 "(KEY = n)" terms with OR, working from the last key to the first. Moving into the bin
 * changes CATEGORY, while acting on notes already in the bin sets DELETERECORD and the day number
 * in DATEDELETE. MoveFolderNotes writes one UPDATE per folder, in the order given, and checks
 * every folder key before it writes anything.
 */
#include <stdexcept>

#include "ListSourceFixture.h"
#include "TDataSource_Card.h"
#include "TDataSource_ListView.h"
#include "TDataSource_Table.h"
#include "TDbError.h"

namespace {

class ListSourceBulk : public ListSourceFixture {
  protected:
    // Returns the new keys as strings, in insertion order, which is the form MoveOrDelete takes.
    QStringList AddNotes(int count, qint64 folder) {
        QStringList keys;
        for (int i = 0; i < count; ++i)
            keys << QString::number(AddNote(QStringLiteral("n%1").arg(i), folder));
        return keys;
    }
    // The condition is pasted into the SQL unchanged, so it may be any WHERE expression.
    int Count(const QString& where) {
        return Value(QStringLiteral("SELECT COUNT(*) FROM TBNOTE WHERE ") + where + QLatin1Char(';')).toInt();
    }
    // The keys named in an UPDATE statement, in the order written.
    static QStringList KeysOf(const QString& statement) {
        QStringList keys;
        const QString marker = QStringLiteral("(KEY = ");
        // Each match of "(KEY = " is followed by a key that runs up to the next ')'. For example,
        // "WHERE (KEY = 9)OR(KEY = 8);" gives 9 and 8.
        for (qsizetype at = statement.indexOf(marker); at >= 0; at = statement.indexOf(marker, at + 1)) {
            const qsizetype start = at + marker.size();
            keys << statement.mid(start, statement.indexOf(QLatin1Char(')'), start) - start);
        }
        return keys;
    }

    // One query on the fixture's connection serves both the sources and the helper reads.
    TQuery query{db};
};

TEST_F(ListSourceBulk, SixtyFiveNotesGoToTheBinInBatchesOf30FromTheEnd) {
    const QStringList keys = AddNotes(65, folderA);
    TDataSource_Table table(&query);
    table.MoveOrDelete(&query, keys, folderA, binKey, true);
    const QStringList updates = StatementsStartingWith(QStringLiteral("UPDATE"));
    ASSERT_EQ(updates.size(), 3);
    QStringList expectedOrder;
    // The keys reversed. 65 keys split into batches of 30, 30 and 5.
    for (qsizetype i = keys.size() - 1; i >= 0; --i)
        expectedOrder << keys[i];
    EXPECT_EQ(KeysOf(updates[0]), expectedOrder.mid(0, 30));
    EXPECT_EQ(KeysOf(updates[1]), expectedOrder.mid(30, 30));
    EXPECT_EQ(KeysOf(updates[2]), expectedOrder.mid(60, 5));
    // The third batch starts at reversed index 60, which is keys[64 - 60], that is keys[4].
    EXPECT_TRUE(updates[2].startsWith(
        QStringLiteral("UPDATE TBNOTE SET CATEGORY=%1 WHERE (KEY = %2)OR(KEY = ").arg(binKey).arg(keys[4])));
    EXPECT_EQ(Count(QStringLiteral("CATEGORY=%1").arg(binKey)), 65);
    // A move into the bin from a folder only changes the category and marks nothing deleted.
    EXPECT_EQ(Count(QStringLiteral("DELETERECORD<>0")), 0);
    // One transaction around the three statements.
    EXPECT_EQ(StatementsStartingWith(QStringLiteral("BEGIN")).size(), 1);
    EXPECT_EQ(StatementsStartingWith(QStringLiteral("COMMIT")).size(), 1);
    EXPECT_EQ(keys.size(), 65);
}

TEST_F(ListSourceBulk, OneNoteIsOneTermWithoutOr) {
    const QStringList keys = AddNotes(1, folderA);
    TDataSource_Card card(&query);
    // A single key gives one term, with no OR.
    card.MoveOrDelete(&query, keys, folderB, binKey, false);
    EXPECT_EQ(
        StatementsStartingWith(QStringLiteral("UPDATE")),
        QStringList{
            QStringLiteral("UPDATE TBNOTE SET CATEGORY=%1 WHERE (KEY = %2);").arg(folderB).arg(keys[0])});
    EXPECT_EQ(Count(QStringLiteral("CATEGORY=%1").arg(folderB)), 1);
}

TEST_F(ListSourceBulk, DeletingInTheBinMarksTheNotesDeletedToday) {
    const QStringList keys = AddNotes(3, binKey);
    const qint64 other = AddNote(QStringLiteral("stays"), binKey);
    TDataSource_ListView list(&query);
    // With the fixed clock, DATEDELETE gets the day number of FixedNow's date, 46095.
    list.SetClock(&FixedNow);
    // The source folder is the bin itself, so the notes are marked deleted in place rather than
    // moved. The keys again appear last to first.
    list.MoveOrDelete(&query, keys, binKey, binKey, true);
    EXPECT_EQ(StatementsStartingWith(QStringLiteral("UPDATE")),
              QStringList{QStringLiteral("UPDATE TBNOTE SET DELETERECORD=TRUE,DATEDELETE=46095 WHERE "
                                         "(KEY = %1)OR(KEY = %2)OR(KEY = %3);")
                              .arg(keys[2], keys[1], keys[0])});
    EXPECT_EQ(Count(QStringLiteral("DELETERECORD=1 AND DATEDELETE=46095 AND CATEGORY=%1").arg(binKey)), 3);
    // A bin note that was not in the key list keeps DELETERECORD at 0.
    EXPECT_EQ(Count(QStringLiteral("DELETERECORD=0 AND KEY=%1").arg(other)), 1);
}

TEST_F(ListSourceBulk, NothingWithoutQueryOrKeys) {
    const QStringList keys = AddNotes(2, folderA);
    TDataSource_Table table(&query);
    log.clear();
    // A null query, an empty key list and a null query for MoveFolderNotes each return before
    // writing anything, not even BEGIN.
    table.MoveOrDelete(nullptr, keys, folderB, binKey, false);
    table.MoveOrDelete(&query, QStringList(), folderB, binKey, false);
    table.MoveFolderNotes(nullptr, {QString::number(folderA)}, folderB);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(ListSourceBulk, AFailingBatchKeepsTheBatchesBeforeItAndRaises) {
    const QStringList keys = AddNotes(65, folderA);
    // The note in the middle of the second batch refuses to move.
    db.Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON TBNOTE WHEN OLD.KEY = %1 "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END;")
                   .arg(keys[20]));
    TDataSource_Table table(&query);
    EXPECT_THROW(table.MoveOrDelete(&query, keys, folderA, binKey, true), TDbError);
    // The failing second UPDATE is logged, and no third batch follows.
    EXPECT_EQ(StatementsStartingWith(QStringLiteral("UPDATE")).size(), 2);
    EXPECT_EQ(Count(QStringLiteral("CATEGORY=%1").arg(binKey)), 30);
    // The 30 notes now in the bin are exactly the first batch, keys[35] and above.
    EXPECT_EQ(Count(QStringLiteral("CATEGORY=%1 AND KEY>=%2").arg(binKey).arg(keys[35])), 30);
    EXPECT_FALSE(db.InTransaction());
}

TEST_F(ListSourceBulk, MoveFolderNotesMovesEachFolderInOrder) {
    AddNotes(2, folderA);
    AddNotes(3, folderB);
    // A note with no category must not be caught by either folder's UPDATE.
    AddNote(QStringLiteral("elsewhere"), QStringLiteral("NULL"));
    TDataSource_Table table(&query);
    // Folder B is given before folder A, and the statements follow that order.
    table.MoveFolderNotes(&query, {QString::number(folderB), QString::number(folderA)}, allKey);
    EXPECT_EQ(
        StatementsStartingWith(QStringLiteral("UPDATE")),
        (QStringList{
            QStringLiteral("UPDATE TBNOTE SET CATEGORY=%1 WHERE CATEGORY = %2;").arg(allKey).arg(folderB),
            QStringLiteral("UPDATE TBNOTE SET CATEGORY=%1 WHERE CATEGORY = %2;").arg(allKey).arg(folderA)}));
    EXPECT_EQ(Count(QStringLiteral("CATEGORY=%1").arg(allKey)), 5);
    EXPECT_EQ(Count(QStringLiteral("CATEGORY IS NULL")), 1);
}

TEST_F(ListSourceBulk, AFolderKeyThatIsNotANumberRaisesBeforeAnyMove) {
    AddNotes(2, folderA);
    TDataSource_Table table(&query);
    // The second folder key is not a number, so MoveFolderNotes throws std::invalid_argument
    // before moving folder A, even though folder A is valid and listed first.
    EXPECT_THROW(
        table.MoveFolderNotes(&query, {QString::number(folderA), QStringLiteral("1 OR 1=1")}, allKey),
        std::invalid_argument);
    EXPECT_TRUE(StatementsStartingWith(QStringLiteral("UPDATE")).isEmpty());
    EXPECT_EQ(Count(QStringLiteral("CATEGORY=%1").arg(folderA)), 2);
}

}  // namespace
