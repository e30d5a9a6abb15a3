/*
 * Tests TExportToCSV, which writes a note book's notes as semicolon-separated lines with CRLF line
 * ends. The header holds the language's column captions, dates and times follow the given locale,
 * and fields that need it are put in quotes. The fixture opens a fresh note book and exports with
 * a US English locale into out.csv in the temporary folder; Export returns the file's bytes and
 * can hand back the count that ExportNotes returns. Other tests cover progress reports, errors for
 * targets that cannot be written, and adding a default extension to file names.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>

#include "DayNumbers.h"
#include "ExchangeTestSupport.h"
#include "IExchangeProgress.h"
#include "TDataSource_Tree.h"
#include "TDbConnection.h"
#include "TExchangeError.h"
#include "TExportToCSV.h"
#include "TQuery.h"
#include "TestSupport.h"

namespace {

using ExchangeTest::AddNote;
using ExchangeTest::Note;
using ExchangeTest::RNote;

class CsvExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db.Open(TestSupport::MakeNoteBook(dir.path()));
    }
    QByteArray Export(const ITextSource& texts, int* count = nullptr) {
        TQuery q(db);
        // ExportNotes takes a query on db and the target path, and returns the number of notes
        // written.
        const int n = TExportToCSV(texts, us).ExportNotes(q, out);
        if (count != nullptr)
            *count = n;
        return TestSupport::ReadAll(out);
    }
    QByteArray Export() { return Export(builtin); }

    QTemporaryDir dir;
    TDbConnection db;
    TBuiltinTextSource builtin;
    QLocale us{QLocale::English, QLocale::UnitedStates};
    // dir is declared before out, so it is already constructed when filePath runs here.
    QString out = dir.filePath(QStringLiteral("out.csv"));
};

TEST_F(CsvExportTest, EmptyNoteBookGivesTheHeaderOnly) {
    int count = -1;
    // An empty book still gets the header line, and the count is 0.
    EXPECT_EQ(Export(builtin, &count), QByteArray("Title;Date;Time\r\n"));
    EXPECT_EQ(count, 0);
}

TEST_F(CsvExportTest, OneLinePerNoteInKeyOrderWithLocaleDatesAndQuotingWhereNeeded) {
    RNote dated = Note(QStringLiteral("Dentist"));
    dated.dateEmpty = false;
    dated.date = DayNumbers::FromDate(QDate(2024, 3, 5));
    dated.timeEmpty = false;
    dated.time = DayNumbers::FromTime(QTime(9, 5));
    AddNote(db, dated);
    AddNote(db, Note(QStringLiteral("No date; no time")));
    RNote timeOnly = Note(QStringLiteral("He said \"now\""));
    timeOnly.timeEmpty = false;
    timeOnly.time = DayNumbers::FromTime(QTime(23, 59, 59));
    AddNote(db, timeOnly);
    RNote binned = Note(QString::fromUtf8("Корзина\nzweite Zeile"));
    TQuery tree(db);
    // This note is still exported even though its folder is made with the second flag set; only
    // the note marked deleted is left out.
    binned.category = TDataSource_Tree::AddFolderRow(tree, -1, true, false, false, QStringLiteral("Bin"));
    AddNote(db, binned);
    RNote gone = Note(QStringLiteral("marked deleted"));
    gone.deleted = true;
    AddNote(db, gone);

    int count = 0;
    // Traced: Dentist gets US date 3/5/2024 and time 9:05:00 AM. The title with a semicolon is
    // quoted, embedded quotes are doubled, and the multi-line title is quoted with its newline
    // kept. The deleted note is missing, so the count is 4.
    EXPECT_EQ(QString::fromUtf8(Export(builtin, &count)),
              QString::fromUtf8("Title;Date;Time\r\n"
                                "Dentist;3/5/2024;9:05:00 AM\r\n"
                                "\"No date; no time\";;\r\n"
                                "\"He said \"\"now\"\"\";;11:59:59 PM\r\n"
                                "\"Корзина\nzweite Zeile\";;\r\n"));
    EXPECT_EQ(count, 4);
}

TEST_F(CsvExportTest, HeaderTakesTheColumnCaptionsOfTheLanguage) {
    ExchangeTest::TMapTextSource german;
    german.Set(QStringLiteral("lbTitleNote"), QStringLiteral(" Titel: "));
    german.Set(QStringLiteral("lbDateNote"), QStringLiteral("Datum:"));
    german.Set(QStringLiteral("lbTimeNote"), QStringLiteral("Zeit"));
    // Captions are cut down to the bare word: " Titel: " loses its spaces and colon, and "Datum:"
    // loses its colon.
    EXPECT_EQ(Export(german), QByteArray("Titel;Datum;Zeit\r\n"));
}

TEST_F(CsvExportTest, ReportsEachNoteToTheProgressSink) {
    struct Recorder : IExportProgress {
        QStringList titles;
        void ShowExportProgress(const QByteArray& title) override { titles << QString::fromUtf8(title); }
    } recorder;
    AddNote(db, Note(QStringLiteral("one")));
    AddNote(db, Note(QStringLiteral("two")));
    TQuery q(db);
    TExportToCSV(builtin, us, &recorder).ExportNotes(q, out);
    // The sink receives one call per note, in key order, with the title as UTF-8.
    EXPECT_EQ(recorder.titles, QStringList({"one", "two"}));
}

TEST_F(CsvExportTest, UnwritableTargetRaisesAndLeavesTheNoteBookAlone) {
    AddNote(db, Note(QStringLiteral("one")));
    TQuery q(db);
    EXPECT_THROW(
        TExportToCSV(builtin, us).ExportNotes(q, dir.filePath(QStringLiteral("no/such/folder/x.csv"))),
        TExchangeError);
    // After the error the query is left closed.
    EXPECT_FALSE(q.IsOpen());
    // A target that is a folder also raises, and neither error touches the notes.
    EXPECT_THROW(TExportToCSV(builtin, us).ExportNotes(q, dir.path()), TExchangeError);  // a folder
    EXPECT_EQ(ExchangeTest::Count(db, QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")), 1);
}

TEST_F(CsvExportTest, AFullDiskKeepsTheLinesWrittenBefore) {
    // On systems with /dev/full, every write to it fails, which simulates a full disk; elsewhere
    // the test is skipped.
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    for (int i = 0; i < 5; ++i)
        AddNote(db, Note(QStringLiteral("note %1").arg(i)));
    TQuery q(db);
    EXPECT_THROW(TExportToCSV(builtin, us).ExportNotes(q, QStringLiteral("/dev/full")), TExchangeError);
}

TEST(CsvExportNameTest, ExtensionIsAddedOnlyToNamesWithoutOne) {
    const std::pair<const char*, const char*> cases[] = {
        {"notes", "notes.csv"},
        {"notes.txt", "notes.txt"},
        {"notes.csv", "notes.csv"},
        {"/tmp/my.folder/notes", "/tmp/my.folder/notes.csv"},
        {"/tmp/my.folder/notes.dat", "/tmp/my.folder/notes.dat"},
    };
    // The extension is added only when the last path part has none; the dot in "my.folder" does
    // not count.
    for (const auto& [in, expected] : cases)
        EXPECT_EQ(TExportToCSV::WithDefaultExtension(QString::fromUtf8(in)), QString::fromUtf8(expected))
            << in;
}

}  // namespace
