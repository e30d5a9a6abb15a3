/*
 * Tests the data module's note-book lifecycle: first start, the fallback to the default book,
 * create, open, save-as, pack and upgrade. RecordingHost stands in for the main window. It records
 * every message box and every host callback in one ordered event list, so each test can check both
 * what the user saw and in which order the module called back. Each test gets its own temporary
 * folder and starts with no remembered note book. Snapshot and Entries from NoteBookFiles prove
 * that refused or failed operations changed nothing on disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <stdexcept>

#include "CoreUtils.h"
#include "ITextSource.h"
#include "NoteBookFiles.h"
#include "TBuiltinTexts.h"
#include "TDbConnection.h"
#include "TDbError.h"
#include "TNoteBookBackups.h"
#include "TOptions.h"
#include "TQuery.h"
#include "TdmMainBase.h"
#include "TestSupport.h"
#include "WorkWithDefaultBase.h"

using NoteBookFiles::Entries;
using NoteBookFiles::Snapshot;
using NoteBookFiles::Take;

namespace {

// One recorded message box; defaulted equality lets whole lists of boxes be compared in order.
struct Box {
    char kind;  // 'E' error, 'I' information, 'Q' question
    QString text;
    bool operator==(const Box&) const = default;
};

// Google Test uses this overload to print a Box in failure messages.
void PrintTo(const Box& b, std::ostream* os) {
    *os << b.kind << ": " << b.text.toStdString();
}

// Stands in for the main window: records every box and every call, answers questions as told.
class RecordingHost : public IBaseHost {
  public:
    QList<Box> boxes;
    QStringList events;
    // The reply to every question. It is false by default, so a question declines unless a test
    // sets it.
    bool answer = false;
    // When set, BaseOpened throws after it has recorded its event, which makes the view load fail.
    bool failViews = false;
    // Counts nested busy phases; TearDown expects it back at zero, so every BeginBusy must be
    // matched by an EndBusy.
    int busyDepth = 0;

    void ShowError(const QString& text) override { Record('E', text); }
    void ShowInformation(const QString& text) override { Record('I', text); }
    bool AskYesNo(const QString& text) override {
        Record('Q', text);
        return answer;
    }
    void BeginBusy() override { ++busyDepth; }
    void EndBusy() override { --busyDepth; }
    // The event is recorded before the throw, so a failed open still shows as "opened <path>"
    // followed by later events.
    void BaseOpened(const QString& path) override {
        events << QStringLiteral("opened ") + path;
        if (failViews)
            throw std::runtime_error("the view could not load");
    }
    void BaseClosing() override { events << QStringLiteral("closing"); }
    void ReleaseViewSources() override { events << QStringLiteral("release"); }
    void BaseFailed() override { events << QStringLiteral("failed"); }
    void Clear() {
        boxes.clear();
        events.clear();
    }

  private:
    // Adds the box and also its kind letter to events, so boxes and host calls interleave; a
    // missing-file fallback gives "E" and then "opened <path>".
    void Record(char kind, const QString& text) {
        boxes.append({kind, text});
        events << QString(QLatin1Char(kind));
    }
};

// Answers only Caption entries, by section. Any other entry, or a section not in the map, gets the
// built-in text.
class MapTextSource : public ITextSource {
  public:
    QHash<QString, QString> texts;  // section -> Caption
    QString Text(const QString& section, const QString& entry, const QString& builtin) const override {
        if (entry != QLatin1String("Caption"))
            return builtin;
        return texts.value(section, builtin);
    }
};

// Builds an expected message from a template and its arguments with CoreUtils::FormatText.
QString Say(QStringView format, const QStringList& args) {
    return CoreUtils::FormatText(format.toString(), args);
}

class NoteBookLifecycleTest : public ::testing::Test {
  protected:
    // Clearing the remembered note book keeps one test's stored name from changing how the next
    // test starts.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        paths = TProgramPaths::InFolder(dir.path(), TestSupport::TemplatePath());
        TOptions::WriteCurrentBaseName(QString());
    }
    // The data module goes first, so it closes its note book while the host and the folder still
    // exist. Clearing the stage hook keeps a throwing hook from reaching the next test.
    void TearDown() override {
        dm.reset();
        WorkWithDefaultBase::SetStageHookForTests(nullptr);
        EXPECT_EQ(host.busyDepth, 0);
    }
    // Replaces any earlier module, which destroys it first; without a source the built-in texts
    // are used.
    TdmMainBase& Start(const ITextSource* source = nullptr) {
        dm = std::make_unique<TdmMainBase>(paths, host, source ? *source : texts);
        return *dm;
    }
    // Starts on the default note book and forgets what that recorded.
    TdmMainBase& StartOnDefault() {
        // OpenBase with no name opens, or creates, the default note book; host.Clear then hides
        // what that start recorded.
        Start();
        EXPECT_TRUE(dm->OpenBase());
        host.Clear();
        return *dm;
    }
    QString Path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    TProgramPaths paths;
    RecordingHost host;
    TBuiltinTextSource texts;
    // Declared last, so it is destroyed before the host and texts it refers to and before dir
    // deletes the folder.
    std::unique_ptr<TdmMainBase> dm;
};

// With nothing remembered, the default note book is copied byte for byte from the template, with
// no box. The folder then holds only Default.nnm, so no journal or temporary file is left.
TEST_F(NoteBookLifecycleTest, FirstStartCreatesTheDefaultNoteBookSilentlyAndRemembersIt) {
    TdmMainBase& base = Start();
    base.LoadCurrentBaseNameFromSettings();
    EXPECT_TRUE(base.CurrentBaseName.isEmpty());
    ASSERT_TRUE(base.OpenBase());
    EXPECT_TRUE(host.boxes.isEmpty());
    EXPECT_TRUE(base.BaseOpen());
    EXPECT_EQ(base.CurrentBaseName, paths.DefaultBase);
    EXPECT_EQ(host.events, QStringList{QStringLiteral("opened ") + paths.DefaultBase});
    EXPECT_EQ(TestSupport::ReadAll(paths.DefaultBase), TestSupport::ReadAll(TestSupport::TemplatePath()));
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("Default.nnm")});

    // Ending the run stores the path; the next start opens the same note book as it is.
    dm.reset();
    EXPECT_EQ(host.events.last(), QStringLiteral("closing"));
    EXPECT_EQ(TOptions::ReadCurrentBaseName(), paths.DefaultBase);
    // Notes added between runs show that the second start opens the existing file rather than
    // copying the template again: it counts 2, not 0.
    NoteBookFiles::AddNotes(paths.DefaultBase, 2, 10, 0);
    host.Clear();
    TdmMainBase& again = Start();
    again.LoadCurrentBaseNameFromSettings();
    ASSERT_TRUE(again.OpenBase());
    EXPECT_TRUE(host.boxes.isEmpty());
    EXPECT_EQ(NoteBookFiles::Count(again.ADOConnection(), QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")), 2);
}

// A missing remembered file gives one error naming it; the event order proves the error comes
// before the default opens.
TEST_F(NoteBookLifecycleTest, ARememberedNoteBookThatWasDeletedFallsBackToTheDefault) {
    TdmMainBase& base = Start();
    const QString gone = Path(QStringLiteral("gone.nnm"));
    base.CurrentBaseName = gone;
    ASSERT_TRUE(base.OpenBase());
    EXPECT_EQ(host.boxes, (QList<Box>{{'E', Say(TBuiltinTexts::FileNotFound, {gone})}}));
    EXPECT_EQ(base.CurrentBaseName, paths.DefaultBase);
    EXPECT_EQ(host.events, (QStringList{QStringLiteral("E"), QStringLiteral("opened ") + paths.DefaultBase}));
}

// Both fallbacks fail: the first error names the remembered file and the second the template. The
// name is cleared, "failed" comes last and nothing is written to the folder.
TEST_F(NoteBookLifecycleTest, WithoutTemplateOrDefaultNothingOpensAndTheTemplateIsNamed) {
    paths.TemplateBase = Path(QStringLiteral("missing/Data.~nnm"));
    TdmMainBase& base = Start();
    const QString gone = Path(QStringLiteral("gone.nnm"));
    base.CurrentBaseName = gone;
    EXPECT_FALSE(base.OpenBase());
    EXPECT_EQ(host.boxes, (QList<Box>{{'E', Say(TBuiltinTexts::FileNotFound, {gone})},
                                      {'E', Say(TBuiltinTexts::FILENOTFOUND_CONST, {paths.TemplateBase})}}));
    EXPECT_FALSE(base.BaseOpen());
    EXPECT_FALSE(base.ADOConnection().IsOpen());
    EXPECT_TRUE(base.CurrentBaseName.isEmpty());
    EXPECT_EQ(host.events.last(), QStringLiteral("failed"));
    EXPECT_TRUE(Entries(dir.path()).isEmpty());
}

// The extension check ignores case, so "Notes.NNM" and "plan.NnM" are kept as they are. "list.txt"
// ends in another extension and becomes "list.txt.nnm".
TEST_F(NoteBookLifecycleTest, CreateBaseAddsTheExtensionUnlessItIsAlreadyThere) {
    const struct {
        const char* chosen;
        const char* file;
    } cases[] = {
        {"notes", "notes.nnm"},
        {"Notes.NNM", "Notes.NNM"},
        {"plan.NnM", "plan.NnM"},
        {"list.txt", "list.txt.nnm"},
    };
    TdmMainBase& base = StartOnDefault();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        host.Clear();
        const QString expected = Path(QLatin1String(c.file));
        ASSERT_TRUE(base.CreateBase(Path(QLatin1String(c.chosen))));
        EXPECT_TRUE(host.boxes.isEmpty());
        EXPECT_EQ(base.CurrentBaseName, expected);
        EXPECT_TRUE(base.BaseOpen());
        // The open note book is closed and the views release their sources before the new file
        // opens.
        EXPECT_EQ(host.events, (QStringList{QStringLiteral("closing"), QStringLiteral("release"),
                                            QStringLiteral("opened ") + expected}));
        EXPECT_EQ(TestSupport::ReadAll(expected), TestSupport::ReadAll(TestSupport::TemplatePath()));
    }
}

// Declining the question leaves the existing file's bytes, time and permissions as they were, and
// the default stays open.
TEST_F(NoteBookLifecycleTest, CreateBaseOverAnExistingFileAsksFirst) {
    const QString existing = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("existing.nnm"));
    NoteBookFiles::AddNotes(existing, 3, 10, 0);
    TdmMainBase& base = StartOnDefault();
    const Snapshot before = Take(existing);

    host.answer = false;
    EXPECT_FALSE(base.CreateBase(existing));
    EXPECT_EQ(host.boxes, (QList<Box>{{'Q', Say(TBuiltinTexts::FILEEXISTS_CONST, {existing})}}));
    EXPECT_EQ(host.events, QStringList{QStringLiteral("Q")});
    EXPECT_TRUE(Take(existing) == before);
    EXPECT_TRUE(base.BaseOpen());
    EXPECT_EQ(base.CurrentBaseName, paths.DefaultBase);

    host.Clear();
    host.answer = true;
    ASSERT_TRUE(base.CreateBase(existing));
    EXPECT_EQ(base.CurrentBaseName, existing);
    // Accepting replaces it with a fresh template copy: 0 notes instead of the 3 that were added.
    EXPECT_EQ(NoteBookFiles::Count(base.ADOConnection(), QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")), 0);
}

// A note book replaced by the user's answer to "Replace?" (a new note book or a copy saved over
// it) joins the copies kept of it first; when that copy cannot be made nothing is replaced. A
// file that is not a note book has nothing to keep and is replaced as before.
TEST_F(NoteBookLifecycleTest, ReplacingANoteBookKeepsACopyOfItFirst) {
    struct Case {
        const char* what;
        // Each case runs save-as or new over one target, which is a note book or a text file. In
        // some cases the backup folder cannot be made. The case lists whether the target ends up
        // replaced and how many copies are kept.
        bool saveAs;         // else a new note book
        bool noteBook;       // else a text file
        bool copiesBlocked;  // the folder of the copies cannot be made
        bool replaced;
        int copies;
    };
    const Case cases[] = {
        {"new over a note book", false, true, false, true, 1},
        {"save as over a note book", true, true, false, true, 1},
        {"new over a text file", false, false, false, true, 0},
        {"new over a note book, no copy possible", false, true, true, false, 0},
        {"save as over a note book, no copy possible", true, true, true, false, 0},
    };
    // Backups are switched on here; in the cases below a copy is made only for a note-book target.
    TNoteBookBackups::SetEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString target = QDir(folder.path()).filePath(QStringLiteral("kept.nnm"));
        if (c.noteBook) {
            TestSupport::MakeNoteBook(folder.path(), QStringLiteral("kept.nnm"));
            NoteBookFiles::AddNotes(target, 3, 10, 0);
        } else {
            TestSupport::WriteFile(folder.path(), QStringLiteral("kept.nnm"), "a shopping list\n");
        }
        const QString copies = TNoteBookBackups::FolderFor(target);
        // A plain file put where the copies folder belongs stops that folder from being made.
        if (c.copiesBlocked) {
            QDir().mkpath(QFileInfo(copies).absolutePath());
            TestSupport::WriteFile(QFileInfo(copies).absolutePath(), QFileInfo(copies).fileName(),
                                   "in the way");
        }
        const Snapshot before = Take(target);
        TdmMainBase& base = StartOnDefault();
        host.answer = true;

        const bool done = c.saveAs ? base.SaveBaseAs(target) : base.CreateBase(target);
        EXPECT_EQ(done, c.replaced);
        // The target is unchanged exactly when it was not replaced.
        EXPECT_EQ(Take(target) == before, !c.replaced);
        EXPECT_TRUE(base.BaseOpen());
        EXPECT_EQ(base.CurrentBaseName, c.replaced ? target : paths.DefaultBase);
        if (!c.replaced) {
            // A copy that cannot be made is reported as a save error naming the target.
            EXPECT_EQ(host.boxes.last(), (Box{'E', Say(TBuiltinTexts::SAVEERROR_CONST, {target})}));
        }
        const QList<TNoteBookBackups::RBackup> kept = TNoteBookBackups::List(target);
        ASSERT_EQ(kept.size(), c.copies);
        // The kept copy holds the three notes the target had before it was replaced.
        if (c.copies > 0) {
            EXPECT_EQ(NoteBookFiles::Count(kept.first().Path, QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")),
                      3);
        }
        // Removes the blocking file, so a later case does not find it in the way.
        QFile::remove(copies);
        // Closes the note book, which may be the target, before this case's temporary folder is
        // deleted at the end of the iteration.
        dm.reset();
        host.Clear();
    }
}

TEST_F(NoteBookLifecycleTest, CreateBaseThatCannotWriteLeavesNothingOpen) {
    TdmMainBase& base = StartOnDefault();
    const QString chosen = Path(QStringLiteral("no/such/folder/new"));
    // The folder does not exist, so writing fails after the current note book was already closed.
    EXPECT_FALSE(base.CreateBase(chosen));
    EXPECT_EQ(host.boxes,
              (QList<Box>{{'E', Say(TBuiltinTexts::SAVEERROR_CONST, {chosen + QStringLiteral(".nnm")})}}));
    EXPECT_FALSE(base.BaseOpen());
    // The remembered name stays, even though nothing is open any more.
    EXPECT_EQ(base.CurrentBaseName, paths.DefaultBase);
    EXPECT_TRUE(host.events.contains(QStringLiteral("failed")));
}

TEST_F(NoteBookLifecycleTest, OpeningAMissingFileOrAFolderKeepsTheCurrentNoteBookOpen) {
    QDir(dir.path()).mkdir(QStringLiteral("folder.nnm"));
    TdmMainBase& base = StartOnDefault();
    // A missing file and a folder that carries the extension get the same not-found error. The
    // current note book stays open, so the check happens before anything is closed.
    for (const QString& chosen : {Path(QStringLiteral("missing.nnm")), Path(QStringLiteral("folder.nnm"))}) {
        SCOPED_TRACE(chosen.toStdString());
        host.Clear();
        EXPECT_FALSE(base.OpenBaseFile(chosen));
        EXPECT_EQ(host.boxes, (QList<Box>{{'E', Say(TBuiltinTexts::FILENOTFOUND_CONST, {chosen})}}));
        EXPECT_EQ(host.events, QStringList{QStringLiteral("E")});
        EXPECT_TRUE(base.BaseOpen());
        EXPECT_EQ(base.CurrentBaseName, paths.DefaultBase);
    }
}

// Files that are not note books: each is refused with one box naming it, nothing stays open, and
// the file is not changed in any way (no bytes, no time stamp, no journal beside it).
TEST_F(NoteBookLifecycleTest, FilesThatAreNotNoteBooksAreRefusedAndNeverModified) {
    struct Case {
        const char* name;
        std::function<QString(const QString& folder)> make;
        // Set only for the case where another connection holds the file during the open.
        bool locked = false;
    };
    // Makes a case maker that writes fixed content under the given file name.
    auto bytes = [](const char* file, QByteArray content) {
        return [file, content](const QString& folder) {
            return TestSupport::WriteFile(folder, QLatin1String(file), content);
        };
    };
    QByteArray noise(8192, '\0');
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    for (char& c : noise)
        c = char(random.bounded(256));

    const Case cases[] = {
        {"text file named .nnm", bytes("text.nnm", "Shopping list\nmilk\nbread\n")},
        {"zero bytes", bytes("empty.nnm", QByteArray())},
        {"random bytes", bytes("random.nnm", noise)},
        {"SQLite header on noise", bytes("noise.nnm", QByteArray("SQLite format 3\0", 16) + noise)},
        {"truncated note book",
         [](const QString& folder) {
             // Twenty notes of 2000 bytes each give a file of many pages; only its first half is
             // kept, and the full file is removed.
             const QString full = TestSupport::MakeNoteBook(folder, QStringLiteral("full.tmp.nnm"));
             NoteBookFiles::AddNotes(full, 20, 2000, 0);
             const QByteArray all = TestSupport::ReadAll(full);
             QFile::remove(full);
             return TestSupport::WriteFile(folder, QStringLiteral("truncated.nnm"), all.left(all.size() / 2));
         }},
        {"damaged schema page",
         [](const QString& folder) {
             const QString path = TestSupport::MakeNoteBook(folder, QStringLiteral("damaged.nnm"));
             QByteArray all = TestSupport::ReadAll(path);
             // Overwrites everything after the 100-byte SQLite file header up to offset 4096, so
             // the header still reads as SQLite.
             for (int i = 100; i < 4096; ++i)
                 all[i] = char(0xA5);
             return TestSupport::WriteFile(folder, QStringLiteral("damaged.nnm"), all);
         }},
        {"SQLite file of another program",
         [](const QString& folder) {
             // A readable SQLite file that lacks TBALARM and has a table a note book does not
             // have.
             const QString path = TestSupport::MakeNoteBook(folder, QStringLiteral("foreign.nnm"));
             TDbConnection db;
             db.Open(path);
             db.Execute(QStringLiteral("DROP TABLE TBALARM;"));
             db.Execute(QStringLiteral("CREATE TABLE SETTINGS (NAME TEXT, VALUE TEXT);"));
             return path;
         }},
        {"note book locked by another connection",
         [](const QString& folder) {
             return TestSupport::MakeNoteBook(folder, QStringLiteral("locked.nnm"));
         },
         true},
    };

    TdmMainBase& base = StartOnDefault();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = c.make(folder.path());
        TDbConnection holder;
        if (c.locked) {
            // An exclusive transaction holds the file locked while the module tries to open it.
            holder.Open(path);
            holder.Execute(QStringLiteral("BEGIN EXCLUSIVE;"));
        }
        const Snapshot before = Take(path);
        const QStringList entries = Entries(folder.path());
        host.Clear();

        EXPECT_FALSE(base.OpenBaseFile(path));
        // Releases the lock, so the snapshot and folder checks below read the file freely.
        holder.Close();
        // Every kind of unusable file gives the same format error naming it.
        EXPECT_EQ(host.boxes, (QList<Box>{{'E', Say(TBuiltinTexts::IncorrectBaseDateFromat, {path})}}));
        EXPECT_EQ(host.events.last(), QStringLiteral("failed"));
        EXPECT_FALSE(base.BaseOpen());
        EXPECT_FALSE(base.ADOConnection().IsOpen());
        EXPECT_TRUE(base.CurrentBaseName.isEmpty());
        EXPECT_TRUE(Take(path) == before);
        // No journal, write-ahead log or temporary file is left beside the refused file.
        EXPECT_EQ(Entries(folder.path()), entries);

        // With the name forgotten, the next start opens the default note book.
        host.Clear();
        // The refused name was cleared, so the next open falls back to the default note book
        // without any box.
        EXPECT_TRUE(base.OpenBase());
        EXPECT_TRUE(host.boxes.isEmpty());
        EXPECT_EQ(base.CurrentBaseName, paths.DefaultBase);
    }
}

TEST_F(NoteBookLifecycleTest, AReadOnlyNoteBookIsRefused) {
    // Root can write a file that has no write permission, so the refusal cannot be seen under
    // root.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    const QString path = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("readonly.nnm"));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther);
    const Snapshot before = Take(path);
    TdmMainBase& base = StartOnDefault();
    EXPECT_FALSE(base.OpenBaseFile(path));
    // A file that can be read but not written is refused with the same format error as a damaged
    // one.
    EXPECT_EQ(host.boxes, (QList<Box>{{'E', Say(TBuiltinTexts::IncorrectBaseDateFromat, {path})}}));
    EXPECT_TRUE(Take(path) == before);
}

TEST_F(NoteBookLifecycleTest, AViewThatFailsToLoadFailsTheOpen) {
    const QString path = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("book.nnm"));
    TdmMainBase& base = Start();
    // The module's open succeeds, but the host's view load throws.
    host.failViews = true;
    base.CurrentBaseName = path;
    EXPECT_FALSE(base.OpenBase());
    // The exception counts as a failed open: the format error is shown and the connection is
    // closed.
    EXPECT_EQ(host.boxes, (QList<Box>{{'E', Say(TBuiltinTexts::IncorrectBaseDateFromat, {path})}}));
    EXPECT_EQ(host.events.last(), QStringLiteral("failed"));
    EXPECT_FALSE(base.BaseOpen());
    EXPECT_FALSE(base.ADOConnection().IsOpen());
}

TEST_F(NoteBookLifecycleTest, SaveAsOntoAnExistingFileReplacesItAfterAsking) {
    TdmMainBase& base = StartOnDefault();
    // The notes are added while no connection holds the file, and the book is then reopened to see
    // them.
    base.CloseBase();
    NoteBookFiles::AddNotes(paths.DefaultBase, 5, 100, 0);
    ASSERT_TRUE(base.OpenBase());
    const QString target = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("copy.nnm"));
    const Snapshot targetBefore = Take(target);
    host.Clear();

    host.answer = false;
    EXPECT_FALSE(base.SaveBaseAs(target));
    EXPECT_EQ(host.boxes, (QList<Box>{{'Q', Say(TBuiltinTexts::FILEEXISTS_CONST, {target})}}));
    EXPECT_TRUE(Take(target) == targetBefore);
    EXPECT_EQ(base.CurrentBaseName, paths.DefaultBase);
    EXPECT_TRUE(base.BaseOpen());

    host.Clear();
    host.answer = true;
    ASSERT_TRUE(base.SaveBaseAs(target));
    // The only box is the question, so a successful save-as shows no message.
    EXPECT_EQ(host.boxes.size(), 1);
    EXPECT_EQ(base.CurrentBaseName, target);
    EXPECT_EQ(host.events.last(), QStringLiteral("opened ") + target);
    EXPECT_EQ(NoteBookFiles::Count(base.ADOConnection(), QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")), 5);
    // Both files have the 5 notes: the copy was made and the original was left as it was.
    EXPECT_EQ(NoteBookFiles::Count(paths.DefaultBase, QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")), 5);
    EXPECT_EQ(Entries(dir.path()), (QStringList{QStringLiteral("Default.nnm"), QStringLiteral("copy.nnm")}));
}

TEST_F(NoteBookLifecycleTest, SaveAsOntoTheOpenFileItselfKeepsIt) {
    TdmMainBase& base = StartOnDefault();
    base.CloseBase();
    NoteBookFiles::AddNotes(paths.DefaultBase, 4, 100, 0);
    ASSERT_TRUE(base.OpenBase());
    const Snapshot before = Take(paths.DefaultBase);
    host.answer = true;
    ASSERT_TRUE(base.SaveBaseAs(paths.DefaultBase));
    EXPECT_EQ(base.CurrentBaseName, paths.DefaultBase);
    // Saving onto the open file asks nothing destructive of it: its bytes stay the same.
    EXPECT_EQ(Take(paths.DefaultBase).bytes, before.bytes);
    EXPECT_EQ(NoteBookFiles::Count(base.ADOConnection(), QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")), 4);
}

TEST_F(NoteBookLifecycleTest, SaveAsThatCannotWriteReportsItAndKeepsTheNoteBookInUse) {
    TdmMainBase& base = StartOnDefault();
    const QString target = Path(QStringLiteral("no/such/folder/copy.nnm"));
    EXPECT_FALSE(base.SaveBaseAs(target));
    // The folder does not exist; the error names the target and the current note book stays open.
    EXPECT_EQ(host.boxes, (QList<Box>{{'E', Say(TBuiltinTexts::SAVEERROR_CONST, {target})}}));
    EXPECT_TRUE(base.BaseOpen());
    EXPECT_EQ(base.CurrentBaseName, paths.DefaultBase);
}

TEST_F(NoteBookLifecycleTest, PackBasePurgesDeletedNotesAndTheirRemindersAndShrinksTheFile) {
    // AddNotes marks every second note deleted, i = 0, 2, …, 118, so 60 of the 120 notes are
    // deleted and each note has one reminder.
    NoteBookFiles::AddNotes(TestSupport::MakeNoteBook(dir.path(), QStringLiteral("Default.nnm")), 120, 4000,
                            2);
    TdmMainBase& base = StartOnDefault();
    const qint64 oldSize = WorkWithDefaultBase::GetFileSize(paths.DefaultBase);

    ASSERT_TRUE(base.PackBase());
    const qint64 newSize = WorkWithDefaultBase::GetFileSize(paths.DefaultBase);
    // Half the notes and their 4000-byte bodies are gone, so the file must shrink to below three
    // quarters of its size.
    EXPECT_LT(newSize, oldSize * 3 / 4);
    const int percent = WorkWithDefaultBase::CompressionPercent(quint32(oldSize), quint32(newSize));
    EXPECT_GE(percent, 25);
    // The information box names the file and the percentage, with a percent sign.
    EXPECT_EQ(host.boxes,
              (QList<Box>{{'I', Say(TBuiltinTexts::BASECOMPRESSTEXT_CONST,
                                    {paths.DefaultBase, QString::number(percent) + QLatin1Char('%')})}}));
    EXPECT_TRUE(base.BaseOpen());
    // Packing closes the note book and reopens it.
    EXPECT_EQ(host.events.mid(0, 2),
              (QStringList{QStringLiteral("closing"), QStringLiteral("opened ") + paths.DefaultBase}));

    TDbConnection& db = base.ADOConnection();
    EXPECT_EQ(NoteBookFiles::Count(db, QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")), 60);
    EXPECT_EQ(
        NoteBookFiles::Count(db, QStringLiteral("SELECT COUNT(*) FROM TBNOTE WHERE DELETERECORD=TRUE;")), 0);
    // The reminders of the purged notes went with them, and no reminder points to a missing note.
    EXPECT_EQ(NoteBookFiles::Count(db, QStringLiteral("SELECT COUNT(*) FROM TBALARM;")), 60);
    EXPECT_EQ(NoteBookFiles::Count(
                  db, QStringLiteral(
                          "SELECT COUNT(*) FROM TBALARM WHERE KEYRECORD NOT IN (SELECT KEY FROM TBNOTE);")),
              0);
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("Default.nnm")});
}

TEST_F(NoteBookLifecycleTest, PackBaseOfACompactNoteBookReportsZeroPercent) {
    const QString path = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("Default.nnm"));
    NoteBookFiles::AddNotes(path, 30, 500, 0);
    // Compacting the file beforehand leaves nothing to reclaim, so the message reports 0%.
    ASSERT_TRUE(WorkWithDefaultBase::CompactBase(path));
    TdmMainBase& base = StartOnDefault();
    ASSERT_TRUE(base.PackBase());
    EXPECT_EQ(host.boxes, (QList<Box>{{'I', Say(TBuiltinTexts::BASECOMPRESSTEXT_CONST,
                                                {paths.DefaultBase, QStringLiteral("0%")})}}));
}

TEST_F(NoteBookLifecycleTest, AFailedCompactionIsSilentAndReopensTheNoteBookUnchanged) {
    NoteBookFiles::AddNotes(TestSupport::MakeNoteBook(dir.path(), QStringLiteral("Default.nnm")), 30, 2000,
                            0);
    TdmMainBase& base = StartOnDefault();
    const Snapshot before = Take(paths.DefaultBase);
    // The hook throws at the "checked" stage, so the compaction fails part way through.
    WorkWithDefaultBase::SetStageHookForTests([](const QString& stage, const QString&) {
        if (stage == QLatin1String("checked"))
            throw std::runtime_error("disk gone");
    });
    EXPECT_FALSE(base.PackBase());
    // The failure shows no box; the note book is reopened unchanged and no partial copy is left in
    // the folder.
    EXPECT_TRUE(host.boxes.isEmpty());
    EXPECT_TRUE(base.BaseOpen());
    EXPECT_EQ(base.CurrentBaseName, paths.DefaultBase);
    EXPECT_TRUE(Take(paths.DefaultBase) == before);
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("Default.nnm")});
}

TEST_F(NoteBookLifecycleTest, CompactionKeepsOtherSchemaObjectsAndNeverDeletesThroughTheOriginal) {
    // A trigger that refuses deletes would have stopped a purge run on the original; the
    // compacted copy is built without deleting anything, and keeps the trigger.
    const QString path = TestSupport::MakeNoteBook(dir.path(), QStringLiteral("Default.nnm"));
    // Six notes with notes 0, 2 and 4 deleted, so three remain after packing.
    NoteBookFiles::AddNotes(path, 6, 100, 2);
    {
        TDbConnection db;
        db.Open(path);
        db.Execute(
            QStringLiteral("CREATE TRIGGER KEEP_ALARMS BEFORE DELETE ON TBALARM "
                           "BEGIN SELECT RAISE(ABORT,'kept'); END;"));
    }
    TdmMainBase& base = StartOnDefault();
    EXPECT_TRUE(base.PackBase());
    EXPECT_TRUE(base.BaseOpen());
    TDbConnection& db = base.ADOConnection();
    EXPECT_EQ(NoteBookFiles::Count(db, QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")), 3);
    EXPECT_EQ(NoteBookFiles::Count(
                  db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='trigger' AND name='KEEP_ALARMS';")),
              1);
    // The trigger still acts after packing.
    EXPECT_THROW(db.Execute(QStringLiteral("DELETE FROM TBALARM;")), TDbError);
    // The purged keys are never handed out again.
    db.Execute(QStringLiteral("INSERT INTO TBNOTE (TITLE) VALUES ('new');"));
    EXPECT_EQ(db.LastInsertKey(), 7);
}

// The default note book with notes, as made before the list index, then changed by more.
void MakeBookWithoutListIndex(const QString& folder, int notes, const QString& more = QString()) {
    const QString path = TestSupport::MakeNoteBook(folder, QStringLiteral("Default.nnm"));
    NoteBookFiles::AddNotes(path, notes, 100, 0);
    TDbConnection db;
    db.Open(path);
    db.Execute(QStringLiteral("DROP INDEX IX_TBNOTE_LIST;"));
    if (!more.isEmpty())
        db.Execute(more);
}

TEST_F(NoteBookLifecycleTest, ANoteBookMadeBeforeTheListIndexGetsItWhenOpened) {
    MakeBookWithoutListIndex(dir.path(), 3);
    TdmMainBase& base = StartOnDefault();
    // The same index as a new note book has.
    const auto indexSql = [](TDbConnection& db) {
        TQuery q(db);
        q.SetSQL(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='index' AND name='IX_TBNOTE_LIST';"));
        q.Open();
        return q.Eof() ? QString() : q.AsString(0).simplified().remove(QStringLiteral("IF NOT EXISTS "));
    };
    TDbConnection fresh;
    fresh.Open(TestSupport::MakeNoteBook(dir.path(), QStringLiteral("fresh.nnm")));
    // The fresh book must have the index; otherwise two empty strings would match.
    EXPECT_FALSE(indexSql(fresh).isEmpty());
    EXPECT_EQ(indexSql(base.ADOConnection()), indexSql(fresh));
    EXPECT_EQ(NoteBookFiles::Count(base.ADOConnection(), QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")), 3);
}

TEST_F(NoteBookLifecycleTest, ANoteBookThatCannotTakeTheListIndexStillOpens) {
    // Its name is taken, so the index cannot be made.
    MakeBookWithoutListIndex(dir.path(), 2, QStringLiteral("CREATE TABLE IX_TBNOTE_LIST (X INTEGER);"));
    TdmMainBase& base = StartOnDefault();
    EXPECT_TRUE(base.BaseOpen());
    EXPECT_TRUE(host.boxes.isEmpty());
    EXPECT_EQ(NoteBookFiles::Count(base.ADOConnection(), QStringLiteral("SELECT COUNT(*) FROM TBNOTE;")), 2);
    // Fails with an exception if the book had been opened read-only.
    base.ADOConnection().Execute(QStringLiteral("UPDATE TBNOTE SET TITLE='still writable';"));
}

// Only the texts in the map change; each message is looked up by the name of its built-in text.
TEST_F(NoteBookLifecycleTest, MessagesComeFromTheLanguageTextsByTheirNames) {
    MapTextSource language;
    language.texts.insert(QStringLiteral("FileNotFound"), QStringLiteral("Lost: %s"));
    language.texts.insert(QStringLiteral("FILEEXISTS_CONST"), QStringLiteral("Overwrite %s?"));
    language.texts.insert(QStringLiteral("IncorrectBaseDateFromat"),
                          QStringLiteral("Broken %d"));  // malformed
    const QString text = TestSupport::WriteFile(dir.path(), QStringLiteral("text.nnm"), "words");
    const QString gone = Path(QStringLiteral("gone.nnm"));
    TdmMainBase& base = Start(&language);
    base.CurrentBaseName = gone;
    ASSERT_TRUE(base.OpenBase());
    EXPECT_FALSE(base.CreateBase(text));
    EXPECT_FALSE(base.OpenBaseFile(text));
    // The %s placeholder is filled with the path. The CreateBase question is declined, since the
    // default answer is false, so the same text file then reaches OpenBaseFile and is refused
    // there.
    EXPECT_EQ(host.boxes, (QList<Box>{{'E', QStringLiteral("Lost: ") + gone},
                                      {'Q', QStringLiteral("Overwrite %1?").arg(text)},
                                      {'E', Say(TBuiltinTexts::IncorrectBaseDateFromat, {text})}}));
}

}  // namespace
