/*
 * Provides the machinery the crash, fault and disk drills share. RunCli and RunForked start a
 * child whose outputs go to pipes, optionally under a file-size limit, a SIGKILL timer or a
 * NORVO_FAULT_INJECT plan, and report how it ended. MakeFixtures builds three note books and a CSV
 * file from a template, PrepareWork copies them to a work folder, and Verify, CheckBook and Shape
 * compare the work books with the fixtures afterwards. RunDrill ties these together: a clean run
 * sets the reference, CountStatements finds how many statements the run reaches, then kills and
 * injected failures are spread over that count and each result is verified.
 */
#include "Drill.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <cerrno>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <vector>

#include "CoreUtils.h"
#include "SqlLiterals.h"
#include "TDbConnection.h"
#include "TDbError.h"
#include "TNoteBookSchema.h"
#include "TQuery.h"

// The process environment, read by RunCli to build the child's environment for execve.
extern char** environ;

namespace Drill {

// The folder is fixed at build time by the NORVO_DRILL_BIN_DIR macro. It holds both the
// command-line program and the template note book.
QString BinDir() {
    return QStringLiteral(NORVO_DRILL_BIN_DIR);
}

QString CliPath() {
    return BinDir() + QStringLiteral("/norvo-cli");
}

// ---- Running a child --------------------------------------------------------------------------

namespace {

// Throws std::runtime_error. CheckBook, Verify and Shape catch std::exception and turn the message
// into a reported problem.
[[noreturn]] void Fail(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

// The descriptor is non-blocking, so the loop reads until nothing is left. A read of 0 marks the
// pipe closed; a negative read, such as EAGAIN, just returns with the flag unchanged.
void Drain(int fd, QByteArray& into, bool& open) {
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            into.append(buf, n);
            continue;
        }
        if (n == 0)
            open = false;
        return;  // EAGAIN or closed
    }
}

// Starts the child, which runs child() after its outputs and limits are set up, and waits for
// it: SIGKILL after killAfterMicros when given. The outputs are pipes, so a file-size limit does
// not silence the child's messages.
RRun RunChild(const std::function<void()>& child, const RRunOptions& options) {
    // The pipes are close-on-exec, so the original ends vanish at execve. The copies that dup2
    // puts on 1 and 2 are not close-on-exec and stay as the child's stdout and stderr.
    int outPipe[2], errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0)
        Fail(QStringLiteral("pipe failed"));
    const pid_t pid = ::fork();
    if (pid < 0)
        Fail(QStringLiteral("fork failed"));
    // Only the child takes this branch. It redirects its outputs first, so even a child whose
    // writes are refused can still report.
    if (pid == 0) {
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        if (options.fileSizeLimit >= 0) {
            ::signal(SIGXFSZ, SIG_IGN);  // writes past the limit then fail with EFBIG
            // Setting both the soft and the hard limit means the child cannot raise its own limit.
            // A limit of 0 refuses any write that grows a file.
            struct rlimit lim {};
            lim.rlim_cur = rlim_t(options.fileSizeLimit);
            lim.rlim_max = rlim_t(options.fileSizeLimit);
            ::setrlimit(RLIMIT_FSIZE, &lim);
        }
        // child() is expected to execve or _exit. Exit code 127 marks a child function that
        // returned, such as a failed execve.
        child();
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    ::fcntl(outPipe[0], F_SETFL, O_NONBLOCK);
    ::fcntl(errPipe[0], F_SETFL, O_NONBLOCK);

    QByteArray out, err;
    bool outOpen = true, errOpen = true, killSent = false;
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    // Each pass checks for exit without blocking and drains both pipes, so a child that writes a
    // lot never stalls on a full pipe while the parent waits.
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        Drain(outPipe[0], out, outOpen);
        Drain(errPipe[0], err, errOpen);
        if (done == pid)
            break;
        // Elapsed time is taken in microseconds. With killAfterMicros 1500, SIGKILL is sent on the
        // first pass at or after 1.5 ms, and only once.
        if (options.killAfterMicros >= 0 && !killSent &&
            clock.nsecsElapsed() / 1000 >= options.killAfterMicros) {
            ::kill(pid, SIGKILL);
            killSent = true;
        }
        // While a kill is still pending, the loop sleeps 200 µs between passes to keep the kill
        // moment close to the target. Otherwise it waits up to 5 ms for output on either pipe.
        if (options.killAfterMicros >= 0 && !killSent) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        } else {
            pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
            ::poll(fds, 2, 5);
        }
    }
    // Output written just before the exit is still in the pipes, so it is read once more after the
    // child is reaped.
    Drain(outPipe[0], out, outOpen);
    Drain(errPipe[0], err, errOpen);
    ::close(outPipe[0]);
    ::close(errPipe[0]);

    RRun r;
    r.out = QString::fromUtf8(out);
    r.err = QString::fromUtf8(err);
    // An exit sets code. SIGKILL sets killed rather than signal, and any other signal is kept in
    // signal. The remaining fields keep their RRun defaults.
    if (WIFEXITED(status)) {
        r.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        if (WTERMSIG(status) == SIGKILL)
            r.killed = true;
        else
            r.signal = WTERMSIG(status);
    }
    return r;
}

}  // namespace

// Runs the command-line program with the given arguments under the given options and returns its
// exit, outputs and kill state.
RRun RunCli(const QStringList& args, const RRunOptions& options) {
    // Everything the child needs is built before the fork.
    std::vector<QByteArray> argBytes{QFile::encodeName(CliPath())};
    for (const QString& a : args)
        argBytes.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<QByteArray> envBytes;
    // Any NORVO_FAULT_INJECT inherited from the test process is dropped, so only options.faultPlan
    // reaches the child, for example "kill:12" or "fail:3". An empty plan means the child gets no
    // fault variable at all.
    for (char** e = environ; *e != nullptr; ++e)
        if (!QByteArray(*e).startsWith("NORVO_FAULT_INJECT="))
            envBytes.emplace_back(*e);
    if (!options.faultPlan.isEmpty())
        envBytes.push_back("NORVO_FAULT_INJECT=" + options.faultPlan.toLatin1());
    std::vector<char*> envp;
    for (QByteArray& e : envBytes)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // The lambda refers to these vectors by reference. It runs only in the forked copy of this
    // frame, where they are still alive.
    return RunChild([&] { ::execve(argv[0], argv.data(), envp.data()); }, options);
}

// Runs work() in a forked child and exits with its return value. The stdio buffers are flushed
// first because _exit does not flush them, and the parent would otherwise miss the messages.
RRun RunForked(const std::function<int()>& work, const RRunOptions& options) {
    return RunChild(
        [&] {
            const int code = work();
            ::fflush(stdout);
            ::fflush(stderr);
            ::_exit(code);
        },
        options);
}

// The child opens the book with a tiny page cache and starts a transaction. It then makes every
// title and body larger, so the change spills into the database file while the transaction is
// open, and kills itself before commit. The result is true only when the child died by SIGKILL and
// a non-empty -journal file is left beside the book.
bool LeaveHotJournal(const QString& book) {
    const RRun r = RunForked([&] {
        TDbConnection db;
        db.Open(book);
        db.Execute(QStringLiteral("PRAGMA cache_size=2;"));
        db.Execute(QStringLiteral("BEGIN;"));
        db.Execute(QStringLiteral("UPDATE TBNOTE SET TITLE=TITLE||' changed', NOTE=NOTE||NOTE;"));
        ::raise(SIGKILL);
        return 0;
    });
    return r.killed && QFileInfo(book + QStringLiteral("-journal")).size() > 0;
}

// ---- Note book contents -------------------------------------------------------------------

namespace {

// Checks the file header before opening. A bad header and any database error from the open or the
// schema check both become one exception whose text starts with the path.
void OpenChecked(TDbConnection& db, const QString& path) {
    const QString header = TNoteBookSchema::CheckFileHeader(path);
    if (!header.isEmpty())
        Fail(path + QStringLiteral(": ") + header);
    try {
        db.Open(path, true);
        TNoteBookSchema::Check(db);
    } catch (const TDbError& e) {
        Fail(path + QStringLiteral(": ") + e.Message());
    }
}

}  // namespace

// Returns every note keyed by KEY, the number of reminder rows of type 3 per note, and the number
// of folder rows. Any failure throws with the path in front.
RBook ReadBook(const QString& path) {
    TDbConnection db;
    OpenChecked(db, path);
    RBook book;
    try {
        TQuery q(db);
        q.SetSQL(QStringLiteral(
            "SELECT KEY,TITLE,PRIORITY,COLOR,CATEGORY,DATE_,TIME_,DATEDELETE,DATEEMPTY,TIMEEMPTY,ALLCOMPLETE,"
            "REMIND,REPETITION,ACTION_,EXPIRATIONUSE,DELETERECORD,GUID_ID,NOTE FROM TBNOTE;"));
        // The column indices follow the order of the SELECT list, with the key at 0 used only as
        // the map key.
        for (q.Open(); !q.Eof(); q.Next()) {
            RNote n;
            n.title = q.AsString(1);
            n.priority = q.AsInteger(2);
            n.color = q.AsInteger(3);
            n.category = q.AsInteger(4);
            n.date = q.AsFloat(5);
            n.time = q.AsFloat(6);
            n.dateDelete = q.AsFloat(7);
            n.dateEmpty = q.AsBoolean(8);
            n.timeEmpty = q.AsBoolean(9);
            n.complete = q.AsBoolean(10);
            n.remind = q.AsBoolean(11);
            n.repetition = q.AsBoolean(12);
            n.action = q.AsBoolean(13);
            n.expiration = q.AsBoolean(14);
            n.deleted = q.AsBoolean(15);
            n.guid = q.AsString(16);
            n.body = q.AsBytes(17);
            book.notes.insert(q.AsInteger(0), n);
        }
        // Only reminders attached to notes (TYPERECORD 3) are counted. Notes without any reminder
        // row are absent from alarmsByNote.
        q.SetSQL(
            QStringLiteral("SELECT KEYRECORD,COUNT(*) FROM TBALARM WHERE TYPERECORD=3 GROUP BY KEYRECORD;"));
        for (q.Open(); !q.Eof(); q.Next())
            book.alarmsByNote.insert(q.AsInteger(0), q.AsInteger(1));
        q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM TBTREE;"));
        q.Open();
        book.folders = q.AsInteger(0);
    } catch (const TDbError& e) {
        Fail(path + QStringLiteral(": ") + e.Message());
    }
    return book;
}

// Returns the first problem found, or an empty string. Problems are checked in order: integrity,
// reminder mirrors, then missing titles or GUIDs. Exceptions, including those from OpenChecked,
// become the returned text.
QString CheckBook(const QString& path) {
    try {
        TDbConnection db;
        OpenChecked(db, path);
        TQuery q(db);
        // SQLite answers "ok" as the only row when the file is sound; anything else is returned as
        // the problem.
        q.SetSQL(QStringLiteral("PRAGMA integrity_check;"));
        q.Open();
        const QString integrity = q.AsString(0);
        if (integrity != QLatin1String("ok"))
            return path + QStringLiteral(": integrity_check says ") + integrity;
        // A note's mirror columns agree with its reminder row.
        q.SetSQL(QStringLiteral(
            "SELECT N.KEY FROM TBNOTE N JOIN TBALARM A ON A.KEYRECORD=N.KEY AND A.TYPERECORD=3 WHERE "
            "COALESCE(N.REMIND,0)<>COALESCE(A.REMIND,0) OR "
            "COALESCE(N.REPETITION,0)=COALESCE(A.NOTREPETITION,0) "
            "OR COALESCE(N.ACTION_,0)<>COALESCE(A.ACTION_,0) "
            "OR COALESCE(N.EXPIRATIONUSE,0)<>COALESCE(A.EXPIRATIONUSE,0) "
            "OR COALESCE(N.ALLCOMPLETE,0)<>COALESCE(A.COMPLETERECORD,0) "
            "OR COALESCE(N.DATEEMPTY,0)<>COALESCE(A.DATEBEGINEMPTY,0) "
            "OR COALESCE(N.TIMEEMPTY,0)<>COALESCE(A.TIMEBEGINEMPTY,0) "
            "OR (COALESCE(N.DATEEMPTY,0)=0 AND ABS(COALESCE(N.DATE_,0)-COALESCE(A.DATEBEGIN,0))>1e-6) "
            "OR (COALESCE(N.TIMEEMPTY,0)=0 AND ABS(COALESCE(N.TIME_,0)-COALESCE(A.TIMEBEGIN,0))>1e-6) "
            "LIMIT 1;"));
        q.Open();
        if (!q.Eof())
            return path + QStringLiteral(": note %1 disagrees with its reminder row").arg(q.AsInteger(0));
        // A note with no title, no GUID or an empty GUID counts against the book.
        q.SetSQL(QStringLiteral(
            "SELECT COUNT(*) FROM TBNOTE WHERE TITLE IS NULL OR GUID_ID IS NULL OR GUID_ID='';"));
        q.Open();
        if (q.AsInteger(0) != 0)
            return path + QStringLiteral(": %1 notes without a title or GUID").arg(q.AsInteger(0));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// ---- Fixtures ----------------------------------------------------------------------------------

namespace {

QString TemplatePath() {
    return BinDir() + QStringLiteral("/Data.~nnm");
}

// The old file is removed first because QFile::copy does not overwrite. The copy is made owner
// read-write so the drills can open it for writing whatever the template's mode.
QString CopyTemplate(const QString& path) {
    QFile::remove(path);
    if (!QFile::copy(TemplatePath(), path))
        Fail(QStringLiteral("cannot copy the template to ") + path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// Four folder rows: key 1 under the root, key 2 marked as the bin, and keys 3 and 4 inside key 1.
void AddFolders(TDbConnection& db) {
    const char* rows[] = {
        "INSERT INTO TBTREE (KEY,PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER) VALUES (1,-1,'All "
        "contact',FALSE,TRUE,FALSE);",
        "INSERT INTO TBTREE (KEY,PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER) VALUES "
        "(2,-1,'Bin',TRUE,FALSE,FALSE);",
        "INSERT INTO TBTREE (KEY,PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER) VALUES "
        "(3,1,'Projects',FALSE,FALSE,FALSE);",
        "INSERT INTO TBTREE (KEY,PARENT_KEY,TEXT_NODE,BIN,FOLDERS,OTHER) VALUES "
        "(4,1,'Archive',FALSE,FALSE,FALSE);",
    };
    for (const char* r : rows)
        db.Execute(QLatin1String(r));
}

// One note row; the body is bound, every other value goes through the literal rules.
void AddNote(TDbConnection& db, const QString& title, qint64 folder, bool deleted, const QString& guid,
             int seed) {
    // Every value is derived from seed, so fixtures are varied but repeatable. Seed 7 gives date
    // 45407, time 7/96, priority 3 and colour 7. Seed 22 gives an empty time, because 22 is a
    // multiple of 11.
    const double date = 45400 + seed % 90;
    const double time = double(seed % 96) / 96.0;
    db.Execute(
        QStringLiteral("INSERT INTO TBNOTE (TITLE,PRIORITY,DATE_,DATEEMPTY,TIME_,TIMEEMPTY,COLOR,ALLCOMPLETE,"
                       "REMIND,REPETITION,ACTION_,EXPIRATIONUSE,CATEGORY,DELETERECORD,GUID_ID) VALUES (") +
        SqlLiterals::Text(title) + QLatin1Char(',') + SqlLiterals::Integer(1 + seed % 5) + QLatin1Char(',') +
        SqlLiterals::Float(date) + QStringLiteral(",FALSE,") + SqlLiterals::TimeOrNull(time, seed % 11 == 0) +
        QLatin1Char(',') + SqlLiterals::BoolToText(seed % 11 == 0) + QLatin1Char(',') +
        SqlLiterals::Integer(seed % 8) + QLatin1Char(',') + SqlLiterals::BoolToText(seed % 7 == 0) +
        QStringLiteral(",FALSE,FALSE,FALSE,FALSE,") + SqlLiterals::Integer(folder) + QLatin1Char(',') +
        SqlLiterals::BoolToText(deleted) + QLatin1Char(',') + SqlLiterals::Text(guid) + QStringLiteral(");"));
    // The body repeats one letter 40 + seed%200 times: seed 7 gives 47 copies of 'h'.
    const QByteArray body = QStringLiteral("<html><body><p>%1</p><p>%2</p></body></html>")
                                .arg(title, QString(40 + seed % 200, QChar(u'a' + seed % 26)))
                                .toUtf8();
    // The body is written as a blob into the row just inserted, found by its last insert key.
    db.WriteBlob(QStringLiteral("TBNOTE"), QStringLiteral("NOTE"), db.LastInsertKey(), body);
}

// The reminder of note `from` (made by the command line, with the note kept in step) copied to
// the notes `to`, their mirror columns, date and time set alike.
void CloneReminder(TDbConnection& db, qint64 from, const QList<qint64>& to) {
    // The column list is every reminder column except KEY, so new rows get their own keys. The
    // value list names the same columns, with KEYRECORD swapped for a placeholder, so each insert
    // copies the source note's reminder row onto another note.
    QStringList columns = TNoteBookSchema::AlarmColumns();
    columns.removeAll(QStringLiteral("KEY"));
    QStringList values = columns;
    values.replaceInStrings(QRegularExpression(QStringLiteral("^KEYRECORD$")), QStringLiteral("%1"));
    const QString insert = QStringLiteral("INSERT INTO TBALARM (") + columns.join(u',') +
                           QStringLiteral(") SELECT ") + values.join(u',') +
                           QStringLiteral(" FROM TBALARM WHERE KEYRECORD=") + SqlLiterals::Integer(from) +
                           QStringLiteral(" AND TYPERECORD=3;");
    // A second statement copies the source note's mirror columns onto each target, keeping each
    // note in step with its new reminder row.
    const QString mirror =
        QStringLiteral(
            "UPDATE TBNOTE SET "
            "(REMIND,REPETITION,ACTION_,EXPIRATIONUSE,ALLCOMPLETE,DATE_,DATEEMPTY,TIME_,TIMEEMPTY)="
            "(SELECT REMIND,REPETITION,ACTION_,EXPIRATIONUSE,ALLCOMPLETE,DATE_,DATEEMPTY,TIME_,TIMEEMPTY "
            "FROM TBNOTE "
            "WHERE KEY=") +
        SqlLiterals::Integer(from) + QStringLiteral(") WHERE KEY=%1;");
    // Each target gets its reminder row and then its mirror columns. Cloning a note whose reminder
    // is missing inserts no row but still copies the columns.
    for (qint64 key : to) {
        db.Execute(insert.arg(SqlLiterals::Integer(key)));
        db.Execute(mirror.arg(SqlLiterals::Integer(key)));
    }
}

// Each column argument is a NAME=VALUE pair passed to the command line. A failed or signalled run
// throws with its stderr.
void SetReminder(const QString& book, qint64 key, const QStringList& columns) {
    const RRun r = RunCli(QStringList{QStringLiteral("set-reminder"), book, QString::number(key)} + columns);
    if (!r.Exited() || r.code != 0)
        Fail(QStringLiteral("set-reminder failed: ") + r.err);
}

// Inclusive on both ends; empty when first is greater than last.
QList<qint64> Range(qint64 first, qint64 last) {
    QList<qint64> out;
    for (qint64 k = first; k <= last; ++k)
        out << k;
    return out;
}

const QStringList kRemindAfterMinute{QStringLiteral("REMIND=TRUE"), QStringLiteral("REMINDCOUNT=1"),
                                     QStringLiteral("REMINDTYPETIME=1")};

}  // namespace

// Builds book.nnm, other.nnm and alarms.nnm from the template, plus lines.csv. Each book is filled
// in its own transaction, and the reminders are set through the command line before being cloned.
void MakeFixtures(const QString& folder, const RFixtureSizes& s) {
    QDir().mkpath(folder);
    const QString book = CopyTemplate(QDir(folder).filePath(QStringLiteral("book.nnm")));
    const QString other = CopyTemplate(QDir(folder).filePath(QStringLiteral("other.nnm")));
    const QString alarms = CopyTemplate(QDir(folder).filePath(QStringLiteral("alarms.nnm")));
    QStringList sharedGuids;
    {
        TDbConnection db;
        db.Open(book);
        db.Execute(QStringLiteral("BEGIN;"));
        AddFolders(db);
        // Keys 1.. deleted from the recycle bin, then the live notes in the first user folder.
        for (int i = 1; i <= s.notes; ++i) {
            const bool deleted = i <= s.deleted;
            const QString guid = CoreUtils::NewGuidString();
            if (!deleted && sharedGuids.size() < s.shared)
                sharedGuids << guid;
            AddNote(db, QStringLiteral("Book note %1").arg(i), deleted ? kBin : kFolderA, deleted, guid, i);
        }
        db.Execute(QStringLiteral("COMMIT;"));
    }
    // Reminders on some deleted notes (purged with them) and some live ones.
    const qint64 firstLive = s.deleted + 1;
    // The first live note gets its reminder from the command line, so the program itself writes a
    // row in step with its note. The cloned reminders all derive from that row.
    SetReminder(book, firstLive, kRemindAfterMinute);
    {
        TDbConnection db;
        db.Open(book);
        db.Execute(QStringLiteral("BEGIN;"));
        // With 10 deleted out of 60 notes, the first live key is 11. Notes 1 to 5 and 12 to 60 get
        // cloned reminders, capped at 49 live notes after key 11.
        CloneReminder(
            db, firstLive,
            Range(1, s.deleted / 2) + Range(firstLive + 1, std::min<qint64>(firstLive + 49, s.notes)));
        db.Execute(QStringLiteral("COMMIT;"));
    }
    {
        TDbConnection db;
        db.Open(other);
        db.Execute(QStringLiteral("BEGIN;"));
        AddFolders(db);
        // The first notes reuse the collected live GUIDs of book.nnm in lower case, so
        // synchronisation has to match GUIDs regardless of case. The notes alternate between the
        // two folders, and every 50th one is deleted.
        for (int i = 1; i <= s.otherNotes; ++i) {
            // The shared notes carry the same GUID in another letter case.
            const QString guid =
                i <= sharedGuids.size() ? sharedGuids.at(i - 1).toLower() : CoreUtils::NewGuidString();
            AddNote(db, QStringLiteral("Other note %1").arg(i), i % 2 ? kFolderA : kFolderB, i % 50 == 0,
                    guid, i + 7);
        }
        db.Execute(QStringLiteral("COMMIT;"));
    }
    {
        TDbConnection db;
        db.Open(alarms);
        db.Execute(QStringLiteral("BEGIN;"));
        AddFolders(db);
        // Every task is live in the first folder, and keys 1 to reminders are assumed from the
        // fresh template.
        for (int i = 1; i <= s.reminders; ++i)
            AddNote(db, QStringLiteral("Task %1").arg(i), kFolderA, false, CoreUtils::NewGuidString(), i);
        db.Execute(QStringLiteral("COMMIT;"));
    }
    // Half repeat every day (each tick fires them), half are tasks long expired that the engine
    // moves forward, note included.
    const int half = s.reminders / 2;
    SetReminder(alarms, 1,
                kRemindAfterMinute +
                    QStringList{QStringLiteral("DATEBEGIN=2024-05-01"), QStringLiteral("TIMEBEGIN=09:00"),
                                QStringLiteral("NOTREPETITION=FALSE"), QStringLiteral("REPETITIONDAYLY=TRUE"),
                                QStringLiteral("REPETITIONDAYLYEVERYDAY=1")});
    SetReminder(alarms, half + 1,
                kRemindAfterMinute +
                    QStringList{QStringLiteral("EXPIRATIONUSE=TRUE"), QStringLiteral("DATEBEGIN=2024-05-01"),
                                QStringLiteral("TIMEBEGIN=09:00"), QStringLiteral("DATEEND=2024-05-03"),
                                QStringLiteral("TIMEEND=11:00")});
    {
        TDbConnection db;
        db.Open(alarms);
        db.Execute(QStringLiteral("BEGIN;"));
        CloneReminder(db, 1, Range(2, half));
        CloneReminder(db, half + 1, Range(half + 2, s.reminders));
        db.Execute(QStringLiteral("COMMIT;"));
    }

    QFile csv(QDir(folder).filePath(QStringLiteral("lines.csv")));
    if (!csv.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fail(QStringLiteral("cannot write ") + csv.fileName());
    QTextStream t(&csv);
    t << "Title;Date;Time\r\n";
    for (int i = 1; i <= s.csvLines; ++i)
        t << "Line " << i << (i % 3 ? QStringLiteral(";\"with; quote \"\"%1\"\"\"").arg(i) : QString()) << ';'
          << QStringLiteral("%1.06.2024;%2:15\r\n").arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(i % 24);
}

// ---- Operations ----------------------------------------------------------------------------

namespace {

// Returns count consecutive keys starting at first, as decimal strings.
QStringList KeyArgs(qint64 first, int count) {
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString::number(first + i);
    return out;
}

QString In(const QString& work, const char* name) {
    return QDir(work).filePath(QLatin1String(name));
}

}  // namespace

// Returns eight operations, each pairing its command-line arguments with the books Verify must
// judge. The key commands take at most keysPerCommand live keys from the first live note on: with
// 10 deleted, 60 notes and 40 per command, that is keys 11 to 50.
QList<ROperation> Operations(const RFixtureSizes& s) {
    const qint64 firstLive = s.deleted + 1;
    const int keys = std::min(s.keysPerCommand, s.notes - s.deleted);
    const QString folderA = QString::number(kFolderA), folderB = QString::number(kFolderB);
    const QString book = QStringLiteral("book.nnm");
    QList<ROperation> ops;
    ops.append({QStringLiteral("import-csv"),
                [=](const QString& w) {
                    return QStringList{QStringLiteral("import-csv"), In(w, "book.nnm"), In(w, "lines.csv"),
                                       QStringLiteral("--folder"), folderB};
                },
                {book}});
    ops.append({QStringLiteral("import-notebook"),
                [=](const QString& w) {
                    return QStringList{QStringLiteral("import-notebook"), In(w, "book.nnm"),
                                       In(w, "other.nnm"), QStringLiteral("--folder"), folderB};
                },
                {book}});
    ops.append({QStringLiteral("sync"),
                [=](const QString& w) {
                    return QStringList{QStringLiteral("sync"), In(w, "book.nnm"), In(w, "other.nnm")};
                },
                {book, QStringLiteral("other.nnm")}});
    ops.append({QStringLiteral("paste"),
                [=](const QString& w) {
                    return QStringList{QStringLiteral("paste"), In(w, "book.nnm"), QStringLiteral("--to"),
                                       folderB} +
                           KeyArgs(firstLive, keys);
                },
                {book}});
    ops.append({QStringLiteral("move"),
                [=](const QString& w) {
                    return QStringList{QStringLiteral("move"), In(w, "book.nnm"), QStringLiteral("--to"),
                                       folderB} +
                           KeyArgs(firstLive, keys);
                },
                {book}});
    ops.append(
        {QStringLiteral("delete"),
         [=](const QString& w) {
             // Into the recycle bin.
             return QStringList{QStringLiteral("delete"), In(w, "book.nnm")} + KeyArgs(firstLive, keys);
         },
         {book}});
    ops.append({QStringLiteral("compact"),
                [=](const QString& w) {
                    return QStringList{QStringLiteral("compact"), In(w, "book.nnm")};
                },
                {book}});
    // The tick runs at a fixed moment with actions turned off, so its result does not depend on
    // the clock.
    ops.append({QStringLiteral("tick"),
                [=](const QString& w) {
                    return QStringList{QStringLiteral("tick"), In(w, "alarms.nnm"), QStringLiteral("--at"),
                                       QStringLiteral("2024-06-10 14:30"), QStringLiteral("--no-actions")};
                },
                {QStringLiteral("alarms.nnm")}});
    return ops;
}

// Wipes the work folder and copies every fixture file into it as owner read-write. Any copy
// failure throws, so no run starts on a partial set.
void PrepareWork(const QString& fixtures, const QString& work) {
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    for (const QString& name : QDir(fixtures).entryList(QDir::Files)) {
        const QString to = QDir(work).filePath(name);
        if (!QFile::copy(QDir(fixtures).filePath(name), to))
            Fail(QStringLiteral("cannot copy the fixture ") + name);
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    }
}

namespace {

// What a run may change in a note that was there before it.
enum class EMay { Nothing, Folder, Reminder };

// move and delete may change the folder fields, tick may change the reminder fields, and every
// other operation may change nothing.
EMay MayChange(const QString& op) {
    if (op == QLatin1String("move") || op == QLatin1String("delete"))
        return EMay::Folder;
    if (op == QLatin1String("tick"))
        return EMay::Reminder;
    return EMay::Nothing;
}

// Title, body, GUID, priority, colour and action must always match. The folder fields may differ
// only when may is Folder, and the reminder fields only when may is Reminder.
bool Whole(const RNote& a, const RNote& b, EMay may) {
    if (a.title != b.title || a.body != b.body || a.guid != b.guid || a.priority != b.priority ||
        a.color != b.color || a.action != b.action)
        return false;
    const bool folderSame =
        a.category == b.category && a.deleted == b.deleted && a.dateDelete == b.dateDelete;
    const bool reminderSame = a.date == b.date && a.time == b.time && a.dateEmpty == b.dateEmpty &&
                              a.timeEmpty == b.timeEmpty && a.complete == b.complete &&
                              a.remind == b.remind && a.repetition == b.repetition &&
                              a.expiration == b.expiration;
    return (folderSame || may == EMay::Folder) && (reminderSame || may == EMay::Reminder);
}

// A copy made by an import, a synchronisation or a paste: the fields of its source.
bool SameContent(const RNote& copy, const RNote& source) {
    // The copy is found by title elsewhere, so the title and the folder are not compared here. The
    // copy must not be marked deleted.
    return copy.body == source.body && copy.priority == source.priority && copy.color == source.color &&
           copy.complete == source.complete && copy.date == source.date && copy.time == source.time &&
           copy.dateEmpty == source.dateEmpty && copy.timeEmpty == source.timeEmpty && !copy.deleted;
}

// If two notes share a title, the later one in key order replaces the earlier.
QHash<QString, RNote> ByTitle(const RBook& b) {
    QHash<QString, RNote> out;
    for (const RNote& n : b.notes)
        out.insert(n.title, n);
    return out;
}

}  // namespace

// For each book, a failed CheckBook is recorded and the rest is skipped. Otherwise every note of
// the fixture must still be present and whole, purges must be all or none, GUIDs must be unique
// ignoring case, and every new note must be a valid copy or CSV line. At most five problems are
// kept.
RVerdict Verify(const ROperation& op, const QString& fixtures, const QString& work) {
    RVerdict v;
    const EMay may = MayChange(op.name);
    for (const QString& name : op.books) {
        const QString path = QDir(work).filePath(name);
        const QString problem = CheckBook(path);
        if (!problem.isEmpty()) {
            v.problems << problem;
            continue;
        }
        RBook before, after;
        try {
            before = ReadBook(QDir(fixtures).filePath(name));
            after = ReadBook(path);
        } catch (const std::exception& e) {
            v.problems << QString::fromUtf8(e.what());
            continue;
        }
        int purged = 0, purgeable = 0;
        for (auto it = before.notes.cbegin(); it != before.notes.cend(); ++it) {
            // Only compact may remove notes, and only the ones already marked deleted.
            const bool purgedAllowed = op.name == QLatin1String("compact") && it->deleted;
            purgeable += purgedAllowed ? 1 : 0;
            const auto now = after.notes.constFind(it.key());
            if (now == after.notes.cend()) {
                if (purgedAllowed) {
                    ++purged;
                    // A purged note must take its reminder rows with it.
                    if (after.alarmsByNote.value(it.key()) != 0)
                        v.problems << QStringLiteral("%1: the reminder of purged note %2 stayed")
                                          .arg(name)
                                          .arg(it.key());
                    continue;
                }
                // The lost count adds up over all the books of the operation.
                ++v.lost;
                continue;
            }
            if (!Whole(*now, *it, may))
                v.problems << QStringLiteral("%1: note %2 changed where it must not").arg(name).arg(it.key());
        }
        if (v.lost > 0)
            v.problems << QStringLiteral("%1: %2 notes lost").arg(name).arg(v.lost);
        // A partial purge is a fault. For example, 4 of 10 deleted notes gone is reported, while 0
        // or 10 are both fine.
        if (purged != 0 && purged != purgeable)
            v.problems
                << QStringLiteral("%1: %2 of %3 deleted notes purged").arg(name).arg(purged).arg(purgeable);

        // Notes that were not there before: whole copies of notes of their source.
        QHash<QString, RNote> sources;
        // New notes in the target of an import or of the book side of a sync must come from
        // other.nnm. The other side of a sync, and a paste, take their sources from book.nnm.
        if (op.name == QLatin1String("import-notebook") ||
            (op.name == QLatin1String("sync") && name == QLatin1String("book.nnm")))
            sources = ByTitle(ReadBook(QDir(fixtures).filePath(QStringLiteral("other.nnm"))));
        else if (op.name == QLatin1String("sync") || op.name == QLatin1String("paste"))
            sources = ByTitle(ReadBook(QDir(fixtures).filePath(QStringLiteral("book.nnm"))));
        QSet<QString> guids;
        for (const RNote& n : after.notes) {
            // GUIDs are compared in upper case, so the lower-cased shared GUIDs of the fixtures
            // count as duplicates if both copies end up in one book.
            const QString g = n.guid.toUpper();
            if (guids.contains(g))
                v.problems << QStringLiteral("%1: GUID %2 twice").arg(name, n.guid);
            guids.insert(g);
        }
        int added = 0;
        // A note counts as new when its key was not in the fixture book.
        for (auto it = after.notes.cbegin(); it != after.notes.cend(); ++it) {
            if (before.notes.contains(it.key()))
                continue;
            ++added;
            if (op.name == QLatin1String("import-csv")) {
                // An imported line must have a title starting with "Line ", an empty body, and
                // land in the folder given on the command line.
                if (!it->title.startsWith(QLatin1String("Line ")) || !it->body.isEmpty() ||
                    it->category != kFolderB)
                    v.problems << QStringLiteral("%1: imported note %2 is not a line of the file")
                                      .arg(name)
                                      .arg(it.key());
                continue;
            }
            const auto source = sources.constFind(it->title);
            if (source == sources.cend() || !SameContent(*it, *source))
                v.problems << QStringLiteral("%1: new note %2 (%3) is not a whole copy")
                                  .arg(name)
                                  .arg(it.key())
                                  .arg(it->title);
        }
        // New notes for an operation that has no source to copy from are reported as appearing
        // from nowhere.
        if (added > 0 && sources.isEmpty() && op.name != QLatin1String("import-csv"))
            v.problems << QStringLiteral("%1: %2 notes appeared").arg(name).arg(added);
    }
    if (v.problems.size() > 5)
        v.problems = v.problems.mid(0, 5);
    return v;
}

// Builds one text line per book: note count, deleted count, notes flagged to remind, reminder
// rows, and notes per folder in key order. A book that cannot be read contributes its error text
// instead. Runs are compared by comparing these strings.
QString Shape(const ROperation& op, const QString& work) {
    QString out;
    for (const QString& name : op.books) {
        try {
            const RBook b = ReadBook(QDir(work).filePath(name));
            QMap<qint64, int> perFolder;
            int deleted = 0, remind = 0;
            for (const RNote& n : b.notes) {
                perFolder[n.category] += 1;
                deleted += n.deleted ? 1 : 0;
                remind += n.remind ? 1 : 0;
            }
            qint64 alarms = 0;
            for (qint64 c : b.alarmsByNote)
                alarms += c;
            out += QStringLiteral("%1: notes %2, deleted %3, reminders %4/%5, folders")
                       .arg(name)
                       .arg(b.notes.size())
                       .arg(deleted)
                       .arg(remind)
                       .arg(alarms);
            for (auto it = perFolder.cbegin(); it != perFolder.cend(); ++it)
                out += QStringLiteral(" %1:%2").arg(it.key()).arg(it.value());
            out += QLatin1Char('\n');
        } catch (const std::exception& e) {
            out += QString::fromUtf8(e.what()) + QLatin1Char('\n');
        }
    }
    return out;
}

// ---- Drills ---------------------------------------------------------------------------------

namespace {

// One kill run and its verdict, added to the figures.
bool KillAndCheck(const ROperation& op, const QString& fixtures, const QString& work, const RRunOptions& how,
                  RDrillFigures& fig, bool timed, bool* killed = nullptr) {
    // Each kill run starts from fresh fixtures. A run that ended by itself must have exited 0 and
    // is not counted as a kill. Only killed runs are verified, and they count toward the kill or
    // the timed figures.
    PrepareWork(fixtures, work);
    const RRun r = RunCli(op.args(work), how);
    if (killed != nullptr)
        *killed = r.killed;
    // Any signal other than the planned SIGKILL is a problem.
    if (!r.killed && !r.Exited()) {
        fig.problems << QStringLiteral("%1 %2: ended by signal %3").arg(op.name, how.faultPlan).arg(r.signal);
        return false;
    }
    if (!r.killed) {
        // It finished before the kill point: it must have finished well.
        if (r.code != 0)
            fig.problems << QStringLiteral("%1 %2: exit %3 without a fault: %4")
                                .arg(op.name, how.faultPlan)
                                .arg(r.code)
                                .arg(r.err.trimmed());
        return true;
    }
    // The verdict of a killed run adds to the tried count, to the survived count when it passed,
    // and to the lost-note total.
    const RVerdict v = Verify(op, fixtures, work);
    (timed ? fig.timedTried : fig.killTried) += 1;
    if (v.Survived())
        (timed ? fig.timedSurvived : fig.killSurvived) += 1;
    fig.notesLost += v.lost;
    for (const QString& p : v.problems)
        if (fig.problems.size() < 12)
            fig.problems << QStringLiteral("%1 killed (%2): %3")
                                .arg(op.name,
                                     how.faultPlan.isEmpty() ? QStringLiteral("timed") : how.faultPlan, p);
    return v.Survived();
}

// Picks up to points statement numbers evenly spread over 1..total, ending at total. With total
// 100 and 4 points: 25, 50, 75, 100. With total 3: 1, 2, 3. Repeats from rounding are dropped, and
// a total of 0 or less gives an empty list.
QList<qint64> Spread(qint64 total, int points) {
    QList<qint64> out;
    if (total <= points) {
        for (qint64 n = 1; n <= total; ++n)
            out << n;
        return out;
    }
    for (int i = 1; i <= points; ++i) {
        const qint64 n =
            std::max<qint64>(1, qint64(std::llround(double(i) * double(total) / double(points))));
        if (out.isEmpty() || out.last() != n)
            out << n;
    }
    return out;
}

}  // namespace

// Doubles N in kill:N until the run gets past it, then halves the gap. If the run dies at N 37 but
// not 38, the probes go 1 through 32, 64, 48, 40, 36, 38 and 37, and the answer is 37. A run that
// is never killed gives 0. Past 2^30 the answer is -1. Every probe is a full kill run whose
// verdict also counts in fig.
qint64 CountStatements(const ROperation& op, const QString& fixtures, const QString& work,
                       RDrillFigures& fig) {
    // Growing: the first number the run gets past.
    qint64 killedAt = 0, finishedAt = 1;
    for (;;) {
        bool killed = false;
        // The fault plan is the only option given, so there is no file-size limit and no timer.
        KillAndCheck(op, fixtures, work, {QStringLiteral("kill:%1").arg(finishedAt)}, fig, false, &killed);
        if (!killed)
            break;
        killedAt = finishedAt;
        finishedAt *= 2;
        if (finishedAt > (qint64(1) << 30))
            return -1;
    }
    // Halving between the last number that killed it and the first it got past.
    while (finishedAt - killedAt > 1) {
        const qint64 mid = (killedAt + finishedAt) / 2;
        bool killed = false;
        KillAndCheck(op, fixtures, work, {QStringLiteral("kill:%1").arg(mid)}, fig, false, &killed);
        (killed ? killedAt : finishedAt) = mid;
    }
    return killedAt;
}

// Runs the operation once cleanly, then kills it at points statements, at timedPoints moments and
// with an injected failure at failPoints statements. All results go into one figure set.
RDrillFigures RunDrill(const ROperation& op, const QString& fixtures, const QString& root, int points,
                       int timedPoints, int failPoints) {
    RDrillFigures fig;
    fig.operation = op.name;
    const QString work = QDir(root).filePath(op.name);

    // The run without faults: its result and its duration.
    PrepareWork(fixtures, work);
    QElapsedTimer clock;
    clock.start();
    // The clean run is timed, so the timed kills can be placed inside its duration.
    const RRun clean = RunCli(op.args(work));
    const qint64 micros = clock.nsecsElapsed() / 1000;
    // Without a good clean run, there is nothing to compare kills and failures against, so the
    // drill stops here.
    if (!clean.Exited() || clean.code != 0) {
        fig.problems
            << QStringLiteral("%1: the run without faults failed: %2").arg(op.name, clean.err.trimmed());
        return fig;
    }
    const RVerdict cleanVerdict = Verify(op, fixtures, work);
    for (const QString& p : cleanVerdict.problems)
        fig.problems << QStringLiteral("%1 without faults: %2").arg(op.name, p);
    // The shape of the clean result is the reference that a failed-but-successful run must reach.
    const QString reference = Shape(op, work);

    // A count of 0 or -1 makes Spread empty, so no spread kills or failures are run.
    fig.statements = CountStatements(op, fixtures, work, fig);
    for (qint64 n : Spread(fig.statements, points))
        KillAndCheck(op, fixtures, work, {QStringLiteral("kill:%1").arg(n)}, fig, false);
    for (int i = 1; i <= timedPoints; ++i) {
        RRunOptions how;
        // The kill moments split the clean duration evenly: 9000 µs with 2 points gives 3000 and
        // 6000 µs.
        how.killAfterMicros = int(micros * i / (timedPoints + 1));
        KillAndCheck(op, fixtures, work, how, fig, true);
    }

    // Faults: the run ends with an error report and the books as the error leaves them, or it
    // carries on to the very result of the run without faults.
    static const QRegularExpression counted(QStringLiteral("^(imported|copied|moved|exported): (\\d+)"),
                                            QRegularExpression::MultilineOption);
    // A fault that the program recovers from must end with exit 0 and the reference shape.
    // Otherwise it must fail with a clear message and books that still pass Verify.
    for (qint64 n : Spread(fig.statements, failPoints)) {
        PrepareWork(fixtures, work);
        const QString plan = QStringLiteral("fail:%1").arg(n);
        const RRun r = RunCli(op.args(work), {plan});
        ++fig.failTried;
        QStringList problems;
        if (!r.Exited()) {
            problems << QStringLiteral("did not end normally (signal %1)").arg(r.signal);
        } else {
            const RVerdict v = Verify(op, fixtures, work);
            problems << v.problems;
            fig.notesLost += v.lost;
            // Exit 0 after a failure means the program recovered, so the books must match the
            // clean run's shape exactly.
            if (r.code == 0) {
                const QString shape = Shape(op, work);
                if (shape != reference)
                    problems
                        << QStringLiteral(
                               "reported success, but the books differ from a run without faults:\n%1vs\n%2")
                               .arg(shape, reference);
            } else if (!r.err.startsWith(QLatin1String("norvo-cli: ")) || r.err.trimmed().size() < 15) {
                problems << QStringLiteral("exit %1 without a clear message: \"%2\"")
                                .arg(r.code)
                                .arg(r.err.trimmed());
            } else {
                // A count it prints must be what is in the books.
                const QRegularExpressionMatch m = counted.match(r.out);
                if (m.hasMatch() && op.name == QLatin1String("sync")) {
                    qint64 before = 0, after = 0;
                    for (const QString& name : op.books) {
                        before += ReadBook(QDir(fixtures).filePath(name)).notes.size();
                        after += ReadBook(QDir(work).filePath(name)).notes.size();
                    }
                    if (m.captured(2).toLongLong() != after - before)
                        problems << QStringLiteral("reports %1 copied, the books hold %2 more")
                                        .arg(m.captured(2))
                                        .arg(after - before);
                } else if (m.hasMatch()) {
                    problems << QStringLiteral("reports \"%1\" and fails").arg(m.captured(0));
                }
            }
        }
        // A failure counts as handled only when it raised no problem.
        if (problems.isEmpty())
            ++fig.failHandled;
        for (const QString& p : problems)
            if (fig.problems.size() < 12)
                fig.problems << QStringLiteral("%1 %2: %3").arg(op.name, plan, p);
    }
    return fig;
}

}  // namespace Drill
