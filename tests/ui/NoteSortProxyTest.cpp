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

// The order the proxy must give: a plain case-insensitive comparison of the trimmed titles, ties in
// the note book's order, whichever way the column is sorted.
std::vector<int> ExpectedOrder(const QStringList& titles, Qt::SortOrder order) {
    std::vector<int> expected(size_t(titles.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] = int(i);
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        const int c =
            QStringView(titles[a]).trimmed().compare(QStringView(titles[b]).trimmed(), Qt::CaseInsensitive);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    return expected;
}

class NoteSortProxyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db.Open(TestSupport::MakeNoteBook(dir.path()));
        db.Execute(QStringLiteral("INSERT INTO TBTREE (PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER) VALUES "
                                  "(-1,'All contact',0,1,0),(-1,'Bin',1,0,0);"));
    }
    // Adds the notes in this order (so the first has the smallest key) and lists All notes.
    void List(const QStringList& titles) {
        db.Execute(QStringLiteral("BEGIN;"));
        for (const QString& t : titles)
            db.Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE,CATEGORY,DELETERECORD,ALLCOMPLETE) VALUES (") +
                       SqlLiterals::Text(t) + QStringLiteral(",1,0,0);"));
        db.Execute(QStringLiteral("COMMIT;"));
        proxy.setSourceModel(&table);
        table.Reload(&query, 1, 1, 2, true);
        ASSERT_EQ(table.RowCount(), titles.size());
    }
    // The rows of the proxy as indexes into the titles listed.
    std::vector<int> Shown() const {
        std::vector<int> rows;
        for (int i = 0; i < proxy.rowCount(); ++i)
            rows.push_back(proxy.SourceRow(i));
        return rows;
    }

    QTemporaryDir dir;
    TDbConnection db;
    TQuery query{db};
    TDataSource_Table table{&query};
    TNoteSortProxy proxy;
};

TEST_F(NoteSortProxyTest, TitleOrderMatchesACaseInsensitiveCompareOfTheTrimmedTitles) {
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
    List(titles);
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        proxy.sort(TDataSource_Table::ColTitle, order);
        QStringList want, got;
        for (const int row : ExpectedOrder(titles, order))
            want << titles[row];
        for (const int row : Shown())
            got << table.TitleAt(row);
        EXPECT_EQ(got, want) << (order == Qt::AscendingOrder ? "ascending" : "descending");
        // Equal titles keep the note book's order: the three "The meeting" rows.
        std::vector<int> meetings;
        for (const int row : Shown())
            if (table.TitleAt(row).trimmed().compare(QLatin1String("the meeting"), Qt::CaseInsensitive) == 0)
                meetings.push_back(row);
        EXPECT_EQ(meetings, (std::vector<int>{0, 1, 2}));
    }
}

// A big folder is sorted in two halves at once; the merged order must be the same.
TEST_F(NoteSortProxyTest, ABigFolderSortsTheSameWay) {
    const QStringList words = {QStringLiteral("Don't forget: "), QStringLiteral("don't FORGET: "),
                               QStringLiteral("Weekly kitchen "), QStringLiteral(" Parcel"),
                               QStringLiteral("Zoë's "), QStringLiteral("A very long title that goes on past "),
                               QStringLiteral("東京 "), QStringLiteral("")};
    QStringList titles;
    quint32 seed = 7;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int i = 0; i < 30000; ++i)
        titles << words[next() % words.size()] + words[next() % words.size()] +
                      (next() % 3 == 0 ? QString() : QString::number(next() % 50));
    List(titles);
    for (const Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
        proxy.sort(TDataSource_Table::ColTitle, order);
        EXPECT_EQ(Shown(), ExpectedOrder(titles, order)) << (order == Qt::AscendingOrder ? "ascending" : "descending");
    }
}

}  // namespace
