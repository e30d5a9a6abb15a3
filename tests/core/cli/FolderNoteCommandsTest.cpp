/*
 * Runs the command-line program on a test note book for the folder and note commands: folders,
 * list, add, move, delete, mkfolder and rmfolder. The fixture writes folders and notes straight
 * into the tables with SQL. Each test then runs commands through TestSupport::RunCli and reads
 * rows back, either with one-value queries or through the note transfer and body document classes.
 * Refusals must exit 1 with one error line and wrong use must exit 2 with a usage text; in both
 * cases a snapshot of the book taken before must equal one taken after. One test repeats each
 * change with a fault plan at every successive step to show that a failed change leaves the file's
 * bytes unchanged.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTextDocument>

#include "../base/NoteBookFiles.h"
#include "DayNumbers.h"
#include "SqlLiterals.h"
#include "TDbConnection.h"
#include "TNoteBodyDocument.h"
#include "TNoteTransfer.h"
#include "TQuery.h"
#include "TestSupport.h"

using NoteBookFiles::Snapshot;
using NoteBookFiles::Take;

namespace {

using CliRun = TestSupport::CliResult;

// faultPlan is left empty by every test except the fault test, which passes fail:N.
CliRun Cli(const QStringList& args, const QString& faultPlan = QString()) {
    return TestSupport::RunCli(args, faultPlan);
}

// The rule for a refusal: exit code 1, and stderr holding exactly one line that starts with the
// program name. Both out and err are printed on failure to show what the command did instead.
void ExpectOneErrorLine(const CliRun& r) {
    EXPECT_EQ(r.code, 1) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith(QLatin1String("norvo-cli: "))) << r.err.toStdString();
    EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
}

// Keys go on the command line as decimal text.
QString N(qint64 key) {
    return QString::number(key);
}

// A note book with the two fixed folders, A (with Sub inside) and B; each note added here has a
// reminder row.
class FolderNoteCommandsTest : public ::testing::Test {
  protected:
    // Builds All contact and Bin at the root, A and B under All contact, and Sub under A. The
    // folders command later shows the two root rows as All notes and Recycle Bin, not as their
    // stored text. A user folder has BIN false, FOLDERS false and OTHER true.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        book = TestSupport::MakeNoteBook(dir.path());
        all = Folder(-1, QStringLiteral("All contact"), false, true, false);
        bin = Folder(-1, QStringLiteral("Bin"), true, false, false);
        a = Folder(all, QStringLiteral("A"), false, false, true);
        b = Folder(all, QStringLiteral("B"), false, false, true);
        sub = Folder(a, QStringLiteral("Sub"), false, false, true);
    }

    // Inserts a TBTREE row directly, without the command-line program, and returns its new key;
    // each call opens and drops its own connection.
    qint64 Folder(qint64 parent, const QString& name, bool isBin, bool folders, bool other) {
        TDbConnection db;
        db.Open(book);
        db.Execute(QStringLiteral(
                       "INSERT INTO TBTREE (PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER) VALUES (%1,%2,%3,%4,%5);")
                       .arg(SqlLiterals::Integer(parent), SqlLiterals::Text(name),
                            SqlLiterals::BoolToText(isBin), SqlLiterals::BoolToText(folders),
                            SqlLiterals::BoolToText(other)));
        return db.LastInsertKey();
    }

    // Stores a note with CATEGORY set to folder, empty date and time, and the title in braces as
    // GUID_ID. It then adds the reminder row every fixture note has, with KEYRECORD pointing at
    // the note; the move and delete tests check that row's DELETERECORD.
    qint64 Note(const QString& title, qint64 folder, bool complete = false) {
        TDbConnection db;
        db.Open(book);
        db.Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE,PRIORITY,COLOR,CATEGORY,ALLCOMPLETE,DATEEMPTY,"
                                  "TIMEEMPTY,DELETERECORD,GUID_ID) VALUES (%1,3,2,%2,%3,TRUE,TRUE,FALSE,%4);")
                       .arg(SqlLiterals::Text(title), SqlLiterals::Integer(folder),
                            SqlLiterals::BoolToText(complete),
                            SqlLiterals::Text(QStringLiteral("{%1}").arg(title))));
        const qint64 key = db.LastInsertKey();
        db.Execute(
            QStringLiteral("INSERT INTO TBALARM (KEYRECORD,TYPERECORD,DELETERECORD) VALUES (%1,3,FALSE);")
                .arg(SqlLiterals::Integer(key)));
        return key;
    }

    // Returns the value of any one-value query, not only of counts; Category, NoteDeleted and
    // ReminderDeleted each read a single column through it.
    qint64 Value(const QString& sql) const { return NoteBookFiles::Count(book, sql); }
    qint64 Category(qint64 note) const {
        return Value(QStringLiteral("SELECT CATEGORY FROM TBNOTE WHERE KEY=%1;").arg(note));
    }
    bool NoteDeleted(qint64 note) const {
        return Value(QStringLiteral("SELECT DELETERECORD FROM TBNOTE WHERE KEY=%1;").arg(note)) != 0;
    }
    bool ReminderDeleted(qint64 note) const {
        return Value(QStringLiteral("SELECT DELETERECORD FROM TBALARM WHERE KEYRECORD=%1;").arg(note)) != 0;
    }

    // Puts the book path right after the command name, where every command expects it; the usage
    // test treats an option placed before the book as wrong use.
    CliRun Run(const char* command, const QStringList& rest) const {
        return Cli(QStringList{QLatin1String(command), book} + rest);
    }

    QTemporaryDir dir;
    QString book;
    qint64 all = -1, bin = -1, a = -1, b = -1, sub = -1;
};

TEST_F(FolderNoteCommandsTest, FoldersShowsTheTreeWithTheShownNamesOfTheFixedFolders) {
    // The name holds an apostrophe and a tab. The tab must come out as a backslash and t, so each
    // line keeps exactly two tab-separated fields, indented two spaces per tree level.
    const qint64 plans = Folder(b, QStringLiteral("O'Neil\tplans"), false, false, true);
    const CliRun r = Run("folders", {});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Roots and siblings come in the reverse of the order the folder table returns them.
    EXPECT_EQ(r.out,
              QStringLiteral("Recycle Bin\t%1\nAll notes\t%2\n  B\t%3\n    O'Neil\\tplans\t%4\n  A\t%5\n"
                             "    Sub\t%6\n")
                  .arg(bin)
                  .arg(all)
                  .arg(b)
                  .arg(plans)
                  .arg(a)
                  .arg(sub));
}

TEST_F(FolderNoteCommandsTest, FoldersOfANewNoteBookCreateTheTwoFixedFolders) {
    const QString fresh = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("fresh.nnm"));
    const CliRun r = Cli({QStringLiteral("folders"), fresh});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The first folders run on a book without folder rows creates the two fixed folders, All notes
    // as key 1 and Recycle Bin as key 2, so even this reading command writes rows.
    EXPECT_EQ(r.out, QStringLiteral("All notes\t1\nRecycle Bin\t2\n"));
    EXPECT_EQ(NoteBookFiles::Count(fresh, QStringLiteral("SELECT COUNT(*) FROM TBTREE;")), 2);
}

TEST_F(FolderNoteCommandsTest, AddedNotesAreListedWithTheirValues) {
    // The HTML body starts with a UTF-8 byte order mark, which must not show up in the loaded
    // text.
    const QString html = TestSupport::WriteFile(dir.path(), QStringLiteral("body.html"),
                                                "\xEF\xBB\xBF<p>Call <b>Ann</b> at 9</p>");
    CliRun r = Run(
        "add", {QStringLiteral("--title"), QStringLiteral("  O'Neil\\list\tnow "), QStringLiteral("--date"),
                QStringLiteral("2024-02-29"), QStringLiteral("--time"), QStringLiteral("13:05"),
                QStringLiteral("--folder"), N(a), QStringLiteral("--priority"), QStringLiteral("1"),
                QStringLiteral("--color"), QStringLiteral("4"), QStringLiteral("--body-file"), html});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // On success add prints only the new note's key and a newline.
    const qint64 full = r.out.trimmed().toLongLong();
    ASSERT_GT(full, 0) << r.out.toStdString();
    EXPECT_EQ(r.out, N(full) + QLatin1Char('\n'));

    const QString text =
        TestSupport::WriteFile(dir.path(), QStringLiteral("body.txt"), "a < b & c\nsecond line");
    // --plain follows --title, so it is taken as the title's value, as the list line below shows.
    // With no folder, date or time given, the note goes to All contact with empty date and time.
    r = Run("add",
            {QStringLiteral("--body-file"), text, QStringLiteral("--title"), QStringLiteral("--plain")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const qint64 plain = r.out.trimmed().toLongLong();

    // The stored rows, as the note editor would read them back.
    TDbConnection db;
    db.Open(book, true);
    TQuery query(db);
    TNoteTransfer note;
    ASSERT_TRUE(note.Load(full, query));
    EXPECT_EQ(note.Title(), QStringLiteral("  O'Neil\\list\tnow "));
    EXPECT_EQ(note.Category(), a);
    EXPECT_FALSE(note.DateEmpty());
    EXPECT_EQ(DayNumbers::ToDate(note.Date()), QDate(2024, 2, 29));
    EXPECT_FALSE(note.TimeEmpty());
    EXPECT_EQ(DayNumbers::ToTime(note.Time()), QTime(13, 5));
    QTextDocument document;
    // LoadBodyInto rebuilds the document the editor shows, so the body is checked by its plain
    // text rather than by the stored HTML.
    TNoteBodyDocument::LoadBodyInto(note, &document);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Call Ann at 9"));
    EXPECT_TRUE(QString::fromUtf8(note.Body()).contains(QLatin1String("font-weight")));  // bold kept

    ASSERT_TRUE(note.Load(plain, query));
    EXPECT_EQ(note.Category(), all);
    EXPECT_TRUE(note.DateEmpty());
    EXPECT_TRUE(note.TimeEmpty());
    TNoteBodyDocument::LoadBodyInto(note, &document);
    // The < and & of the plain text body come back as text, not as markup.
    EXPECT_EQ(document.toPlainText(), QStringLiteral("a < b & c\nsecond line"));
    // Both notes got a 38-character GUID, the braced form, though add was given none.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM TBNOTE WHERE LENGTH(GUID_ID)=38;")), 2);

    r = Run("list", {});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // A list line is key, title, priority name, color name, date, time with seconds and the
    // complete flag, tab separated. The title loses its outer spaces, and its backslash is doubled
    // and its tab written as a backslash and t.
    const QString fullLine =
        N(full) + QStringLiteral("\tO'Neil\\\\list\\tnow\tHight\tBlue\t2024-02-29\t13:05:00\tno\n");
    const QString plainLine = N(plain) + QStringLiteral("\t--plain\tNone\tYellow\t\t\tno\n");
    EXPECT_EQ(r.out, fullLine + plainLine);
    r = Run("list", {QStringLiteral("--folder"), N(a)});
    EXPECT_EQ(r.out, fullLine);
    r = Run("list", {QStringLiteral("--folder"), N(sub)});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString());  // a folder lists its own notes, not those of its subfolders
}

TEST_F(FolderNoteCommandsTest, ListHidesCompletedNotesAndFindsByTitle) {
    const qint64 report = Note(QStringLiteral("Report"), a);
    const qint64 prepare = Note(QStringLiteral("PREPARE"), b, true);
    Note(QStringLiteral("   "), a);
    Note(QStringLiteral("other"), a);
    const qint64 binned = Note(QStringLiteral("Reply"), bin);

    // Collects the key at the start of each line and sorts the keys, so the checks don't depend on
    // the order of the list.
    const auto keys = [this](const QStringList& options) {
        const CliRun r = Run("list", options);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        QList<qint64> found;
        for (const QString& line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            found << line.section(QLatin1Char('\t'), 0, 0).toLongLong();
        std::sort(found.begin(), found.end());
        return found;
    };
    // rep matches Report and PREPARE regardless of case. Reply matches too, but it sits in the
    // bin, which a list without --folder leaves out.
    EXPECT_EQ(keys({QStringLiteral("--find"), QStringLiteral("rep")}), (QList<qint64>{report, prepare}));
    EXPECT_EQ(keys({QStringLiteral("--find"), QStringLiteral("rep"), QStringLiteral("--hide-completed")}),
              QList<qint64>{report});
    // Naming the bin as the folder lists the bin's notes.
    EXPECT_EQ(keys({QStringLiteral("--folder"), N(bin), QStringLiteral("--find"), QStringLiteral("re")}),
              QList<qint64>{binned});
    // The blank-titled note still counts, so folder A lists three notes.
    EXPECT_EQ(keys({QStringLiteral("--folder"), N(a)}).size(), 3);
}

TEST_F(FolderNoteCommandsTest, MoveAndDeleteFollowTheRecycleBinRule) {
    const qint64 n1 = Note(QStringLiteral("one"), a);
    const qint64 n2 = Note(QStringLiteral("two"), a);
    const qint64 n3 = Note(QStringLiteral("three"), b);

    // n1 is named twice but moved and counted once, hence moved: 2.
    CliRun r = Run("move", {QStringLiteral("--to"), N(b), N(n1), N(n2), N(n1)});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("moved: 2\n"));
    EXPECT_EQ(Category(n1), b);
    EXPECT_EQ(Category(n2), b);

    // Into the recycle bin and out again: the reminder follows.
    r = Run("move", {N(n1), QStringLiteral("--to"), N(bin)});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(Category(n1), bin);
    EXPECT_TRUE(ReminderDeleted(n1));
    EXPECT_FALSE(NoteDeleted(n1));
    r = Run("move", {QStringLiteral("--to"), N(a), N(n1)});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(Category(n1), a);
    EXPECT_FALSE(ReminderDeleted(n1));

    // n2 is outside the bin, n1 goes in first: one run does both kinds of delete.
    ASSERT_EQ(Run("delete", {N(n1)}).code, 0);
    EXPECT_EQ(Category(n1), bin);
    EXPECT_FALSE(NoteDeleted(n1));
    // n1 is already in the bin, so it is marked deleted with DATEDELETE set to today's day number;
    // n2 is outside the bin, so it is only moved there. Both reminders end up deleted, while n3's
    // stays.
    r = Run("delete", {N(n1), N(n2)});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("moved to the recycle bin: 1\nmarked deleted: 1\n"));
    EXPECT_TRUE(NoteDeleted(n1));
    EXPECT_EQ(Value(QStringLiteral("SELECT DATEDELETE FROM TBNOTE WHERE KEY=%1;").arg(n1)),
              qint64(DayNumbers::FromDate(QDate::currentDate())));
    EXPECT_EQ(Category(n2), bin);
    EXPECT_FALSE(NoteDeleted(n2));
    EXPECT_TRUE(ReminderDeleted(n1));
    EXPECT_TRUE(ReminderDeleted(n2));
    EXPECT_FALSE(ReminderDeleted(n3));

    // A note already deleted from the bin, or never stored, stops the whole command.
    const Snapshot before = Take(book);
    // Each case pairs valid n3 with one bad argument: n1 already marked deleted, a note 999 that
    // does not exist, or a folder 999. The snapshot check shows that n3 was not changed either.
    for (const auto& [command, rest] :
         {std::pair{"delete", QStringList{N(n3), N(n1)}},
          std::pair{"move", QStringList{QStringLiteral("--to"), N(a), N(n3), QStringLiteral("999")}},
          std::pair{"move", QStringList{QStringLiteral("--to"), QStringLiteral("999"), N(n3)}}}) {
        SCOPED_TRACE(command);
        ExpectOneErrorLine(Run(command, rest));
        EXPECT_TRUE(Take(book) == before);
    }
}

TEST_F(FolderNoteCommandsTest, MakeAndRemoveFoldersWithTheirNotesMoved) {
    // The name is trimmed before it is stored, and its apostrophe must survive quoting, as the
    // query below checks with the doubled quote.
    CliRun r = Run("mkfolder", {QStringLiteral("--parent"), N(sub), QStringLiteral("  Deep O'Neil ")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const qint64 deep = r.out.trimmed().toLongLong();
    EXPECT_EQ(Value(QStringLiteral("SELECT PARENT_KEY FROM TBTREE WHERE KEY=%1;").arg(deep)), sub);
    EXPECT_EQ(
        Value(QStringLiteral("SELECT COUNT(*) FROM TBTREE WHERE KEY=%1 AND TEXT_NODE='Deep O''Neil' AND "
                             "BIN=FALSE AND FOLDERS=FALSE AND OTHER=TRUE;")
                  .arg(deep)),
        1);

    const qint64 inA = Note(QStringLiteral("in A"), a);
    const qint64 inSub = Note(QStringLiteral("in Sub"), sub);
    const qint64 inDeep = Note(QStringLiteral("in Deep"), deep);
    const qint64 inB = Note(QStringLiteral("in B"), b);

    // Refused: the fixed folders, a destination inside the removed subtree, a folder in the bin.
    const Snapshot before = Take(book);
    for (const QStringList& rest :
         {QStringList{N(bin), QStringLiteral("--to"), N(b)},
          QStringList{N(all), QStringLiteral("--to"), N(b)},
          QStringList{N(a), QStringLiteral("--to"), N(deep)}, QStringList{N(a), QStringLiteral("--to"), N(a)},
          QStringList{QStringLiteral("999"), QStringLiteral("--to"), N(b)}}) {
        SCOPED_TRACE(rest.join(u' ').toStdString());
        ExpectOneErrorLine(Run("rmfolder", rest));
    }
    // No folder can be made inside the bin or under a key that has no row.
    ExpectOneErrorLine(Run("mkfolder", {QStringLiteral("--parent"), N(bin), QStringLiteral("X")}));
    ExpectOneErrorLine(
        Run("mkfolder", {QStringLiteral("--parent"), QStringLiteral("999"), QStringLiteral("X")}));
    EXPECT_TRUE(Take(book) == before);

    r = Run("rmfolder", {N(a), QStringLiteral("--to"), N(b)});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // A goes together with Sub and Deep below it, three folders. The notes of all three, inA,
    // inSub and inDeep, move to B; inB was already there and is not counted.
    EXPECT_EQ(r.out, QStringLiteral("moved notes: 3\nremoved folders: 3\n"));
    for (const qint64 note : {inA, inSub, inDeep, inB})
        EXPECT_EQ(Category(note), b);
    // Left are the two fixed folders and B.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM TBTREE;")), 3);
    r = Run("folders", {});
    EXPECT_EQ(r.out, QStringLiteral("Recycle Bin\t%1\nAll notes\t%2\n  B\t%3\n").arg(bin).arg(all).arg(b));

    // Into the recycle bin as the destination.
    ASSERT_EQ(Run("rmfolder", {N(b), QStringLiteral("--to"), N(bin)}).code, 0);
    EXPECT_EQ(Category(inB), bin);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM TBTREE;")), 2);
}

// A disk error at any statement leaves the note book as it was: each change is one transaction.
TEST_F(FolderNoteCommandsTest, AFaultAtAnyStatementChangesNothing) {
    // The notes alternate between A and Sub, so each half taken with mid holds notes from both
    // folders.
    QStringList notes;
    for (int i = 0; i < 3; ++i) {
        notes << N(Note(QStringLiteral("a%1").arg(i), a));
        notes << N(Note(QStringLiteral("s%1").arg(i), sub));
    }
    const qint64 binned = Note(QStringLiteral("binned"), bin);
    // The three changes run in order on the same book, each after the previous one got through.
    // The rmfolder moves all six notes to B, the delete then marks binned deleted and moves three
    // notes into the bin, and the move takes the other three there.
    for (const auto& [command, rest] :
         {std::pair{"rmfolder", QStringList{N(a), QStringLiteral("--to"), N(b)}},
          std::pair{"delete", QStringList{N(binned)} + notes.mid(0, 3)},
          std::pair{"move", QStringList{QStringLiteral("--to"), N(bin)} + notes.mid(3)}}) {
        SCOPED_TRACE(command);
        const QByteArray before = TestSupport::ReadAll(book);
        bool succeeded = false;
        int failures = 0;
        // n rises from 1 until a run succeeds, for at most 80 runs; each failing run must refuse
        // with one error line and leave the book's bytes exactly as before.
        for (int n = 1; n <= 80 && !succeeded; ++n) {
            SCOPED_TRACE(n);
            const CliRun r =
                Cli(QStringList{QLatin1String(command), book} + rest, QStringLiteral("fail:%1").arg(n));
            if (r.code == 0) {
                succeeded = true;
                break;
            }
            ++failures;
            ExpectOneErrorLine(r);
            EXPECT_EQ(TestSupport::ReadAll(book), before);
        }
        EXPECT_TRUE(succeeded);
        EXPECT_GE(failures, 8);  // the checks, the reads and every statement of the change
        // The run that got through did change the file, which rules out a command that never
        // writes.
        EXPECT_NE(TestSupport::ReadAll(book), before);
    }
}

TEST_F(FolderNoteCommandsTest, UsageErrorsExitTwoAndChangeNothing) {
    const qint64 note = Note(QStringLiteral("one"), a);
    const Snapshot before = Take(book);
    // Each case is wrong use: an unknown or repeated option, a missing or non-numeric value, or a
    // value out of range such as priority 7, color -1, 2023-02-29, 25:00 or a 201-character title.
    // Others add a stray argument, put an option before the book, or give a name where a key
    // belongs.
    const QList<QStringList> cases = {
        {QStringLiteral("list"), book, QStringLiteral("--colour")},
        {QStringLiteral("list"), book, QStringLiteral("--folder")},
        {QStringLiteral("list"), book, QStringLiteral("--folder"), QStringLiteral("x1")},
        {QStringLiteral("list"), book, QStringLiteral("extra")},
        {QStringLiteral("list"), QStringLiteral("--folder"), QStringLiteral("1"), book},
        {QStringLiteral("folders"), book, QStringLiteral("--all")},
        {QStringLiteral("add"), book, QStringLiteral("--folder"), N(a)},
        {QStringLiteral("add"), book, QStringLiteral("--title")},
        {QStringLiteral("add"), book, QStringLiteral("--title"), QStringLiteral("t"),
         QStringLiteral("--priority"), QStringLiteral("7")},
        {QStringLiteral("add"), book, QStringLiteral("--title"), QStringLiteral("t"),
         QStringLiteral("--color"), QStringLiteral("-1")},
        {QStringLiteral("add"), book, QStringLiteral("--title"), QStringLiteral("t"),
         QStringLiteral("--priority"), QStringLiteral("high")},
        {QStringLiteral("add"), book, QStringLiteral("--title"), QStringLiteral("t"),
         QStringLiteral("--date"), QStringLiteral("2023-02-29")},
        {QStringLiteral("add"), book, QStringLiteral("--title"), QStringLiteral("t"),
         QStringLiteral("--time"), QStringLiteral("25:00")},
        {QStringLiteral("add"), book, QStringLiteral("--title"), QString(201, QLatin1Char('x'))},
        {QStringLiteral("add"), book, QStringLiteral("--title"), QStringLiteral("t"),
         QStringLiteral("--title"), QStringLiteral("u")},
        {QStringLiteral("move"), book, N(note), N(note), N(note)},
        {QStringLiteral("move"), book, QStringLiteral("--to"), N(b)},
        {QStringLiteral("move"), book, QStringLiteral("--to"), N(b), QStringLiteral("7x")},
        {QStringLiteral("delete"), book},
        {QStringLiteral("delete"), book, QStringLiteral("--force"), N(note)},
        {QStringLiteral("mkfolder"), book, QStringLiteral("--parent"), N(a)},
        {QStringLiteral("mkfolder"), book, QStringLiteral("--parent"), N(a), QStringLiteral("   ")},
        {QStringLiteral("mkfolder"), book, QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")},
        {QStringLiteral("rmfolder"), book, N(a), QStringLiteral("--to")},
        {QStringLiteral("rmfolder"), book, N(a), N(b), QStringLiteral("--to"), N(b)},
        {QStringLiteral("rmfolder"), book, QStringLiteral("A"), QStringLiteral("--to"), N(b)},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const CliRun r = Cli(args);
        EXPECT_EQ(r.code, 2) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QLatin1String("norvo-cli: "))) << r.err.toStdString();
        // The usage text must name the command that was misused.
        EXPECT_TRUE(r.err.contains(QLatin1String("Usage: norvo-cli ") + args.first())) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    EXPECT_TRUE(Take(book) == before);
}

TEST_F(FolderNoteCommandsTest, WhatIsNotANoteBookExitsOneAndIsLeftAlone) {
    // Three files that are not note books: plain text, an empty file, and a database whose only
    // table is TBNOTE.
    QStringList files = {
        TestSupport::WriteFile(dir.path(), QStringLiteral("text.nnm"), "a plain text file\n"),
        TestSupport::WriteFile(dir.path(), QStringLiteral("empty.nnm"), QByteArray()),
    };
    {
        const QString other = dir.filePath(QStringLiteral("other.nnm"));
        TestSupport::WriteFile(dir.path(), QStringLiteral("other.nnm"), QByteArray());
        TDbConnection db;
        db.Open(other);
        db.Execute(QStringLiteral("CREATE TABLE TBNOTE (KEY INTEGER PRIMARY KEY, TITLE TEXT);"));
        files << other;
    }
    const QString body = TestSupport::WriteFile(dir.path(), QStringLiteral("body.txt"), "text");
    for (const QString& file : files) {
        const Snapshot before = Take(file);
        for (const QStringList& rest :
             {QStringList{QStringLiteral("folders")}, QStringList{QStringLiteral("list")},
              QStringList{QStringLiteral("add"), QStringLiteral("--title"), QStringLiteral("t"),
                          QStringLiteral("--body-file"), body},
              QStringList{QStringLiteral("move"), QStringLiteral("--to"), QStringLiteral("1"),
                          QStringLiteral("1")},
              QStringList{QStringLiteral("delete"), QStringLiteral("1")},
              QStringList{QStringLiteral("mkfolder"), QStringLiteral("--parent"), QStringLiteral("1"),
                          QStringLiteral("X")},
              QStringList{QStringLiteral("rmfolder"), QStringLiteral("3"), QStringLiteral("--to"),
                          QStringLiteral("1")}}) {
            QStringList args = rest;
            // The file goes where the book belongs, right after the command name.
            args.insert(1, file);
            SCOPED_TRACE(args.join(u' ').toStdString());
            ExpectOneErrorLine(Cli(args));
            EXPECT_TRUE(Take(file) == before);
        }
    }
    // No command may leave a new file in the directory; test.nnm is the fixture's book.
    EXPECT_EQ(
        NoteBookFiles::Entries(dir.path()),
        (QStringList{QStringLiteral("body.txt"), QStringLiteral("empty.nnm"), QStringLiteral("other.nnm"),
                     QStringLiteral("test.nnm"), QStringLiteral("text.nnm")}));

    // A body file that is not text stops the add before the note book is opened.
    const Snapshot before = Take(book);
    // Bytes that are not text, with a zero byte among them.
    const QString binary =
        TestSupport::WriteFile(dir.path(), QStringLiteral("image.bin"), QByteArray("\x89PNG\0\xff\xfe", 7));
    ExpectOneErrorLine(
        Run("add", {QStringLiteral("--title"), QStringLiteral("t"), QStringLiteral("--body-file"), binary}));
    // A body file that does not exist is refused the same way.
    ExpectOneErrorLine(
        Run("add", {QStringLiteral("--title"), QStringLiteral("t"), QStringLiteral("--body-file"),
                    dir.filePath(QStringLiteral("missing.txt"))}));
    EXPECT_TRUE(Take(book) == before);
}

}  // namespace
