// norvo-bench-compact-steps BOOK WORKDIR
//
// Where the time of the safe compaction goes. Two runs on fresh copies of BOOK made in WORKDIR:
// first the real WorkWithDefaultBase::CompactBase, timed at its stages; then the same sequence
// done here step by step (purge, open and check, row counts, VACUUM INTO, quick_check and
// counts of the copy, fsync, rename), each step timed on its own.

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <exception>
#include <functional>

#include "TDbConnection.h"
#include "TDbError.h"
#include "TNoteBookSchema.h"
#include "TQuery.h"
#include "TTransaction.h"
#include "WorkWithDefaultBase.h"

namespace {

void Row(const char* what, qint64 ns) {
    std::printf("  %-58s %9.3f s\n", what, double(ns) / 1e9);
}

// A copy of the book whose pages are on disk, so no later fsync pays for the copy.
QString FreshCopy(const QString& book, const QString& dir, const QString& name) {
    const QString path = QDir(dir).filePath(name);
    QFile::remove(path);
    if (!QFile::copy(book, path))
        throw std::runtime_error("cannot copy the note book");
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return path;
}

void Sync(const QString& path, bool folder) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | (folder ? O_DIRECTORY : 0));
    if (fd < 0 || ::fsync(fd) != 0)
        throw std::runtime_error("fsync failed");
    ::close(fd);
}

qint64 Count(TDbConnection& db, const char* table) {
    TQuery q(db);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM %1;").arg(QLatin1String(table)));
    q.Open();
    return q.AsInteger(0);
}

void StagedCompaction(const QString& book, const QString& dir) {
    const QString path = FreshCopy(book, dir, QStringLiteral("staged.nnm"));
    QElapsedTimer t;
    qint64 copied = -1, checked = -1;
    WorkWithDefaultBase::SetStageHookForTests([&](const QString& stage, const QString&) {
        if (stage == QLatin1String("copied"))
            copied = t.nsecsElapsed();
        if (stage == QLatin1String("checked"))
            checked = t.nsecsElapsed();
    });
    QString error;
    t.start();
    const bool ok = WorkWithDefaultBase::CompactBase(path, &error);
    const qint64 total = t.nsecsElapsed();
    WorkWithDefaultBase::SetStageHookForTests(nullptr);
    QFile::remove(path);
    if (!ok)
        throw std::runtime_error("CompactBase failed: " + error.toStdString());
    std::printf("CompactBase (no purge), by its stages:\n");
    if (copied >= 0)
        Row("open, schema check, row counts, VACUUM INTO", copied);
    if (copied >= 0 && checked >= 0)
        Row("verify the copy (quick_check, schema, row counts), fsync", checked - copied);
    if (checked >= 0)
        Row("rename over the original, fsync of the folder", total - checked);
    Row("total", total);
}

void StepByStep(const QString& book, const QString& dir) {
    const QString path = FreshCopy(book, dir, QStringLiteral("steps.nnm"));
    const QString temp = QDir(dir).filePath(QStringLiteral("steps.tmp"));
    QFile::remove(temp);
    QFile created(temp);
    created.open(QIODevice::WriteOnly);
    created.close();
    qint64 total = 0;
    auto step = [&total](const char* what, const std::function<void()>& work) {
        QElapsedTimer t;
        t.start();
        work();
        const qint64 ns = t.nsecsElapsed();
        total += ns;
        Row(what, ns);
    };
    std::printf("The same sequence, step by step:\n");
    {
        TDbConnection db;
        step("purge: DELETE the deleted notes and their reminders", [&] {
            db.Open(path);
            TTransaction tx(db);
            db.Execute(
                QStringLiteral("DELETE FROM TBALARM WHERE KEYRECORD IN (SELECT KEY FROM TBNOTE WHERE "
                               "DELETERECORD = TRUE);"));
            db.Execute(QStringLiteral("DELETE FROM TBNOTE WHERE DELETERECORD = TRUE;"));
            tx.Commit();
            db.Close();
        });
        step("open, schema check", [&] {
            db.Open(path);
            TNoteBookSchema::Check(db);
        });
        step("row counts of the original", [&] {
            Count(db, "TBNOTE");
            Count(db, "TBTREE");
            Count(db, "TBALARM");
        });
        step("VACUUM INTO the temporary file", [&] { db.VacuumInto(temp); });
    }
    {
        TDbConnection copy;
        step("open the copy, quick_check", [&] {
            copy.Open(temp, true);
            if (copy.QuickCheck() != QLatin1String("ok"))
                throw std::runtime_error("copy damaged");
        });
        step("schema check and row counts of the copy", [&] {
            TNoteBookSchema::Check(copy);
            Count(copy, "TBNOTE");
            Count(copy, "TBTREE");
            Count(copy, "TBALARM");
        });
    }
    step("fsync of the copy", [&] { Sync(temp, false); });
    step("rename over the original, fsync of the folder", [&] {
        if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0)
            throw std::runtime_error("rename failed");
        Sync(dir, true);
    });
    Row("total", total);
    QFile::remove(path);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: norvo-bench-compact-steps BOOK WORKDIR\n");
        return 2;
    }
    const QString book = args[1];
    const QString dir = QFileInfo(args[2]).absoluteFilePath();
    if (!QFileInfo(book).isFile() || !QFileInfo(dir).isDir()) {
        std::fprintf(stderr, "norvo-bench-compact-steps: no such note book or folder\n");
        return 2;
    }
    try {
        StagedCompaction(book, dir);
        StepByStep(book, dir);
    } catch (const TDbError& e) {
        std::fprintf(stderr, "norvo-bench-compact-steps: %s\n", qPrintable(e.Message()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "norvo-bench-compact-steps: %s\n", e.what());
        return 1;
    }
    return 0;
}
