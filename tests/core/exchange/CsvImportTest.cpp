/*
 * Tests CSV import. TFillFields reads a file's header and builds a field map of RFieldMapRow rows
 * that says which file column fills each note field, and TGetFieldsAsImport reads the lines with
 * that map and inserts one note per line into a target folder. The fixture creates a note book
 * with an "Imported" folder. Import writes the bytes to in.csv, builds the automatic map from its
 * header, imports with a US English locale, and returns every note read back from the book. The
 * tests cover the defaults of new notes, round trips through export, the rules for reading lines,
 * values that cannot be parsed, mapping choices, large or random input, and an error in the middle
 * of an import.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTime>
#include <stdexcept>

#include "DayNumbers.h"
#include "ExchangeTestSupport.h"
#include "IExchangeProgress.h"
#include "TDataSource_Tree.h"
#include "TDbConnection.h"
#include "TExportToCSV.h"
#include "TFillFields.h"
#include "TGetFieldsAsImport.h"
#include "TQuery.h"
#include "TestSupport.h"

namespace {

using ExchangeTest::AddNote;
using ExchangeTest::Note;
using ExchangeTest::ReadNotes;
using ExchangeTest::RNote;
using ExchangeTest::Titles;

// Day and At turn a calendar date or a clock time into the day-number doubles that notes store, so
// expected values use the same scale.
double Day(int y, int m, int d) {
    return DayNumbers::FromDate(QDate(y, m, d));
}
double At(int h, int m, int s = 0) {
    return DayNumbers::FromTime(QTime(h, m, s));
}

class CsvImportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db.Open(TestSupport::MakeNoteBook(dir.path()));
        TQuery q(db);
        // Every import in these tests goes into this folder, and each note's category is checked
        // against it.
        folder = TDataSource_Tree::AddFolderRow(q, -1, false, false, true, QStringLiteral("Imported"));
    }
    QString Write(const QByteArray& bytes) {
        return TestSupport::WriteFile(dir.path(), QStringLiteral("in.csv"), bytes);
    }
    // The field map as the master fills it from the file's header.
    QVector<RFieldMapRow> AutoMap(const QString& file) {
        TFillFields fill(texts);
        fill.LoadFieldMap(file);
        return fill.Rows();
    }
    // Imports the bytes with the automatic map and returns the notes inserted.
    QVector<RNote> Import(const QByteArray& bytes, int* count = nullptr) {
        const QString file = Write(bytes);
        return ImportWith(file, AutoMap(file), count);
    }
    QVector<RNote> ImportWith(const QString& file, const QVector<RFieldMapRow>& map, int* count = nullptr) {
        TQuery q(db);
        TGetFieldsAsImport import(q, us);
        import.ImportFile(file, folder, map);
        // This equality holds only because each test starts from an empty book or clears TBNOTE
        // before importing.
        EXPECT_EQ(import.ImportedCount(), ReadNotes(db).size());
        if (count != nullptr)
            *count = import.ImportedCount();
        return ReadNotes(db);
    }

    QTemporaryDir dir;
    TDbConnection db;
    TBuiltinTextSource texts;
    QLocale us{QLocale::English, QLocale::UnitedStates};
    qint64 folder = -1;
};

TEST_F(CsvImportTest, ImportedNotesHaveTheDefaultsTheTargetFolderAndNewGuids) {
    // The second line has no Date or Time fields, so both are stored as NULL, which makes exactly
    // 1 row match the NULL query.
    const auto notes = Import("Title;Date;Time\r\nDentist;3/5/2024;9:05 AM\r\nOnly a title\r\n");
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0].title, QStringLiteral("Dentist"));
    EXPECT_FALSE(notes[0].dateEmpty);
    EXPECT_EQ(notes[0].date, Day(2024, 3, 5));
    EXPECT_FALSE(notes[0].timeEmpty);
    EXPECT_NEAR(notes[0].time, At(9, 5), 1e-9);
    EXPECT_EQ(notes[1].title, QStringLiteral("Only a title"));
    EXPECT_TRUE(notes[1].dateEmpty);
    EXPECT_TRUE(notes[1].timeEmpty);
    EXPECT_EQ(ExchangeTest::Count(
                  db, QStringLiteral("SELECT COUNT(*) FROM TBNOTE WHERE DATE_ IS NULL OR TIME_ IS NULL;")),
              1);
    // Each GUID must be a braced, upper-case version 4 UUID whose variant digit is 8, 9, A or B.
    const QRegularExpression guid(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}$"));
    for (const RNote& n : notes) {
        // Imported notes get priority 3 and colour 2 whatever the file holds.
        EXPECT_EQ(n.priority, 3);
        EXPECT_EQ(n.color, 2);
        EXPECT_EQ(n.category, folder);
        EXPECT_FALSE(n.deleted || n.complete || n.remind || n.repetition || n.action || n.expirationUse);
        EXPECT_TRUE(guid.match(n.guid).hasMatch()) << n.guid.toStdString();
        EXPECT_TRUE(n.body.isEmpty());
    }
    // Each note gets its own GUID.
    EXPECT_NE(notes[0].guid, notes[1].guid);
}

TEST_F(CsvImportTest, ExportThenImportGivesBackTitlesDatesAndTimes) {
    TDbConnection source;
    source.Open(TestSupport::MakeNoteBook(dir.path(), QStringLiteral("source.nnm")));
    const QStringList titles = {QStringLiteral("plain"),
                                QStringLiteral("with ; separator"),
                                QStringLiteral("\"quoted\" and \"\"doubled\"\""),
                                QStringLiteral("two\r\nlines and\nmore"),
                                QString::fromUtf8("Ünïcödé ✓ 日本語 😀"),
                                QStringLiteral(";"),
                                QStringLiteral("\"")};
    for (int i = 0; i < titles.size(); ++i) {
        RNote n = Note(titles[i]);
        // With i % 3 == 2, notes 2 and 5 have no date; with i % 2 == 1, notes 1, 3 and 5 have no
        // time. For example, i = 6 gives 18:42:06.
        n.dateEmpty = i % 3 == 2;
        n.date = Day(2020 + i, 1 + i, 10 + i);
        n.timeEmpty = i % 2 == 1;
        n.time = At(i * 3, i * 7, i);
        AddNote(source, n);
    }
    // Each locale exports and imports with the same locale, so dates such as 1/10/2020 in the US
    // form and 10.01.2020 in the German form must both read back.
    for (const QLocale& locale : {us, QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
        // The target is cleared for each locale, so notes can be compared by position with the
        // source.
        db.Execute(QStringLiteral("DELETE FROM TBNOTE;"));
        const QString file = dir.filePath(QStringLiteral("roundtrip.csv"));
        TQuery sq(source);
        TExportToCSV(texts, locale).ExportNotes(sq, file);
        TQuery q(db);
        TGetFieldsAsImport import(q, locale);
        import.ImportFile(file, folder, AutoMap(file));
        const auto before = ReadNotes(source);
        const auto after = ReadNotes(db);
        ASSERT_EQ(after.size(), before.size()) << locale.name().toStdString();
        for (int i = 0; i < before.size(); ++i) {
            EXPECT_EQ(after[i].title, before[i].title) << locale.name().toStdString();
            EXPECT_EQ(after[i].dateEmpty, before[i].dateEmpty);
            if (!before[i].dateEmpty) {
                EXPECT_EQ(after[i].date, before[i].date);
            }
            EXPECT_EQ(after[i].timeEmpty, before[i].timeEmpty);
            if (!before[i].timeEmpty) {
                // Times are fractions of a day stored as doubles, so they are compared within a
                // tolerance.
                EXPECT_NEAR(after[i].time, before[i].time, 1e-9);
            }
        }
    }
}

TEST_F(CsvImportTest, LinesBecomeNotesByTheReadingRules) {
    struct Case {
        const char* name;
        QByteArray file;
        QStringList titles;
    };
    // An opening quote that is never closed is kept as text, and the line ends at its line break.
    // A byte that is not valid UTF-8 (the \xE9 case) is still read and gives "café". In "title
    // column anywhere", the line "y" has no second field, so that note's title is empty.
    const Case cases[] = {
        {"blank lines are skipped", "Title;Date\r\n\r\none\r\n   \r\ntwo\r\n", {"one", "two"}},
        {"blank lines before the header", "\r\n  \r\nTitle;Date\r\nfirst\r\n", {"first"}},
        {"a line of only ';' is a note with an empty title", "Title;Date\r\n;\r\n", {""}},
        {"extra fields are ignored", "Title;Date;Time\r\na;1/2/2024;;x;y;z\r\n", {"a"}},
        {"title column anywhere", "Other;Title\r\nx;first\r\ny\r\n", {"first", ""}},
        {"empty file", "", {}},
        {"header only", "Title;Date;Time\r\n", {}},
        {"only separators", ";;;\r\n;;\r\n;\r\n", {}},
        {"CR-only line ends", "Title\ra\rb\r", {"a", "b"}},
        {"unbalanced quote", "Title;Date\r\n\"open;1/2/2024\r\nnext\r\n", {"\"open", "next"}},
        {"byte order mark", "\xEF\xBB\xBFTitle\r\nbom\r\n", {"bom"}},
        {"not UTF-8", "Title\r\ncaf\xE9\r\n", {QString::fromUtf8("café")}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty TBNOTE, so Import returns only that case's notes.
        db.Execute(QStringLiteral("DELETE FROM TBNOTE;"));
        EXPECT_EQ(Titles(Import(c.file)), c.titles) << c.name;
    }
}

TEST_F(CsvImportTest, ValuesThatAreNoDateOrTimeLeaveTheNoteWithoutOne) {
    const auto notes = Import("Title;Date;Time\r\na;someday;noon\r\nb;13:00;3/5/2024\r\n");
    ASSERT_EQ(notes.size(), 2);
    // "someday" and "noon" parse as neither date nor time, so both fields stay empty.
    EXPECT_TRUE(notes[0].dateEmpty);
    EXPECT_TRUE(notes[0].timeEmpty);
    // A time alone as a date is day 0; a date alone as a time is midnight.
    EXPECT_FALSE(notes[1].dateEmpty);
    EXPECT_EQ(notes[1].date, 0.0);
    EXPECT_FALSE(notes[1].timeEmpty);
    EXPECT_EQ(notes[1].time, 0.0);
}

TEST_F(CsvImportTest, LowerCaseHeaderIsMatchedButImportedOnlyWhenChosenAgain) {
    const QString file = Write("title;date;time\r\nsmall;1/2/2024;10:00\r\n");
    TFillFields fill(texts);
    fill.LoadFieldMap(file);
    // FileColumns keeps the header's own letter case, but the automatic rows name the canonical
    // captions Title, Date and Time.
    EXPECT_EQ(fill.FileColumns(), QStringList({"title", "date", "time"}));
    ASSERT_EQ(fill.Rows().size(), 3);
    EXPECT_EQ(fill.Rows()[0].Caption, QStringLiteral("Title"));
    EXPECT_EQ(fill.Rows()[0].FileColumn, QStringLiteral("Title"));
    EXPECT_EQ(fill.Rows()[1].FileColumn, QStringLiteral("Date"));
    EXPECT_EQ(fill.Rows()[2].FileColumn, QStringLiteral("Time"));

    TQuery q(db);
    TGetFieldsAsImport first(q, us);
    first.ImportFile(file, folder, fill.Rows());
    // The file was read, but no column is named "Title" in that case, so no line became a note.
    EXPECT_TRUE(first.Imported());
    EXPECT_EQ(first.ImportedCount(), 0);

    // Chosen from the drop-down: the header's own letter case.
    fill.SetFileColumn(ENoteField::Title, QStringLiteral("title"));
    fill.SetFileColumn(ENoteField::Date, QStringLiteral("date"));
    fill.SetFileColumn(ENoteField::Time, QStringLiteral("time"));
    const auto notes = ImportWith(file, fill.Rows());
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].title, QStringLiteral("small"));
    EXPECT_EQ(notes[0].date, Day(2024, 1, 2));
    EXPECT_NEAR(notes[0].time, At(10, 0), 1e-9);
}

TEST_F(CsvImportTest, TwoFieldsMappedToOneColumnFillOnlyTheFirst) {
    const QString file = Write("When;Title\r\n1/2/2024;x\r\n");
    TFillFields fill(texts);
    fill.LoadFieldMap(file);
    // Date and Time both point at "When"; only the first field, Date, is filled, and Time stays
    // empty.
    fill.SetFileColumn(ENoteField::Date, QStringLiteral("When"));
    fill.SetFileColumn(ENoteField::Time, QStringLiteral("When"));
    const auto notes = ImportWith(file, fill.Rows());
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].title, QStringLiteral("x"));
    EXPECT_FALSE(notes[0].dateEmpty);
    EXPECT_TRUE(notes[0].timeEmpty);
}

TEST_F(CsvImportTest, WithoutAMappedRowNothingIsReadOrImported) {
    TFillFields fill(texts);
    // Neither column matches a note field, so no row is mapped and ImportFile returns without
    // reading the file, which does not exist.
    fill.FillFromHeader({QStringLiteral("A"), QStringLiteral("B")});
    TQuery q(db);
    TGetFieldsAsImport import(q, us);
    import.ImportFile(dir.filePath(QStringLiteral("never-read.csv")), folder, fill.Rows());
    EXPECT_FALSE(import.Imported());
    EXPECT_EQ(import.ImportedCount(), 0);
}

TEST_F(CsvImportTest, BigAndOddFilesImportWhatTheyCan) {
    // One 10 MB line.
    QByteArray big = "Title\r\n";
    // A single 10 MiB line is kept whole as one title.
    big += QByteArray(10 * 1024 * 1024, 'x');
    auto notes = Import(big);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].title.size(), 10 * 1024 * 1024);

    // 10,000 columns, the title in the last one.
    db.Execute(QStringLiteral("DELETE FROM TBNOTE;"));
    QByteArray wide;
    QByteArray row;
    // 9999 numbered columns plus "Title" make 10,000 columns. The second data row ends in ";"
    // after its 9999 values, so its title field is empty.
    for (int i = 0; i < 9999; ++i) {
        wide += "c" + QByteArray::number(i) + ";";
        row += QByteArray::number(i) + ";";
    }
    notes = Import(wide + "Title\r\n" + row + "last\r\n" + row + "\r\n");
    EXPECT_EQ(Titles(notes), QStringList({"last", ""}));

    // Binary noise: whatever lines it has become notes or nothing; no error, nothing half written.
    db.Execute(QStringLiteral("DELETE FROM TBNOTE;"));
    // A fixed seed keeps the noise the same on every run.
    QRandomGenerator rnd(7);
    QByteArray noise = "Title;Date\r\n";
    for (int i = 0; i < 200000; ++i)
        noise += char(rnd.bounded(256));
    int count = -1;
    notes = Import(noise, &count);
    EXPECT_EQ(count, notes.size());
    EXPECT_GT(count, 0);
}

TEST_F(CsvImportTest, AnErrorKeepsTheNotesInsertedBeforeItAndNoPartOfTheNext) {
    struct FailAtThird : IImportProgress {
        int seen = 0;
        // The third report throws. Only "one" and "two" remain afterwards, so a line's report
        // comes before its note is inserted, and notes inserted earlier stay.
        void ShowImportProgress(const QString&) override {
            if (++seen == 3)
                throw std::runtime_error("stopped");
        }
    } sink;
    const QString file = Write("Title\r\none\r\ntwo\r\nthree\r\nfour\r\n");
    TQuery q(db);
    TGetFieldsAsImport import(q, us, &sink);
    EXPECT_THROW(import.ImportFile(file, folder, AutoMap(file)), std::runtime_error);
    EXPECT_EQ(import.ImportedCount(), 2);
    // The exception leaves no transaction open on the connection.
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(Titles(ReadNotes(db)), QStringList({"one", "two"}));
}

}  // namespace
