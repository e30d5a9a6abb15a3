#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "SqlLiterals.h"
#include "TDataSource_Table.h"
#include "TDbConnection.h"
#include "TNoteSortProxy.h"
#include "TQuery.h"
#include "TestSupport.h"

namespace {

// Titles sorted by the table's header must come out as a plain case-insensitive comparison of the
// trimmed titles orders them, ties in the note book's order, whichever way the column is sorted.
TEST(NoteSortProxy, TitleOrderMatchesACaseInsensitiveCompareOfTheTrimmedTitles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TDbConnection db;
    db.Open(TestSupport::MakeNoteBook(dir.path()));
    db.Execute(QStringLiteral("INSERT INTO TBTREE (PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER) VALUES "
                              "(-1,'All contact',0,1,0),(-1,'Bin',1,0,0);"));
    const QStringList titles = {
        QStringLiteral("The meeting"),          // shares its first four letters with many
        QStringLiteral("the Meeting"),          // equal to the first but for case
        QStringLiteral("  The meeting  "),      // and but for blanks
        QStringLiteral("Then"),
        QStringLiteral("The Monday plan"),    // differ after the first four letters
        QStringLiteral("The minutes"),
        QStringLiteral("The meetings list"),
        QStringLiteral("The"),
        QStringLiteral("Th"),
        QStringLiteral(""),
        QStringLiteral("   "),
        QStringLiteral("A very long title that goes on past the key: alpha"),
        QStringLiteral("A very long title that goes on past the key: Beta"),
        QStringLiteral("a VERY long title that goes on past the key: alpha"),
        QStringLiteral("A very long title that goes on past the key"),
        QStringLiteral("A very long title that goes on past the ke"),
        QStringLiteral("Ärger"),
        QStringLiteral("ärger"),
        QStringLiteral("Zebra"),
        QStringLiteral("zebra crossing"),
        QStringLiteral("Юбилей"),
        QStringLiteral("юбилей"),
        QStringLiteral("1st"),
        QStringLiteral("_under"),
        QStringLiteral("[bracket"),
    };
    std::vector<int> keys;
    for (const QString& t : titles) {
        db.Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE,CATEGORY,DELETERECORD,ALLCOMPLETE) VALUES (") +
                   SqlLiterals::Text(t) + QStringLiteral(",1,0,0);"));
        keys.push_back(int(db.LastInsertKey()));
    }

    TQuery query(db);
    TDataSource_Table table(&query);
    TNoteSortProxy proxy;
    proxy.setSourceModel(&table);
    table.Reload(&query, 1, 1, 2, true);
    ASSERT_EQ(table.RowCount(), titles.size());

    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        proxy.sort(TDataSource_Table::ColTitle, order);
        std::vector<int> expected(size_t(titles.size()));
        for (size_t i = 0; i < expected.size(); ++i)
            expected[i] = int(i);
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            const int c = QStringView(titles[a]).trimmed().compare(QStringView(titles[b]).trimmed(),
                                                                  Qt::CaseInsensitive);
            return order == Qt::AscendingOrder ? c < 0 : c > 0;
        });
        QStringList want, got;
        for (int i = 0; i < proxy.rowCount(); ++i) {
            want << titles[expected[size_t(i)]];
            got << table.TitleAt(proxy.SourceRow(i));
        }
        EXPECT_EQ(got, want) << (order == Qt::AscendingOrder ? "ascending" : "descending");
        // Equal titles keep the note book's order: the keys of the three "The meeting" rows.
        QList<qint64> meetingKeys;
        for (int i = 0; i < proxy.rowCount(); ++i)
            if (table.TitleAt(proxy.SourceRow(i)).trimmed().compare(QLatin1String("the meeting"),
                                                                      Qt::CaseInsensitive) == 0)
                meetingKeys << table.KeyAt(proxy.SourceRow(i));
        EXPECT_EQ(meetingKeys, (QList<qint64>{keys[0], keys[1], keys[2]}));
    }
}

}  // namespace
