#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

// Crash, fault and full-disk drills over the built norvo-cli: fixtures, a child-process runner
// that can kill the child, fail its N-th statement or limit the size of the files it writes,
// and the checks a note book must pass afterwards. Shared by the short drills of the test suite
// and the full drill program.
namespace Drill {

QString BinDir();
QString CliPath();

// ---- Running a child --------------------------------------------------------------------------

struct RRunOptions {
    QString faultPlan;          // NORVO_FAULT_INJECT for the child ("kill:N", "fail:N")
    qint64 fileSizeLimit = -1;  // RLIMIT_FSIZE of the child; SIGXFSZ ignored so writes fail
    int killAfterMicros = -1;   // SIGKILL from outside after this long
};

struct RRun {
    bool killed = false;  // ended by SIGKILL
    int signal = 0;       // any other signal that ended it
    int code = -1;        // exit code when it exited
    QString out, err;
    bool Exited() const { return !killed && signal == 0; }
};

RRun RunCli(const QStringList& args, const RRunOptions& options = {});
// The same for work done in a forked copy of this process (for operations without a command).
RRun RunForked(const std::function<int()>& work, const RRunOptions& options = {});
// A writer killed inside a transaction that had already written into the file (a small page cache
// makes SQLite write changed pages before the commit). True when it left a hot journal behind.
bool LeaveHotJournal(const QString& book);

// ---- Note book contents -------------------------------------------------------------------

struct RNote {
    QString title;
    qint64 priority = 0, color = 0, category = 0;
    double date = 0, time = 0, dateDelete = 0;
    bool dateEmpty = false, timeEmpty = false, complete = false, remind = false, repetition = false,
         action = false, expiration = false, deleted = false;
    QString guid;
    QByteArray body;
};

struct RBook {
    QMap<qint64, RNote> notes;          // by key
    QMap<qint64, qint64> alarmsByNote;  // note key -> number of reminder rows of the note type
    qint64 folders = 0;
};

// Reads every note of the book. Throws std::runtime_error when it does not open as a note book.
RBook ReadBook(const QString& path);

// What is wrong with the book after a run, or empty: opens as a note book, integrity_check ok,
// every reminder row of a note agrees with the note's mirror columns.
QString CheckBook(const QString& path);

// ---- Fixtures ----------------------------------------------------------------------------------

struct RFixtureSizes {
    int notes = 600;        // in the book the operations work on
    int deleted = 100;      // of them, deleted from the recycle bin (purged by compaction)
    int otherNotes = 2000;  // in the other book (import and synchronisation)
    int shared = 200;       // notes both books have (same GUID)
    int csvLines = 2000;
    int keysPerCommand = 500;  // paste, move and delete
    int reminders = 300;       // notes with reminders in the reminder book
};

// Keys of the folders in every fixture book.
constexpr qint64 kAllNotes = 1, kBin = 2, kFolderA = 3, kFolderB = 4;

// Builds the pristine fixture files into folder: book.nnm, other.nnm, lines.csv, alarms.nnm.
void MakeFixtures(const QString& folder, const RFixtureSizes& sizes);

// ---- Operations ----------------------------------------------------------------------------

struct ROperation {
    QString name;
    // The command line, given the work folder holding fresh copies of the fixtures.
    std::function<QStringList(const QString& work)> args;
    QStringList books;  // the note books it writes (file names in the work folder)
};

QList<ROperation> Operations(const RFixtureSizes& sizes);

// Copies the pristine fixtures into a fresh work folder (emptied first).
void PrepareWork(const QString& fixtures, const QString& work);

// Checks the books an operation wrote after a run that was killed, failed or finished:
// everything CheckBook checks, no note of the book before the run missing (only the notes
// deleted from the recycle bin may go, and only by compaction, all of them or none), every note
// whole: its title, flags and body those of the note it was or was copied from. lost counts the
// notes missing; problems lists what is wrong (empty when the books survived).
struct RVerdict {
    int lost = 0;
    QStringList problems;
    bool Survived() const { return problems.isEmpty(); }
};
RVerdict Verify(const ROperation& op, const QString& fixtures, const QString& work);

// Counts of the books after a run, to compare with the run without faults.
QString Shape(const ROperation& op, const QString& work);

// ---- Drills ---------------------------------------------------------------------------------

struct RDrillFigures {
    QString operation;
    qint64 statements = 0;  // of the run without faults
    int killTried = 0, killSurvived = 0, notesLost = 0;
    int timedTried = 0, timedSurvived = 0;
    int failTried = 0, failHandled = 0;
    QStringList problems;  // first few, for the report
};

// The crash drill of one operation: counts its statements, kills it after `points` statements
// spread over the whole run (every statement when it has fewer) and `timedPoints` times spread
// over its duration, and the fault drill at `failPoints` statements. Work folders go under root.
RDrillFigures RunDrill(const ROperation& op, const QString& fixtures, const QString& root, int points,
                       int timedPoints, int failPoints);

// Statements of one run: found by killing it at growing, then halving, statement numbers (each
// probe a kill point of its own, checked too). Fills figures' kill counts for the probes.
qint64 CountStatements(const ROperation& op, const QString& fixtures, const QString& work,
                       RDrillFigures& fig);

// ---- Full disk --------------------------------------------------------------------------------

struct RDiskFigures {
    QString operation;
    int tried = 0;      // runs under a file-size limit
    int succeeded = 0;  // limit large enough: finished, result checked
    int refused = 0;    // failed with a clear message, books untouched
    QStringList problems;
};

// Runs compaction, CSV export, CSV import, save-as and synchronisation under each file-size
// limit, with copies before writing on and off. Work folders go under root.
QList<RDiskFigures> RunDiskDrill(const QString& fixtures, const QString& root, const QList<qint64>& limits);

// Limits that cut the operations at many places: from nothing to twice the size of the larger book.
QList<qint64> DiskLimits(const QString& fixtures, int count);

}  // namespace Drill
