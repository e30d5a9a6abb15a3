/*
 * Runs the command-line program through TestSupport::RunCli against a note book built in a
 * temporary folder, and checks its exit code, standard output and the files it writes. SetUp
 * creates the book, opens it with TDbConnection and inserts two TBTREE rows, a folder and a bin.
 * Add files notes under these keys with TNoteTransfer::Save and the fixture's query. The schedule
 * tests check the text and HTML day lists and the print tests check text, RTF, HTML and PDF
 * output. The last test checks exit code 2 for wrong use and 1 for missing or unwritable files.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

#include "DayNumbers.h"
#include "DocumentTestSupport.h"
#include "TDbConnection.h"
#include "TNoteTransfer.h"
#include "TQuery.h"
#include "TestSupport.h"

namespace {

using CliRun = TestSupport::CliResult;

CliRun Cli(const QStringList& args) { return TestSupport::RunCli(args); }

// The schedule and print subcommands on a note book whose notes are written here.
class DocumentCommandsTest : public ::testing::Test {
  protected:
    // The book must exist before Open, and both tree rows must be inserted before any test calls
    // Add, because Add files notes under allNotes by default. The row with FOLDERS set holds
    // notes; the row with BIN set is the bin, whose notes the schedule must leave out.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        book = TestSupport::MakeNoteBook(dir.path());
        db.Open(book);
        db.Execute(
            QStringLiteral("INSERT INTO TBTREE (PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER) "
                           "VALUES (-1,'All contact',FALSE,TRUE,FALSE);"));
        // Each key is read right after its own INSERT, before the next one.
        allNotes = db.LastInsertKey();
        db.Execute(
            QStringLiteral("INSERT INTO TBTREE (PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER) "
                           "VALUES (-1,'Bin',TRUE,FALSE,FALSE);"));
        bin = db.LastInsertKey();
    }

    // Stores one note and returns its key. An invalid QDate or QTime passes true as the second
    // argument of SetDate or SetTime, so the note has no date or time. A category of -2 means the
    // folder made in SetUp, so callers can pass bin or any other key. A body is stored as the
    // UTF-8 HTML that QTextDocument makes of it; an empty body leaves the body unset.
    qint64 Add(const QString& title, const QDate& date, const QTime& time, bool complete = false,
               const QString& bodyHtml = QString(), qint64 category = -2) {
        TNoteTransfer note;
        note.SetTitle(title);
        note.SetPriority(2);
        note.SetColor(3);
        note.SetDate(DayNumbers::FromDate(date), !date.isValid());
        note.SetTime(DayNumbers::FromTime(time), !time.isValid());
        note.SetComplete(complete);
        note.SetCategory(category == -2 ? allNotes : category);
        if (!bodyHtml.isEmpty()) {
            QTextDocument body;
            body.setHtml(bodyHtml);
            note.SetBody(body.toHtml().toUtf8());
        }
        note.Save(true, query);
        return note.Key();
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QString book;
    TDbConnection db;
    // query is built from db, so db must stay declared before it: members are initialised in
    // declaration order.
    TQuery query{db};
    // These stay -1 until SetUp stores the real keys.
    qint64 allNotes = -1;
    qint64 bin = -1;
};

// The only note is on 20 March, nine days after the requested day and outside the days the
// schedule lists, so the output is only the heading and the line saying there are no notes.
TEST_F(DocumentCommandsTest, ScheduleOfABookWithoutNotesOnThoseDays) {
    Add(QStringLiteral("later"), QDate(2024, 3, 20), QTime(9, 0));
    const CliRun r =
        Cli({QStringLiteral("schedule"), book, QStringLiteral("--day"), QStringLiteral("2024-03-11")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Notes\nThe nearest days there are no notes\n"));
}

// This test adds an open note on the 11th, a completed note without a time on the 12th, and a note
// in the bin on the 11th. With today set to the requested day, the 11th is headed Today and the
// 12th Tomorrow. A note without a time shows dots in the time column, and the binned note never
// appears.
TEST_F(DocumentCommandsTest, ScheduleListsTheDaysWithNotesAndLeavesOutTheBinAndCompletedOnRequest) {
    Add(QStringLiteral("Dentist"), QDate(2024, 3, 11), QTime(9, 5));
    const qint64 done = Add(QStringLiteral("Report"), QDate(2024, 3, 12), QTime(), true);
    Add(QStringLiteral("Binned"), QDate(2024, 3, 11), QTime(10, 0), false, QString(), bin);
    const QStringList base = {QStringLiteral("schedule"), book,
                              QStringLiteral("--day"),    QStringLiteral("2024-03-11"),
                              QStringLiteral("--today"),  QStringLiteral("2024-03-11")};

    CliRun r = Cli(base);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral(
                         "Notes\nToday\n  09:05    \t\tDentist\nTomorrow\n      ...        \t\tReport\n"));

    // --hide-completed drops Report, and with it the Tomorrow heading, which has no other note.
    r = Cli(base + QStringList{QStringLiteral("--hide-completed")});
    EXPECT_EQ(r.out, QStringLiteral("Notes\nToday\n  09:05    \t\tDentist\n"));

    // In HTML, each note links as note:- followed by its key, and the page title stays empty.
    r = Cli(base + QStringList{QStringLiteral("--format"), QStringLiteral("html")});
    EXPECT_TRUE(r.out.contains(QStringLiteral("href=\"note:-%1\"").arg(done))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("<title></title>")));
}

// Note a has braces and an apostrophe in its title and a bold non-ASCII body, which RTF must
// escape; note b has no date, time or body.
TEST_F(DocumentCommandsTest, PrintWritesEachFormat) {
    const QString a =
        QString::number(Add(QStringLiteral("Dentist {O'Neil}"), QDate(2024, 3, 11), QTime(9, 5), false,
                            QStringLiteral("<p>Ask about <b>Fr\u00fchst\u00fcck</b></p>")));
    const QString b = QString::number(Add(QStringLiteral("Shopping"), QDate(), QTime()));

    // The extension of --out picks the format; the text file must hold the body as plain text
    // under a "Note text" row.
    CliRun r = Cli(
        {QStringLiteral("print"), book, a, b, QStringLiteral("--out"), Path(QStringLiteral("notes.txt"))});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QLatin1String("printed notes: 2\n"))) << r.out.toStdString();
    const QString text = QString::fromUtf8(TestSupport::ReadAll(Path(QStringLiteral("notes.txt"))));
    EXPECT_TRUE(text.contains(QStringLiteral("Note text\nAsk about Fr\u00fchst\u00fcck\n")))
        << text.toStdString();
    // The second note has neither date nor time: no such rows.
    const QString second = text.mid(text.indexOf(QLatin1String("Shopping")));
    // The text from the second title to the end shows that b gives only its title and priority
    // rows; priority 2, set by Add, is written as Medium.
    EXPECT_EQ(second, QStringLiteral("Shopping\nPriority\tMedium \n"));

    r = Cli(
        {QStringLiteral("print"), book, a, b, QStringLiteral("--out"), Path(QStringLiteral("notes.rtf"))});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // ReadRtf checks that the file is well formed as well as giving its visible text.
    const DocumentTestSupport::RtfReading rtf =
        DocumentTestSupport::ReadRtf(TestSupport::ReadAll(Path(QStringLiteral("notes.rtf"))));
    EXPECT_TRUE(rtf.error.isEmpty()) << rtf.error.toStdString();
    EXPECT_TRUE(rtf.text.contains(QStringLiteral("Dentist {O'Neil}"))) << rtf.text.toStdString();
    EXPECT_TRUE(rtf.text.contains(QStringLiteral("Fr\u00fchst\u00fcck")));
    EXPECT_EQ(rtf.pictures, 2);  // one colour icon per title

    r = Cli({QStringLiteral("print"), book, a, QStringLiteral("--out"), Path(QStringLiteral("notes.htm"))});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString html = QString::fromUtf8(TestSupport::ReadAll(Path(QStringLiteral("notes.htm"))));
    EXPECT_TRUE(html.contains(QLatin1String("<title></title>")));
    // Pictures in HTML are embedded as base64 PNG data URLs, so the file needs no other file
    // beside it.
    EXPECT_TRUE(html.contains(QLatin1String("src=\"data:image/png;base64,")));
}

// Eight notes of twelve paragraphs each need several pages together, while one note alone fits on
// one page.
TEST_F(DocumentCommandsTest, PrintToPdfLaysOutPages) {
    QStringList keys;
    QString longBody;
    for (int i = 0; i < 12; ++i)
        longBody += QStringLiteral("<p>Paragraph %1 of a long note body.</p>").arg(i);
    for (int i = 0; i < 8; ++i)
        keys << QString::number(
            Add(QStringLiteral("Note %1").arg(i), QDate(2024, 3, 11), QTime(8, i), false, longBody));

    const CliRun one = Cli({QStringLiteral("print"), book, keys.first(), QStringLiteral("--out"),
                            Path(QStringLiteral("one.pdf"))});
    ASSERT_EQ(one.code, 0) << one.err.toStdString();
    const CliRun all = Cli(QStringList{QStringLiteral("print"), book} + keys +
                           QStringList{QStringLiteral("--out"), Path(QStringLiteral("all.pdf"))});
    ASSERT_EQ(all.code, 0) << all.err.toStdString();
    EXPECT_TRUE(all.out.startsWith(QLatin1String("printed notes: 8\n")));

    // This counts page objects: "/Type /Page" followed by anything but "s", so the "/Pages" tree
    // node is not counted.
    const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    const QByteArray small = TestSupport::ReadAll(Path(QStringLiteral("one.pdf")));
    const QByteArray big = TestSupport::ReadAll(Path(QStringLiteral("all.pdf")));
    ASSERT_TRUE(small.startsWith("%PDF-"));
    ASSERT_TRUE(big.startsWith("%PDF-"));
    // fromLatin1 maps each byte to one character, so binary PDF streams can be searched as text.
    const qsizetype smallPages = QString::fromLatin1(small).count(page);
    const qsizetype bigPages = QString::fromLatin1(big).count(page);
    EXPECT_EQ(smallPages, 1);
    EXPECT_GT(bigPages, 3);
    // A4 paper.
    EXPECT_TRUE(small.contains("/MediaBox [0 0 595")) << small.left(2000).toStdString();
}

// Exit code 2 covers wrong use: an option without its value, a date not in ISO form,
// --hide-completed without --day, a format schedule cannot write, print without --out, and an
// unknown extension. Exit code 1 covers a book or target folder that does not exist. Every error
// message must carry the program's prefix.
TEST_F(DocumentCommandsTest, WrongUseAndBadFiles) {
    const struct {
        QStringList args;
        int code;
    } cases[] = {
        {{QStringLiteral("schedule"), book, QStringLiteral("--day")}, 2},
        {{QStringLiteral("schedule"), book, QStringLiteral("--day"), QStringLiteral("11.03.2024")}, 2},
        {{QStringLiteral("schedule"), book, QStringLiteral("--today"), QStringLiteral("2024-03-11"),
          QStringLiteral("--hide-completed")},
         2},
        {{QStringLiteral("schedule"), book, QStringLiteral("--day"), QStringLiteral("2024-03-11"),
          QStringLiteral("--format"), QStringLiteral("pdf")},
         2},
        {{QStringLiteral("print"), book, QStringLiteral("1"), QStringLiteral("2")}, 2},
        {{QStringLiteral("print"), book, QStringLiteral("1"), QStringLiteral("--out"),
          Path(QStringLiteral("x.doc"))},
         2},
        {{QStringLiteral("schedule"), Path(QStringLiteral("missing.nnm")), QStringLiteral("--day"),
          QStringLiteral("2024-03-11")},
         1},
        {{QStringLiteral("print"), book, QStringLiteral("1"), QStringLiteral("--out"),
          Path(QStringLiteral("no/such/folder.pdf"))},
         1},
    };
    for (const auto& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(u' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("norvo-cli: "))) << r.err.toStdString();
    }
    // Rejecting the .doc target must not leave a file behind.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("x.doc"))));
}

}  // namespace
