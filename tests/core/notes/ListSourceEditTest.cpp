/*
 * Tests for in-place edits through the Qt model interface of the note list sources, using a host
 * recorder and a fixed clock. A successful setData writes one UPDATE ending in "WHERE KEY = n" and
 * stores the new value in the cached row. It also emits dataChanged for that row and, for title,
 * date, time and completion, asks the host to refresh the schedule. Edits are refused, with
 * nothing written, when the host reports the note's editor open, when a date cannot be read, or on
 * the card's title row. A failed statement from setData is passed to the host's error list and
 * leaves the cached row unchanged, while SetColor throws instead.
 */
#include "DayNumbers.h"
#include "ListSourceFixture.h"
#include "TDataSource_Card.h"
#include "TDataSource_ListView.h"
#include "TDataSource_Table.h"
#include "TDbError.h"

namespace {

class ListSourceEdit : public ListSourceFixture {
  protected:
    // One note titled 'Report' with priority 3, colour 2, no date or time (DATEEMPTY and TIMEEMPTY
    // set), not complete, in folder A.
    void SetUp() override {
        ListSourceFixture::SetUp();
        key =
            Insert(QStringLiteral("TITLE,PRIORITY,COLOR,DATE_,DATEEMPTY,TIME_,TIMEEMPTY,ALLCOMPLETE,CATEGORY,"
                                  "DELETERECORD"),
                   QStringLiteral("'Report',3,2,NULL,1,NULL,1,0,%1,0").arg(folderA));
    }

    template <class Source>
    void Load(Source& source) {
        source.SetHost(&host);
        source.SetClock(&FixedNow);
        source.Reload(&query, folderA, allKey, binKey, true);
        ASSERT_EQ(source.RowCount(), 1);
        log.clear();
    }

    // Reads the stored value back from the database, so a check does not depend on the cached row.
    QString Column(const char* name) {
        return Value(QStringLiteral("SELECT %1 FROM TBNOTE WHERE KEY=%2;").arg(QLatin1String(name)).arg(key))
            .toString();
    }

    // The suffix every edit statement must end with.
    QString Where() const {
        return QStringLiteral(" WHERE KEY = ") + QString::number(key) + QLatin1Char(';');
    }

    TQuery query{db};
    ListSourceHostRecorder host;
    qint64 key = -1;
};

TEST_F(ListSourceEdit, TableCellEditsWriteTheirStatement) {
    const double today = DayNumbers::FromDate(FixedNow().date());  // 46095
    struct Case {
        int column;
        QVariant value;
        int role;
        QString statement;
        const char* dbColumn;
        QString stored;
        bool refreshesSchedule;
    };
    // Worked values: 1 May 2026 is 48 days after day 46095, giving 46143, and 13:00 is 13/24, or
    // 0.541666666666667. A cleared time takes the clock's 0.4375, which is 10:30. "Low" maps to 4,
    // while "Urgent", which has no match, and a null value both give -1. "White" maps to 6. Dates
    // come back from the database as reals, hence "46143.0".
    const std::vector<Case> cases = {
        {TDataSource_Table::ColTitle, QStringLiteral("O'Neil"), Qt::EditRole,
         QStringLiteral("UPDATE TBNOTE SET TITLE='O''Neil'"), "TITLE", QStringLiteral("O'Neil"), true},
        {TDataSource_Table::ColDate, QDate(2026, 5, 1), Qt::EditRole,
         QStringLiteral("UPDATE TBNOTE SET DATE_=46143,DATEEMPTY=FALSE"), "DATE_", QStringLiteral("46143.0"),
         true},
        // Clearing the date stores today, not an empty date.
        {TDataSource_Table::ColDate, QVariant(), Qt::EditRole,
         QStringLiteral("UPDATE TBNOTE SET DATE_=%1,DATEEMPTY=FALSE").arg(today), "DATE_",
         QStringLiteral("46095.0"), true},
        {TDataSource_Table::ColTime, QTime(13, 0), Qt::EditRole,
         QStringLiteral("UPDATE TBNOTE SET TIME_=0.541666666666667,TIMEEMPTY=FALSE"), "TIMEEMPTY",
         QStringLiteral("0"), true},
        // Clearing the time stores the current time of day.
        {TDataSource_Table::ColTime, QString(), Qt::EditRole,
         QStringLiteral("UPDATE TBNOTE SET TIME_=0.4375,TIMEEMPTY=FALSE"), "TIME_", QStringLiteral("0.4375"),
         true},
        {TDataSource_Table::ColPriority, QStringLiteral("Low"), Qt::EditRole,
         QStringLiteral("UPDATE TBNOTE SET PRIORITY=4"), "PRIORITY", QStringLiteral("4"), false},
        {TDataSource_Table::ColPriority, QStringLiteral("Urgent"), Qt::EditRole,
         QStringLiteral("UPDATE TBNOTE SET PRIORITY=-1"), "PRIORITY", QStringLiteral("-1"), false},
        {TDataSource_Table::ColPriority, QVariant(), Qt::EditRole,
         QStringLiteral("UPDATE TBNOTE SET PRIORITY=-1"), "PRIORITY", QStringLiteral("-1"), false},
        {TDataSource_Table::ColColor, 5, Qt::EditRole, QStringLiteral("UPDATE TBNOTE SET COLOR=5"), "COLOR",
         QStringLiteral("5"), false},
        {TDataSource_Table::ColColor, QStringLiteral("White"), Qt::EditRole,
         QStringLiteral("UPDATE TBNOTE SET COLOR=6"), "COLOR", QStringLiteral("6"), false},
        {TDataSource_Table::ColComplete, int(Qt::Checked), Qt::CheckStateRole,
         QStringLiteral("UPDATE TBNOTE SET ALLCOMPLETE=TRUE"), "ALLCOMPLETE", QStringLiteral("1"), true},
        {TDataSource_Table::ColComplete, false, Qt::EditRole,
         QStringLiteral("UPDATE TBNOTE SET ALLCOMPLETE=FALSE"), "ALLCOMPLETE", QStringLiteral("0"), true},
    };
    TDataSource_Table table(&query);
    Load(table);
    // All cases edit the same row in turn, so later cases overwrite earlier ones. The log and the
    // refresh count are reset for each case.
    for (const Case& c : cases) {
        log.clear();
        host.scheduleRefreshes = 0;
        const QModelIndex cell = table.index(0, c.column);
        int changed = 0;
        // Counts the dataChanged signals for this case only. The connection is dropped before the
        // next case.
        const auto connection = QObject::connect(&table, &QAbstractItemModel::dataChanged,
                                                 [&](const QModelIndex& from, const QModelIndex&) {
                                                     EXPECT_EQ(from.row(), 0);
                                                     ++changed;
                                                 });
        EXPECT_TRUE(table.setData(cell, c.value, c.role)) << c.statement.toStdString();
        QObject::disconnect(connection);
        EXPECT_EQ(log, QStringList{c.statement + Where()});
        EXPECT_EQ(Column(c.dbColumn), c.stored) << c.statement.toStdString();
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(host.scheduleRefreshes, c.refreshesSchedule ? 1 : 0) << c.statement.toStdString();
    }
    // The row holds what was stored last.
    const RDataNote& row = *table.RowAt(0);
    EXPECT_EQ(row.Title, QStringLiteral("O'Neil"));
    // The last date and time cases cleared the values, so the row holds today's date and the
    // clock's time, not 46143 or 13:00.
    EXPECT_EQ(row.Date, 46095.0);
    EXPECT_FALSE(row.DateEmpty);
    EXPECT_EQ(row.Time, 0.4375);
    EXPECT_FALSE(row.TimeEmpty);
    EXPECT_EQ(row.Priority, -1);
    EXPECT_EQ(row.Color, 6);
    EXPECT_FALSE(row.Complete);
    EXPECT_TRUE(host.errors.isEmpty());
}

TEST_F(ListSourceEdit, UnreadableDateIsRefused) {
    TDataSource_Table table(&query);
    Load(table);
    // Text that cannot be read as a date is refused before any statement, and the row still has no
    // date.
    EXPECT_FALSE(table.setData(table.index(0, TDataSource_Table::ColDate), QStringLiteral("next week")));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(table.RowAt(0)->DateEmpty);
}

TEST_F(ListSourceEdit, EditsAreRefusedWhileTheNotesEditorIsOpen) {
    // The host reports this note's editor as open, so every source must ask the host before
    // writing.
    host.openEditors.insert(key);
    TDataSource_Table table(&query);
    Load(table);
    TDataSource_Card card(&query);
    Load(card);
    TDataSource_ListView list(&query);
    Load(list);
    EXPECT_FALSE(table.setData(table.index(0, TDataSource_Table::ColTitle), QStringLiteral("new")));
    EXPECT_FALSE(
        table.setData(table.index(0, TDataSource_Table::ColComplete), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_FALSE(card.setData(card.index(0, TDataSource_Card::ColPriority), QStringLiteral("Low")));
    EXPECT_FALSE(list.setData(list.index(0), QStringLiteral("new")));
    // Each of the four refused edits asked the host once, with the note's key.
    EXPECT_EQ(host.asked, (QList<qint64>{key, key, key, key}));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(Column("TITLE"), QStringLiteral("Report"));
    EXPECT_EQ(Column("PRIORITY"), QStringLiteral("3"));
    EXPECT_EQ(table.TitleAt(0), QStringLiteral("Report"));
    EXPECT_EQ(host.scheduleRefreshes, 0);
}

TEST_F(ListSourceEdit, CardTitleTakesNoEdits) {
    TDataSource_Card card(&query);
    Load(card);
    const QModelIndex title = card.index(0, TDataSource_Card::ColTitle);
    // The card's title row is not editable, and setData on it is refused as well.
    EXPECT_FALSE(card.flags(title).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(card.setData(title, QStringLiteral("new")));
    EXPECT_TRUE(log.isEmpty());
    // Its other rows are written as in the table.
    EXPECT_TRUE(card.setData(card.index(0, TDataSource_Card::ColDate), QVariant()));
    // Clearing the date on a card stores today, as the table does.
    EXPECT_EQ(log, QStringList{QStringLiteral("UPDATE TBNOTE SET DATE_=46095,DATEEMPTY=FALSE") + Where()});
    EXPECT_EQ(host.scheduleRefreshes, 1);
}

TEST_F(ListSourceEdit, AFailedCellEditIsReportedAndChangesNothing) {
    db.Close();
    // The notebook is reopened with the second argument true, after which the UPDATEs in this test
    // fail.
    db.Open(path, true);
    TDataSource_Table table(&query);
    Load(table);
    // setData does not throw. It reports the failure to the host and returns false, and the cached
    // priority stays at 3.
    EXPECT_FALSE(table.setData(table.index(0, TDataSource_Table::ColPriority), QStringLiteral("Low")));
    EXPECT_EQ(host.errors.size(), 1);
    EXPECT_EQ(table.RowAt(0)->Priority, 3);
    TDataSource_ListView list(&query);
    Load(list);
    EXPECT_FALSE(list.setData(list.index(0), QStringLiteral("new")));
    EXPECT_EQ(host.errors.size(), 2);
    EXPECT_EQ(list.TitleAt(0), QStringLiteral("Report"));
    EXPECT_EQ(host.scheduleRefreshes, 1);  // the rename refreshes even when it fails
}

TEST_F(ListSourceEdit, SetColorWritesAndAnnouncesTheRow) {
    TDataSource_Table table(&query);
    Load(table);
    int changed = 0;
    QObject::connect(&table, &QAbstractItemModel::dataChanged, [&] { ++changed; });
    // SetColor takes the row and the note's key, writes the colour and updates the cached row.
    table.SetColor(&query, 0, key, 0);
    EXPECT_EQ(log, QStringList{QStringLiteral("UPDATE TBNOTE SET COLOR=0") + Where()});
    EXPECT_EQ(table.ColorAt(0), 0);
    EXPECT_EQ(Column("COLOR"), QStringLiteral("0"));
    EXPECT_EQ(changed, 1);

    // A statement that fails raises; the row keeps its stored colour and is still announced.
    db.Close();
    db.Open(path, true);
    // SetColor throws where setData only reports.
    EXPECT_THROW(table.SetColor(&query, 0, key, 4), TDbError);
    EXPECT_EQ(table.ColorAt(0), 0);
    EXPECT_EQ(changed, 2);
}

TEST_F(ListSourceEdit, RenameGivesTheTitleToTheFirstRowWithTheKey) {
    TDataSource_ListView list(&query);
    Load(list);
    // A 100,000-character title must be stored and cached whole.
    const QString longTitle(100'000, QLatin1Char('t'));
    list.RenameNote(&query, key, longTitle);
    EXPECT_EQ(list.TitleAt(0), longTitle);
    EXPECT_EQ(Column("TITLE"), longTitle);
    // In-place rename through the model refreshes the schedule.
    EXPECT_TRUE(list.setData(list.index(0), QStringLiteral("It's new")));
    // The log was not cleared after RenameNote, so the in-place rename's statement is the last
    // entry.
    EXPECT_EQ(log.last(), QStringLiteral("UPDATE TBNOTE SET TITLE='It''s new'") + Where());
    EXPECT_EQ(list.TitleAt(0), QStringLiteral("It's new"));
    EXPECT_EQ(host.scheduleRefreshes, 1);
}

}  // namespace
