/*
 * Tests for searching and sorting on the note list sources. FilterByTitle keeps the rows whose
 * title contains the text regardless of case, keeps their order and resets the model once. A card
 * also matches the date shown in the current locale's short format. The list view's Sort orders by
 * title, priority, colour, completion, date or time, and orders priority and colour by their
 * display names, which come from the text source. Sort settings are shared by all list views: each
 * Sort stores its settings there, and creating a list view resets them to ascending by title.
 */
#include <QLocale>
#include <numeric>

#include "ITextSource.h"
#include "ListSourceFixture.h"
#include "TDataSource_Card.h"
#include "TDataSource_ListView.h"
#include "TDataSource_Table.h"

namespace {

class ListSourceFind : public ListSourceFixture {
  protected:
    // Applies the search, then reads the titles left, in row order.
    QStringList TitlesAfterFind(TNoteListSource& source, const QString& text) {
        source.FilterByTitle(text);
        QStringList out;
        for (int i = 0; i < source.RowCount(); ++i)
            out << source.TitleAt(i);
        return out;
    }
    TQuery query{db};
};

TEST_F(ListSourceFind, FindIgnoresCaseAndDropsBlankTitles) {
    // "  rep  " matches, while "r e p" has spaces between the letters and does not. The blank
    // titles cannot match.
    for (const char* title : {"Report", "PREPARE", "   ", "", "Other", "  rep  ", "r e p"})
        AddNote(QLatin1String(title), folderA);
    TDataSource_Table table(&query);
    table.Reload(&query, folderA, allKey, binKey, true);
    int resets = 0;
    QObject::connect(&table, &QAbstractItemModel::modelReset, [&] { ++resets; });
    // Kept rows stay in their order.
    EXPECT_EQ(TitlesAfterFind(table, QStringLiteral("rep")),
              (QStringList{QStringLiteral("Report"), QStringLiteral("PREPARE"), QStringLiteral("  rep  ")}));
    // The whole search gives one modelReset, not one signal per removed row.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(table.rowCount(), 3);
}

TEST_F(ListSourceFind, CardsAlsoMatchTheShortDate) {
    const QString dated = QStringLiteral("TITLE,DATE_,DATEEMPTY,CATEGORY,DELETERECORD");
    Insert(dated, QStringLiteral("'Lunch',46095,0,%1,0").arg(folderA));    // 14 March 2026
    Insert(dated, QStringLiteral("'Dinner',46096,0,%1,0").arg(folderA));   // 15 March 2026
    Insert(dated, QStringLiteral("'Undated',46095,1,%1,0").arg(folderA));  // no date shown, none matched
    // A blank title with a shown date.
    Insert(dated, QStringLiteral("'   ',46095,0,%1,0").arg(folderA));
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Checks the locale's short date first, so that "3/14" is sure to be part of the date the card
    // shows.
    ASSERT_EQ(us.toString(QDate(2026, 3, 14), QLocale::ShortFormat), QStringLiteral("3/14/26"));

    TDataSource_Card card(&query);
    card.SetLocale(us);
    card.Reload(&query, folderA, allKey, binKey, true);
    EXPECT_EQ(TitlesAfterFind(card, QStringLiteral("3/14")),
              (QStringList{QStringLiteral("Lunch"), QStringLiteral("   ")}));
    // Reloaded first, so the next search runs over all four notes and not just the two left by the
    // previous one.
    card.Reload(&query, folderA, allKey, binKey, true);
    EXPECT_EQ(TitlesAfterFind(card, QStringLiteral("DINN")), QStringList{QStringLiteral("Dinner")});

    TDataSource_Table table(&query);
    table.Reload(&query, folderA, allKey, binKey, true);
    // The table does not match dates, so nothing is left.
    EXPECT_EQ(TitlesAfterFind(table, QStringLiteral("3/14")), QStringList());
}

class ListSourceSort : public ListSourceFixture {
  protected:
    QStringList Sorted(TDataSource_ListView& list, const TDataSource_ListView::SortSettings& settings) {
        list.Sort(settings);
        QStringList out;
        for (int i = 0; i < list.RowCount(); ++i)
            out << list.TitleAt(i);
        return out;
    }
    TQuery query{db};
};

TEST_F(ListSourceSort, PriorityAndColourSortByNameNotCode) {
    const QStringList names = {"Highest", "Hight", "Medium", "None", "Low", "Lowest", "Unknown"};
    // Codes run from 6 down to 0, so insertion order is the reverse of code order. Each note's
    // priority and colour equal its code, and its title is the priority name of that code.
    for (int code = 6; code >= 0; --code)
        Insert(QStringLiteral("TITLE,PRIORITY,COLOR,CATEGORY,DELETERECORD"),
               QStringLiteral("'%1',%2,%2,%3,0").arg(names[code]).arg(code).arg(folderA));
    TDataSource_ListView list(&query);
    list.Reload(&query, folderA, allKey, binKey, true);
    TDataSource_ListView::SortSettings byPriority;
    byPriority.ByTitle = false;
    byPriority.ByPriority = true;
    // Name order is not code order: Low(4) and Lowest(5) come before Medium(2).
    const QStringList ascending = {"Highest", "Hight", "Low", "Lowest", "Medium", "None", "Unknown"};
    EXPECT_EQ(Sorted(list, byPriority), ascending);
    byPriority.Ascending = false;
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(Sorted(list, byPriority), descending);

    // Colour names: Blue(4) Green(3) Orange(1) Red(0) Violet(5) White(6) Yellow(2); titles are priority
    // names.
    TDataSource_ListView::SortSettings byColor;
    byColor.ByTitle = false;
    byColor.ByColor = true;
    // By colour name: Blue(4) is titled "Low", Green(3) "None", Orange(1) "Hight", Red(0)
    // "Highest", Violet(5) "Lowest", White(6) "Unknown" and Yellow(2) "Medium".
    EXPECT_EQ(Sorted(list, byColor),
              (QStringList{"Low", "None", "Hight", "Highest", "Lowest", "Unknown", "Medium"}));
}

// In another language the names, and so the order, differ.
struct ReversedNames : ITextSource {
    // Only priority names are replaced. The entry minus its last character is read as a number n,
    // and the name becomes "P" followed by 9 - n. As the expected order shows, this gives higher
    // codes lower names.
    QString Text(const QString& section, const QString& entry, const QString& builtin) const override {
        if (section != QLatin1String("cbPriority_T"))
            return builtin;
        return QStringLiteral("P") + QString::number(9 - entry.left(entry.size() - 1).toInt());
    }
};

TEST_F(ListSourceSort, NamesComeFromTheCurrentLanguage) {
    for (int code = 0; code < 7; ++code)
        Insert(QStringLiteral("TITLE,PRIORITY,CATEGORY,DELETERECORD"),
               QStringLiteral("'c%1',%1,%2,0").arg(code).arg(folderA));
    // Code 42 has no priority name.
    Insert(QStringLiteral("TITLE,PRIORITY,CATEGORY,DELETERECORD"),
           QStringLiteral("'stray',42,%1,0").arg(folderA));
    ReversedNames texts;
    TDataSource_ListView list(&query);
    list.SetTextSource(&texts);
    list.Reload(&query, folderA, allKey, binKey, true);
    TDataSource_ListView::SortSettings byPriority;
    byPriority.ByTitle = false;
    byPriority.ByPriority = true;
    // A code without a name has the empty name and comes first.
    EXPECT_EQ(Sorted(list, byPriority), (QStringList{"stray", "c6", "c5", "c4", "c3", "c2", "c1", "c0"}));
}

TEST_F(ListSourceSort, TitleCompletionDateAndTimeOrders) {
    const QString columns = QStringLiteral("TITLE,ALLCOMPLETE,DATE_,DATEEMPTY,TIME_,CATEGORY,DELETERECORD");
    // Times 0.75, 0.5, 0.25 and 0 make the time order the reverse of insertion order.
    Insert(columns, QStringLiteral("'beta',1,46095,0,0.75,%1,0").arg(folderA));
    Insert(columns, QStringLiteral("'Alpha',0,NULL,1,0.5,%1,0").arg(folderA));  // no date: day 0
    Insert(columns, QStringLiteral("'_under',0,9999,0,0.25,%1,0").arg(folderA));
    Insert(columns, QStringLiteral("'gamma',1,100000,0,0,%1,0").arg(folderA));
    TDataSource_ListView list(&query);
    list.Reload(&query, folderA, allKey, binKey, true);
    using S = TDataSource_ListView::SortSettings;
    struct Case {
        const char* what;
        S settings;
        QStringList titles;
    };
    S byTitle;
    S byCompletion;
    byCompletion.ByTitle = false;
    byCompletion.ByCompletion = true;
    S byDate;
    byDate.ByTitle = false;
    byDate.ByDate = true;
    S byTime = byDate;
    byTime.ByDate = false;
    byTime.ByTime = true;
    S byTimeDown = byTime;
    byTimeDown.Ascending = false;
    const std::vector<Case> cases = {
        // a..z fold to upper case; '_' (0x5F) sorts after the upper-case letters.
        {"title", byTitle, {"Alpha", "beta", "gamma", "_under"}},
        // Printed day serials compare as text: "0" < "100000" < "46095" < "9999".
        {"date", byDate, {"Alpha", "gamma", "beta", "_under"}},
        {"time", byTime, {"gamma", "_under", "Alpha", "beta"}},
        {"time descending", byTimeDown, {"beta", "Alpha", "_under", "gamma"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sorted(list, c.settings), c.titles) << c.what;
    // Completed notes last when ascending; the order among equals is left open.
    const QStringList completion = Sorted(list, byCompletion);
    // Ascending by completion puts the two incomplete notes first and the two completed ones last.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list.RowAt(i)->Complete, i >= 2) << completion[i].toStdString();
    // The last Sort stored its settings in the shared settings.
    EXPECT_EQ(TDataSource_ListView::SharedSortSettings().ByCompletion, true);
}

// A big list (sorted in two halves at once) comes out as the plain comparison orders it, equal
// titles in the order they had, both ways.
TEST_F(ListSourceSort, ABigListSortsByTitleAsItsComparisonSays) {
    // Titles repeat, differ only by case, or hold an apostrophe, '_', non-ASCII or empty parts, so
    // many compare equal or nearly equal.
    const QStringList parts = {QStringLiteral("Don't forget: "), QStringLiteral("don't FORGET: "),
                               QStringLiteral("_Parcel "), QStringLiteral("Zoë's "), QStringLiteral("東京 "),
                               QStringLiteral("A very long title that goes on past "), QStringLiteral("")};
    quint32 seed = 11;
    // A linear congruential generator with a fixed seed, returning bits 16 to 30 of the new state,
    // so every run writes the same 25,000 titles.
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    // All the inserts run in one transaction.
    db.Execute(QStringLiteral("BEGIN;"));
    for (int i = 0; i < 25000; ++i)
        AddNote(parts[next() % parts.size()] + parts[next() % parts.size()] + QString::number(next() % 40), folderA);
    db.Execute(QStringLiteral("COMMIT;"));
    TDataSource_ListView list(&query);
    list.Reload(&query, folderA, allKey, binKey, true);
    ASSERT_EQ(list.RowCount(), 25000);
    // The expected order is built from the list's current order on each pass, so keeping equal
    // titles in place is checked against the order the previous sort left. The third pass starts
    // from the descending result.
    for (const bool ascending : {true, false, true}) {
        std::vector<int> expected(size_t(list.RowCount()));
        std::iota(expected.begin(), expected.end(), 0);
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            const int c = TDataSource_ListView::CompareText(list.TitleAt(a), list.TitleAt(b));
            return ascending ? c < 0 : c > 0;
        });
        QList<qint64> want;
        for (const int row : expected)
            want << list.KeyAt(row);
        // The positional form of Sort, with the first argument ascending.
        list.Sort(ascending, true, false, false, false, false, false);
        QList<qint64> got;
        for (int i = 0; i < list.RowCount(); ++i)
            got << list.KeyAt(i);
        EXPECT_EQ(got, want) << (ascending ? "ascending" : "descending");
    }
}

TEST_F(ListSourceSort, SortKeepsSelectionsOnTheirNotesAndCreateResetsTheSettings) {
    for (const char* title : {"c", "a", "b"})
        AddNote(QLatin1String(title), folderA);
    TDataSource_ListView list(&query);
    list.Reload(&query, folderA, allKey, binKey, true);
    // A persistent index on row 0, which is "c".
    const QPersistentModelIndex held(list.index(0));  // "c"
    int layouts = 0;
    QObject::connect(&list, &QAbstractItemModel::layoutChanged, [&] { ++layouts; });
    list.Sort(true, true, false, false, false, false, false);
    EXPECT_EQ(list.TitleAt(0), QStringLiteral("a"));
    // "c" moves to row 2, and the persistent index follows it through the single layoutChanged.
    EXPECT_EQ(held.row(), 2);
    EXPECT_EQ(list.data(held).toString(), QStringLiteral("c"));
    EXPECT_EQ(layouts, 1);

    list.Sort(false, false, false, false, false, true, false);
    EXPECT_FALSE(TDataSource_ListView::SharedSortSettings().Ascending);
    // Creating this list view resets the shared settings.
    TDataSource_ListView another(&query);
    const TDataSource_ListView::SortSettings& shared = TDataSource_ListView::SharedSortSettings();
    EXPECT_TRUE(shared.Ascending && shared.ByTitle);
    EXPECT_FALSE(shared.ByCompletion || shared.ByPriority || shared.ByColor || shared.ByDate ||
                 shared.ByTime);
}

}  // namespace
