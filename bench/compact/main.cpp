// norvo-bench-compact-steps [--runs N] BOOK WORKDIR
//
// Where the time of "norvo-cli compact" goes, on fresh copies of BOOK made in WORKDIR (BOOK itself
// is never written). First the real code: the purge (TClearBase_DeleteRecord) and
// WorkWithDefaultBase::CompactBase timed at its stages. Then the same sequence done here one
// statement at a time, each step timed on its own. Each figure is the median of N runs.

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>

#include "SqlLiterals.h"
#include "TClearBase_DeleteRecord.h"
#include "TDbConnection.h"
#include "TDbError.h"
#include "TNoteBookSchema.h"
#include "TQuery.h"
#include "TTransaction.h"
#include "WorkWithDefaultBase.h"

namespace {

// Step names in the order first seen, with the time of every run.
class TStepTimes {
  public:
    // The first time a name is seen it is appended to order_. Print therefore lists steps in the
    // order runs first produced them, not in QMap's sorted key order. Each later run appends its
    // time to the same list.
    void Add(const QString& step, qint64 ns) {
        if (!times_.contains(step))
            order_ << step;
        times_[step].append(ns);
    }
    // Each name in order_ has at least one time, because Add fills both together, so t is never
    // empty here.
    void Print(const char* title) const {
        std::printf("%s\n", title);
        for (const QString& step : order_) {
            QList<qint64> t = times_.value(step);
            std::sort(t.begin(), t.end());
            // The median is the element at size/2 of a sorted copy. With an even count this takes
            // the upper of the two middle values instead of averaging them as BenchReport::Median
            // does. Nanoseconds are divided by 1e9 to print seconds.
            std::printf("  %-72s %7.3f s\n", qPrintable(step), double(t[t.size() / 2]) / 1e9);
        }
    }

  private:
    // Step names in the order they were first added.
    QStringList order_;
    // Every run's nanoseconds for each step, in run order until Print sorts a copy.
    QMap<QString, QList<qint64>> times_;
};

void Sync(const QString& path, bool folder) {
    // O_DIRECTORY is set only for a folder, so a folder request on a path that is not a folder
    // fails to open and throws.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | (folder ? O_DIRECTORY : 0));
    if (fd < 0)
        throw std::runtime_error("cannot open " + path.toStdString() + " to flush it");
    // The descriptor is closed before the result is checked, so a failed fsync still releases it.
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    if (!ok)
        throw std::runtime_error("fsync failed");
}

// A copy of the book whose pages are on disk, so no later fsync pays for the copy.
QString FreshCopy(const QString& book, const QString& dir) {
    const QString path = QDir(dir).filePath(QStringLiteral("compact-steps.nnm"));
    // The name is fixed, so each call replaces the previous copy. QFile::copy fails when the
    // destination already exists, hence the remove first.
    QFile::remove(path);
    if (!QFile::copy(book, path))
        throw std::runtime_error("cannot copy the note book");
    // The copy gets owner read and write, so the purge and the rename over it can write to it.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    Sync(path, false);
    return path;
}

qint64 Count(TDbConnection& db, const char* table) {
    // The table name is spliced into the SQL, which is acceptable here because callers pass only
    // fixed names. The result is the first column of the first row.
    TQuery q(db);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM %1;").arg(QLatin1String(table)));
    q.Open();
    return q.AsInteger(0);
}

// What norvo-cli compact runs: the purge, then CompactBase.
void RealCompaction(const QString& book, const QString& dir, TStepTimes& times) {
    const QString path = FreshCopy(book, dir);
    QElapsedTimer t;
    // This one timer runs from the purge to the end. purged, copied, checked and total are offsets
    // from the same start, so each stage time is a difference between them. For example, offsets
    // of 2 s, 5 s, 6 s and 6.5 s give stages of 2 s, 3 s, 1 s and 0.5 s.
    t.start();
    {
        TDbConnection db;
        db.Open(path);
        TQuery q(db);
        TClearBase_DeleteRecord().Purge(q);
    }
    const qint64 purged = t.nsecsElapsed();
    // -1 means the stage never reported; this is checked after CompactBase returns.
    qint64 copied = -1, checked = -1;
    // The hook records the elapsed time at the "copied" and "checked" stages and ignores its
    // second argument.
    WorkWithDefaultBase::SetStageHookForTests([&](const QString& stage, const QString&) {
        if (stage == QLatin1String("copied"))
            copied = t.nsecsElapsed();
        if (stage == QLatin1String("checked"))
            checked = t.nsecsElapsed();
    });
    QString error;
    const bool ok = WorkWithDefaultBase::CompactBase(path, &error);
    const qint64 total = t.nsecsElapsed();
    // Cleared before anything below can throw, because the hook captures this function's locals by
    // reference.
    WorkWithDefaultBase::SetStageHookForTests(nullptr);
    // The copy is removed before the error checks, so a failed run leaves no file behind either.
    QFile::remove(path);
    if (!ok)
        throw std::runtime_error("CompactBase failed: " + error.toStdString());
    if (copied < 0 || checked < 0)
        throw std::runtime_error("CompactBase no longer reports its stages");
    times.Add(QStringLiteral("purge (TClearBase_DeleteRecord, own connection)"), purged);
    times.Add(QStringLiteral("open, schema check, row counts, VACUUM INTO"), copied - purged);
    times.Add(QStringLiteral("verify the copy (quick_check, schema, row counts), fsync"), checked - copied);
    times.Add(QStringLiteral("rename over the original, fsync of the folder"), total - checked);
    times.Add(QStringLiteral("total"), total);
}

void StepByStep(const QString& book, const QString& dir, TStepTimes& times) {
    const QString path = FreshCopy(book, dir);
    const QString temp = QDir(dir).filePath(QStringLiteral("compact-steps.tmp"));
    // Removed and created again empty, so VacuumInto writes into a file that exists but holds
    // nothing from an earlier run.
    QFile::remove(temp);
    QFile created(temp);
    if (!created.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot create the temporary file");
    created.close();
    qint64 total = 0;
    // Each step's time is added to total and recorded under its own name. total is therefore the
    // sum of the timed steps; FreshCopy and making the temporary file are not counted.
    auto step = [&](const char* what, const std::function<void()>& work) {
        QElapsedTimer t;
        t.start();
        work();
        const qint64 ns = t.nsecsElapsed();
        total += ns;
        times.Add(QLatin1String(what), ns);
    };
    {
        TDbConnection db;
        db.Open(path);
        TQuery q(db);
        // The keys have to be collected before the DELETE, because afterwards the marked notes are
        // gone and their alarms could no longer be found.
        QList<qint64> keys;
        step("purge: SELECT the keys of deleted notes (reads every row)", [&] {
            q.SetSQL(QStringLiteral("SELECT KEY FROM TBNOTE WHERE DELETERECORD=TRUE;"));
            for (q.Open(); !q.Eof(); q.Next())
                keys.append(q.AsInteger(0));
            q.Close();
        });
        // The transaction starts after the SELECT. Both DELETE steps commit together in the timed
        // COMMIT step.
        TTransaction tx(db);
        step("purge: DELETE FROM TBNOTE WHERE DELETERECORD=TRUE (reads every row)", [&] {
            q.SetSQL(QStringLiteral("DELETE FROM TBNOTE WHERE DELETERECORD=TRUE;"));
            q.ExecSQL();
        });
        step("purge: DELETE FROM TBALARM, one statement per note", [&] {
            // One statement for each deleted note, with the key spliced in as a literal. This
            // step's cost grows with the number of deleted notes.
            for (qint64 key : keys) {
                q.SetSQL(QStringLiteral("DELETE FROM TBALARM WHERE (KEYRECORD=") + SqlLiterals::Integer(key) +
                         QStringLiteral(");"));
                q.ExecSQL();
            }
        });
        step("purge: COMMIT (rollback journal, fsyncs)", [&] { tx.Commit(); });
        // The file is closed and opened again, and the reopen is timed together with the schema
        // check.
        db.Close();
        step("open, schema check", [&] {
            db.Open(path);
            TNoteBookSchema::Check(db);
        });
        step("row counts of the original", [&] {
            Count(db, "TBNOTE");
            Count(db, "TBTREE");
            Count(db, "TBALARM");
        });
        // The block ends after VACUUM, so the original's connection is released before the copy is
        // opened.
        step("VACUUM INTO the temporary file", [&] { db.VacuumInto(temp); });
    }
    {
        TDbConnection copy;
        step("open the copy, quick_check (reads every page)", [&] {
            copy.Open(temp, true);
            // Any answer other than exactly "ok" counts as damage. It throws, which ends the whole
            // benchmark through main's catch.
            if (copy.QuickCheck() != QLatin1String("ok"))
                throw std::runtime_error("the copy is damaged");
        });
        step("schema check and row counts of the copy", [&] {
            TNoteBookSchema::Check(copy);
            Count(copy, "TBNOTE");
            Count(copy, "TBTREE");
            Count(copy, "TBALARM");
        });
    }
    // This runs after the copy's connection has gone out of scope.
    step("fsync of the copy", [&] { Sync(temp, false); });
    step("rename over the original (frees the old file), fsync of the folder", [&] {
        // rename replaces the original in a single step. The folder's fsync that follows makes
        // that change durable.
        if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0)
            throw std::runtime_error("rename failed");
        Sync(dir, true);
    });
    // The "total" row is the sum of the steps, not the function's wall time.
    times.Add(QStringLiteral("total"), total);
    // The temporary file was renamed onto path, so removing path leaves nothing behind.
    QFile::remove(path);
}

int Usage() {
    std::fprintf(stderr, "usage: norvo-bench-compact-steps [--runs N] BOOK WORKDIR\n");
    // Exit code 2 marks wrong arguments, apart from 1 for a failure during the run.
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // Runs default to 1. --runs is recognised only as the first two arguments; a value that is not
    // a number or is below 1 prints the usage.
    int runs = 1;
    if (args.size() >= 2 && args[0] == QLatin1String("--runs")) {
        bool ok = false;
        runs = args[1].toInt(&ok);
        if (!ok || runs < 1)
            return Usage();
        args = args.mid(2);
    }
    if (args.size() != 2)
        return Usage();
    const QString book = args[0];
    const QString dir = QFileInfo(args[1]).absoluteFilePath();
    // Both paths must already exist; the folder is not created here.
    if (!QFileInfo(book).isFile() || !QFileInfo(dir).isDir()) {
        std::fprintf(stderr, "norvo-bench-compact-steps: no such note book or folder\n");
        return 2;
    }
    try {
        TStepTimes real, steps;
        // Each run does the real compaction and then the step-by-step one, each on its own fresh
        // copy. Print therefore reports both as medians over the same number of runs.
        for (int i = 0; i < runs; ++i) {
            RealCompaction(book, dir, real);
            StepByStep(book, dir, steps);
        }
        real.Print("norvo-cli compact, by its stages:");
        steps.Print("The same sequence, one statement at a time:");
    } catch (const TDbError& e) {
        std::fprintf(stderr, "norvo-bench-compact-steps: %s\n", qPrintable(e.Message()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "norvo-bench-compact-steps: %s\n", e.what());
        return 1;
    }
    return 0;
}
