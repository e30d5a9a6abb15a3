/*
 * Tests for the note-list sources (table, card and list view), which load the notes of one folder.
 * Reload runs the statement that TNoteListSource::SelectStatement builds from the folder, the All
 * notes key, the Bin key and the completed flag. It then fills the rows and frees the shared
 * query; outside a TResetBatch, each change signals one model reset. The tests check which notes
 * each folder lists, that the SELECTs use the covering list index, the reset and progress reports,
 * failure handling, and how cells render codes, dates, NULLs and translated names.
 */
#include <algorithm>

#include "DayNumbers.h"
#include "ITextSource.h"
#include "ListSourceFixture.h"
#include "TDataSource_Card.h"
#include "TDataSource_ListView.h"
#include "TDataSource_Table.h"
#include "TDbError.h"

namespace {

// Sorted, so comparisons do not depend on the order in which the source keeps its rows.
QStringList Titles(const TNoteListSource& source) {
    QStringList out;
    for (int i = 0; i < source.RowCount(); ++i)
        out << source.TitleAt(i);
    out.sort();
    return out;
}

// Needs no database: the fixed head selects the list columns of non-deleted notes, and only the
// tail changes with the folder and the completed flag.
TEST(ListSourceStatement, FolderBinAndCompletionTerms) {
    const QString head = QStringLiteral(
        "SELECT "
        "TBNOTE.ACTION_,TBNOTE.REPETITION,TBNOTE.REMIND,TBNOTE.ALLCOMPLETE,TBNOTE.COLOR,TBNOTE.PRIORITY,"
        "TBNOTE.TIME_,TBNOTE.DATE_,TBNOTE.TIMEEMPTY,TBNOTE.DATEEMPTY,TBNOTE.KEY,TBNOTE.TITLE,TBNOTE."
        "EXPIRATIONUSE "
        "FROM TBNOTE WHERE (DELETERECORD=FALSE)");
    struct Case {
        qint64 folder;
        bool showCompleted;
        const char* where;
    };
    // All notes 1, Recycle Bin 2.
    const Case cases[] = {
        {1, true, "AND((TBNOTE.CATEGORY<>2)or(TBNOTE.CATEGORY IS NULL));"},
        {1, false, "AND((TBNOTE.CATEGORY<>2)or(TBNOTE.CATEGORY IS NULL))AND(ALLCOMPLETE=FALSE);"},
        {2, true, "AND(TBNOTE.CATEGORY=2)AND(TBNOTE.CATEGORY=2);"},
        {7, true, "AND((TBNOTE.CATEGORY<>2)or(TBNOTE.CATEGORY IS NULL))AND(TBNOTE.CATEGORY=7);"},
        {-3, false,
         "AND((TBNOTE.CATEGORY<>2)or(TBNOTE.CATEGORY IS "
         "NULL))AND(TBNOTE.CATEGORY=-3)AND(ALLCOMPLETE=FALSE);"},
    };
    // Traced: folder 7 gets the bin exclusion followed by CATEGORY=7; the All notes key adds no
    // folder term; the bin key repeats CATEGORY=2; showCompleted false appends ALLCOMPLETE=FALSE.
    for (const Case& c : cases)
        EXPECT_EQ(TNoteListSource::SelectStatement(c.folder, 1, 2, c.showCompleted),
                  head + QLatin1String(c.where))
            << c.folder << " " << c.showCompleted;
}

class ListSourceLoad : public ListSourceFixture {};

TEST_F(ListSourceLoad, ReloadRunsTheStatementForTheFolder) {
    AddNote(QStringLiteral("x"), folderA);
    TDataSource_Table table(nullptr);
    TQuery query(db);
    // Cleared after the source and query exist, so only the reload's own statements are searched.
    log.clear();
    table.Reload(&query, folderA, allKey, binKey, false);
    EXPECT_TRUE(log.contains(TNoteListSource::SelectStatement(folderA, allKey, binKey, false)));
    EXPECT_EQ(table.RowCount(), 1);
    EXPECT_FALSE(query.IsOpen());  // the shared query is free again
}

TEST_F(ListSourceLoad, WhichNotesEachFolderLists) {
    AddNote(QStringLiteral("in A"), folderA);
    AddNote(QStringLiteral("in B"), folderB);
    AddNote(QStringLiteral("no folder"), QStringLiteral("NULL"));
    AddNote(QStringLiteral("missing folder"), 999);
    AddNote(QStringLiteral("in all notes"), allKey);
    AddNote(QStringLiteral("in bin"), binKey);
    const qint64 done = AddNote(QStringLiteral("done in A"), folderA);
    db.Execute(QStringLiteral("UPDATE TBNOTE SET ALLCOMPLETE=1 WHERE KEY=%1;").arg(done));
    const qint64 gone = AddNote(QStringLiteral("deleted"), folderA);
    db.Execute(QStringLiteral("UPDATE TBNOTE SET DELETERECORD=1 WHERE KEY=%1;").arg(gone));
    const qint64 goneInBin = AddNote(QStringLiteral("deleted in bin"), binKey);
    db.Execute(QStringLiteral("UPDATE TBNOTE SET DELETERECORD=1 WHERE KEY=%1;").arg(goneInBin));

    struct Case {
        qint64 folder;
        bool showCompleted;
        QStringList titles;
    };
    // All notes lists every non-deleted note outside the bin, including notes with a NULL or
    // unknown category. A user folder lists only its direct notes. A key with no folder row still
    // matches its notes. Deleted rows never show, not even in the bin.
    const std::vector<Case> cases = {
        {allKey, true, {"done in A", "in A", "in B", "in all notes", "missing folder", "no folder"}},
        {allKey, false, {"in A", "in B", "in all notes", "missing folder", "no folder"}},
        {binKey, true, {"in bin"}},
        {folderA, true, {"done in A", "in A"}},  // not the notes of B below it
        {folderA, false, {"in A"}},
        {folderB, true, {"in B"}},
        {999, true, {"missing folder"}},
    };
    TQuery query(db);
    TDataSource_Table table(&query);
    for (const Case& c : cases) {
        table.Reload(&query, c.folder, allKey, binKey, c.showCompleted);
        EXPECT_EQ(Titles(table), c.titles) << "folder " << c.folder << " completed " << c.showCompleted;
    }
}

// A list must not read the note bodies: on a big note book that is most of the file.
TEST_F(ListSourceLoad, ListsAndTheirCountsReadTheListIndexNotTheNotes) {
    AddNote(QStringLiteral("x"), folderA);
    TQuery query(db);
    TDataSource_Table table(&query);
    struct Case {
        qint64 folder;
        bool showCompleted;
    };
    for (const Case c : {Case{allKey, true}, Case{allKey, false}, Case{folderA, true}, Case{binKey, false}}) {
        log.clear();
        table.Reload(&query, c.folder, allKey, binKey, c.showCompleted);
        QStringList selects;
        for (const QString& statement : log)
            if (statement.startsWith(QLatin1String("SELECT")))
                selects << statement;
        // Each reload must issue exactly two SELECTs; on failure the statements are printed joined
        // by newlines.
        ASSERT_EQ(selects.size(), 2) << selects.join(QLatin1Char('\n')).toStdString();
        for (const QString& statement : selects) {
            TQuery plan(db);
            // SQLite's plan rows carry their detail text in the last column; some step must use
            // IX_TBNOTE_LIST as a covering index, which means the answer comes from the index
            // without reading table rows.
            plan.SetSQL(QStringLiteral("EXPLAIN QUERY PLAN ") + statement);
            QString detail;
            for (plan.Open(); !plan.Eof(); plan.Next())
                detail += plan.AsString(plan.FieldCount() - 1) + QLatin1Char('\n');
            EXPECT_TRUE(detail.contains(QLatin1String("COVERING INDEX IX_TBNOTE_LIST"))) << detail.toStdString();
        }
    }
}

TEST_F(ListSourceLoad, OneResetAndProgressAfterEveryRow) {
    for (int i = 0; i < 3; ++i)
        AddNote(QStringLiteral("n%1").arg(i), folderA);
    TQuery query(db);
    ListSourceHostRecorder host;
    TDataSource_ListView list(&query);
    list.SetHost(&host);
    int aboutToReset = 0, reset = 0, inserted = 0;
    QObject::connect(&list, &QAbstractItemModel::modelAboutToBeReset, [&] { ++aboutToReset; });
    QObject::connect(&list, &QAbstractItemModel::modelReset, [&] { ++reset; });
    QObject::connect(&list, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    // A full reload is one model reset, never a run of row inserts.
    list.Reload(&query, allKey, allKey, binKey, true);
    EXPECT_EQ(aboutToReset, 1);
    EXPECT_EQ(reset, 1);
    EXPECT_EQ(inserted, 0);
    // Progress is reported once per row as (index, total, false) and then as a final (0, total,
    // true), so three notes give four reports.
    const std::vector<std::tuple<int, int, bool>> expected = {
        {0, 3, false}, {1, 3, false}, {2, 3, false}, {0, 3, true}};
    EXPECT_EQ(host.progress, expected);
    EXPECT_EQ(list.rowCount(), 3);

    // An empty folder still ends with the finished report.
    host.progress.clear();
    list.Reload(&query, folderB, allKey, binKey, true);
    EXPECT_EQ(host.progress, (std::vector<std::tuple<int, int, bool>>{{0, 0, true}}));
    EXPECT_EQ(reset, 2);
}

TEST_F(ListSourceLoad, AReloadAndAFilterInOneBatchAreOneReset) {
    AddNote(QStringLiteral("apple"), folderA);
    AddNote(QStringLiteral("pear"), folderA);
    TQuery query(db);
    TDataSource_Table table(&query);
    int aboutToReset = 0, reset = 0, rowsAtReset = -1;
    QObject::connect(&table, &QAbstractItemModel::modelAboutToBeReset, [&] { ++aboutToReset; });
    QObject::connect(&table, &QAbstractItemModel::modelReset, [&] {
        ++reset;
        rowsAtReset = table.rowCount();
    });
    {
        // While the batch lives, resets are held back; leaving the scope emits a single reset that
        // already reflects every change made inside it.
        TNoteListSource::TResetBatch batch(table);
        table.Reload(&query, folderA, allKey, binKey, true);
        // The filter ignores case: APP keeps apple and drops pear, so one row is left.
        table.FilterByTitle(QStringLiteral("APP"));
        EXPECT_EQ(reset, 0);
    }
    EXPECT_EQ(aboutToReset, 1);
    EXPECT_EQ(reset, 1);
    EXPECT_EQ(rowsAtReset, 1);  // the views first see the filtered rows
    // Outside a batch each one resets on its own.
    table.Reload(&query, folderA, allKey, binKey, true);
    table.FilterByTitle(QStringLiteral("pear"));
    // Without a batch, the reload and the filter each reset once: 1 from the batch plus 2 makes 3.
    EXPECT_EQ(reset, 3);
}

// A reload with a null query clears the rows. Accessors on out-of-range rows (0 when empty, or -1)
// answer -1 for key and colour and an empty title instead of failing.
TEST_F(ListSourceLoad, WithoutAQueryTheSourceIsEmpty) {
    AddNote(QStringLiteral("x"), folderA);
    TQuery query(db);
    TDataSource_Card card(&query);
    card.Reload(&query, allKey, allKey, binKey, true);
    ASSERT_EQ(card.RowCount(), 1);
    card.Reload(nullptr, allKey, allKey, binKey, true);
    EXPECT_EQ(card.RowCount(), 0);
    EXPECT_EQ(card.KeyAt(0), -1);
    EXPECT_EQ(card.ColorAt(0), -1);
    EXPECT_EQ(card.TitleAt(0), QString());
    EXPECT_EQ(card.KeyAt(-1), -1);
}

// The first reload succeeds. The column rename then makes the next SELECT fail: Reload throws
// TDbError but still emits the matching end of reset, leaves no rows and closes the query.
TEST_F(ListSourceLoad, AFailedReloadRaisesAndEndsTheReset) {
    AddNote(QStringLiteral("x"), folderA);
    TQuery query(db);
    TDataSource_Table table(&query);
    table.Reload(&query, allKey, allKey, binKey, true);
    int begun = 0, ended = 0;
    QObject::connect(&table, &QAbstractItemModel::modelAboutToBeReset, [&] { ++begun; });
    QObject::connect(&table, &QAbstractItemModel::modelReset, [&] { ++ended; });
    db.Execute(QStringLiteral("ALTER TABLE TBNOTE RENAME COLUMN EXPIRATIONUSE TO GONE;"));
    EXPECT_THROW(table.Reload(&query, allKey, allKey, binKey, true), TDbError);
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_FALSE(query.IsOpen());
}

TEST_F(ListSourceLoad, TableCellsFollowTheColumnRules) {
    // Two notes in folder A: one with every field set, and one with a blank title, unknown
    // priority 7, colour -1 and both empty flags set.
    const qint64 k = Insert(
        QStringLiteral(
            "TITLE,PRIORITY,COLOR,DATE_,DATEEMPTY,TIME_,TIMEEMPTY,ALLCOMPLETE,REMIND,CATEGORY,DELETERECORD"),
        QStringLiteral("'  Report  ',1,4,46095,0,0.75,0,1,1,%1,0").arg(folderA));
    Insert(
        QStringLiteral(
            "TITLE,PRIORITY,COLOR,DATE_,DATEEMPTY,TIME_,TIMEEMPTY,ALLCOMPLETE,REMIND,CATEGORY,DELETERECORD"),
        QStringLiteral("'   ',7,-1,46095,1,0.5,1,0,0,%1,0").arg(folderA));
    TQuery query(db);
    TDataSource_Table t(&query);
    t.Reload(&query, folderA, allKey, binKey, true);
    ASSERT_EQ(t.RowCount(), 2);
    // Row order is not fixed, so the fully set row is found by its key.
    const int full = t.KeyAt(0) == k ? 0 : 1;
    const int bare = 1 - full;
    const auto cell = [&](int row, int column, int role = Qt::DisplayRole) {
        return t.data(t.index(row, column), role);
    };

    // The title is shown trimmed, and codes show their names: priority 1 shows Hight with image
    // index 1, colour 4 shows Blue. Day number 46095 is expected as 2026-03-14, and day fraction
    // 0.75 as 18:00.
    EXPECT_EQ(cell(full, TDataSource_Table::ColTitle).toString(), QStringLiteral("Report"));
    EXPECT_EQ(cell(full, TDataSource_Table::ColPriority).toString(), QStringLiteral("Hight"));
    EXPECT_EQ(cell(full, TDataSource_Table::ColPriority, TNoteListSource::ImageIndexRole).toInt(), 1);
    EXPECT_EQ(cell(full, TDataSource_Table::ColColor).toString(), QStringLiteral("Blue"));
    EXPECT_EQ(cell(full, TDataSource_Table::ColDate).toDate(), QDate(2026, 3, 14));
    EXPECT_EQ(cell(full, TDataSource_Table::ColTime).toTime(), QTime(18, 0));
    EXPECT_EQ(cell(full, TDataSource_Table::ColComplete, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // REMIND=1 gives image index 0 in the remind column, while the bare row's 0 gives no image at
    // all.
    EXPECT_EQ(cell(full, TDataSource_Table::ColRemind, TNoteListSource::ImageIndexRole), QVariant(0));
    EXPECT_EQ(cell(full, TDataSource_Table::ColTitle, TNoteListSource::KeyRole).toLongLong(), k);

    // Blank title, codes without an entry, flagged-empty date and time, no reminder.
    EXPECT_EQ(cell(bare, TDataSource_Table::ColTitle).toString(), QString());
    // Codes without a name, and dates or times flagged empty, give an invalid QVariant rather than
    // a default value.
    for (int column : {TDataSource_Table::ColPriority, TDataSource_Table::ColColor,
                       TDataSource_Table::ColDate, TDataSource_Table::ColTime})
        EXPECT_FALSE(cell(bare, column).isValid()) << column;
    EXPECT_FALSE(cell(bare, TDataSource_Table::ColRemind, TNoteListSource::ImageIndexRole).isValid());
    EXPECT_EQ(cell(bare, TDataSource_Table::ColComplete, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // Roles a cell does not serve.
    EXPECT_FALSE(cell(full, TDataSource_Table::ColTitle, Qt::ToolTipRole).isValid());
    EXPECT_FALSE(cell(full, TDataSource_Table::ColTitle, Qt::CheckStateRole).isValid());
}

// Priority and colour names come from the language; the cell's value stays the entry value.
struct GermanCodes : ITextSource {
    // Answers only priority entry 2T and colour entry 5T, and hands back the builtin text for
    // every other lookup.
    QString Text(const QString& section, const QString& entry, const QString& builtin) const override {
        if (section == QLatin1String("cbPriority_T") && entry == QLatin1String("2T"))
            return QStringLiteral("Hoch");
        if (section == QLatin1String("ColorEx_T") && entry == QLatin1String("5T"))
            return QStringLiteral("Blau");
        return builtin;
    }
};

TEST_F(ListSourceLoad, NamesShownComeFromTheLanguage) {
    Insert(QStringLiteral("TITLE,PRIORITY,COLOR,CATEGORY,DELETERECORD"),
           QStringLiteral("'n',1,4,%1,0").arg(folderA));
    TQuery query(db);
    GermanCodes german;
    TDataSource_Card card(&query);
    card.SetTextSource(&german);
    card.Reload(&query, folderA, allKey, binKey, true);
    const QModelIndex priority = card.index(0, TDataSource_Card::ColPriority);
    // The display role goes through the text source, while the edit role keeps the builtin text:
    // priority code 1 is looked up as entry 2T (Hoch) and colour code 4 as entry 5T (Blau).
    EXPECT_EQ(card.data(priority, Qt::DisplayRole).toString(), QStringLiteral("Hoch"));
    EXPECT_EQ(card.data(priority, Qt::EditRole).toString(), QStringLiteral("Hight"));
    EXPECT_EQ(card.data(card.index(0, TDataSource_Card::ColColor)).toString(), QStringLiteral("Blau"));
    EXPECT_EQ(NoteCodeTexts::GetPriorityText(&german, 1), QStringLiteral("Hoch"));
    // With a null text source the builtin names apply: colour 6 has one (White), while colour 7
    // and priority -1 have none and give an empty string.
    EXPECT_EQ(NoteCodeTexts::GetColorText(nullptr, 6), QStringLiteral("White"));
    EXPECT_EQ(NoteCodeTexts::GetColorText(nullptr, 7), QString());
    EXPECT_EQ(NoteCodeTexts::GetPriorityText(nullptr, -1), QString());
}

TEST_F(ListSourceLoad, NullInEveryColumnLoads) {
    // Every column except DELETERECORD is NULL, so the row still passes the DELETERECORD=FALSE
    // term.
    const qint64 k = Insert(
        QStringLiteral(
            "TITLE,PRIORITY,DATE_,DATEEMPTY,TIME_,TIMEEMPTY,NOTE,COLOR,ALLCOMPLETE,REMIND,REPETITION,ACTION_,"
            "EXPIRATIONUSE,CATEGORY,DELETERECORD,DATEDELETE,GUID_ID"),
        QStringLiteral("NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,0,NULL,NULL"));
    // With DELETERECORD NULL too the row does not pass (DELETERECORD=FALSE).
    Insert(QStringLiteral("TITLE,DELETERECORD"), QStringLiteral("'no flag',NULL"));
    TQuery query(db);
    TDataSource_Table t(&query);
    t.Reload(&query, allKey, allKey, binKey, true);
    ASSERT_EQ(t.RowCount(), 1);
    EXPECT_EQ(t.KeyAt(0), k);
    EXPECT_EQ(t.TitleAt(0), QString());
    // NULL reads as 0 or false: code 0, day 0, not completed.
    EXPECT_EQ(t.ColorAt(0), 0);
    // Day 0 in the date column reads as 1899-12-30.
    EXPECT_EQ(t.data(t.index(0, TDataSource_Table::ColDate)).toDate(), QDate(1899, 12, 30));
    // Every column is read in each role once; only that no read throws or crashes is checked.
    for (int c = 0; c < t.columnCount(); ++c)
        for (int role : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::CheckStateRole),
                         int(TNoteListSource::ImageIndexRole)})
            t.data(t.index(0, c), role);  // answers without failing
    t.Reload(&query, binKey, allKey, binKey, true);
    EXPECT_EQ(t.RowCount(), 0);  // NULL folder is never the bin
}

TEST_F(ListSourceLoad, StrayCodesHaveNoName) {
    // 4294967299 is 2^32 + 3: cut to 32 bits it would read as 3 ("None").
    const char* codes[] = {"-1",         "-2147483648",          "7",    "2147483647",
                           "4294967299", "-9223372036854775808", "1e300"};
    // Each code serves as title, priority and colour at once, so a failing row is named by its
    // code; 1e300 is stored as a real value, not an integer.
    for (const char* code : codes)
        Insert(QStringLiteral("TITLE,PRIORITY,COLOR,CATEGORY,DELETERECORD"),
               QStringLiteral("'%1',%1,%1,%2,0").arg(QLatin1String(code)).arg(folderA));
    TQuery query(db);
    TDataSource_Table t(&query);
    t.Reload(&query, folderA, allKey, binKey, true);
    ASSERT_EQ(t.RowCount(), int(std::size(codes)));
    for (int r = 0; r < t.RowCount(); ++r) {
        const std::string code = t.TitleAt(r).toStdString();
        EXPECT_FALSE(t.data(t.index(r, TDataSource_Table::ColPriority)).isValid()) << code;
        EXPECT_FALSE(t.data(t.index(r, TDataSource_Table::ColColor)).isValid()) << code;
        EXPECT_FALSE(
            t.data(t.index(r, TDataSource_Table::ColColor), TNoteListSource::ImageIndexRole).isValid())
            << code;
        // ColorAt may keep the stray value, but the value must stay outside the named range 0..6.
        EXPECT_TRUE(t.ColorAt(r) < 0 || t.ColorAt(r) > 6) << code;
    }
}

// The 'az' filter can only match across the last two characters, so the note is found only if the
// title was loaded whole and matching ignores case.
TEST_F(ListSourceLoad, HugeTitleLoadsWhole) {
    const QString title = QString(99'999, QLatin1Char('a')) + QLatin1Char('Z');
    AddNote(title, folderA);
    TQuery query(db);
    TDataSource_ListView list(&query);
    list.Reload(&query, folderA, allKey, binKey, true);
    ASSERT_EQ(list.RowCount(), 1);
    EXPECT_EQ(list.TitleAt(0), title);
    EXPECT_EQ(list.data(list.index(0)).toString().size(), 100'000);
    list.FilterByTitle(QStringLiteral("az"));
    EXPECT_EQ(list.RowCount(), 1);
}

}  // namespace
