// norvo-bench-listsources BOOK WORKDIR [--runs N] [--only reload|memory|find|sort|move]
//
// Times the note-list sources on BOOK (left unchanged; moves work on copies in WORKDIR) and the
// same work done by the sqlite3 shell, and prints one line per figure, tab-separated:
//   row    NAME  OURS_US  BASE_US  GOAL     a time beside its sqlite3 baseline (GOAL may be empty)
//   value  NAME  TEXT     NOTE              a figure without a baseline
// bench/listsources.sh turns them into the table of bench/run.sh.

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "../common/BenchReport.h"
#include "INoteListHost.h"
#include "TDataSource_Card.h"
#include "TDataSource_ListView.h"
#include "TDataSource_Table.h"
#include "TDbConnection.h"
#include "TDbError.h"
#include "TQuery.h"

extern char** environ;

namespace {

constexpr int kMovedNotes = 10'000;
const QString kFindText = QStringLiteral("rep");

// Receives a progress report per row, as the main window does; counting keeps the call real.
struct CountingHost : INoteListHost {
    void ShowLoadProgress(int current, int total, bool finished) override {
        calls += 1 + (current == total) + int(finished);
    }
    long long calls = 0;
};

struct Folders {
    qint64 all = -1;
    qint64 bin = -1;
};

// The two fixed folders, by the folder store's rule: the last row read wins.
Folders ReadFolders(TDbConnection& db) {
    Folders f;
    TQuery q(db);
    q.SetSQL(QStringLiteral("SELECT KEY,BIN,FOLDERS,OTHER FROM TBTREE ORDER BY PARENT_KEY;"));
    for (q.Open(); !q.Eof(); q.Next()) {
        if (q.AsBoolean(3))
            continue;
        if (q.AsBoolean(1))
            f.bin = q.AsInteger(0);
        else if (q.AsBoolean(2))
            f.all = q.AsInteger(0);
    }
    return f;
}

using BenchReport::Median;
using BenchReport::Row;
using BenchReport::TimeUs;
using BenchReport::Value;

// Runs the sqlite3 shell with its output thrown away (and its input from a file, if given);
// answers the wall time from start to exit in microseconds.
qint64 RunSqlite3(const QStringList& args, const QString& inputFile = QString()) {
    std::vector<QByteArray> bytes;
    bytes.push_back("sqlite3");
    for (const QString& a : args)
        bytes.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const QByteArray input = inputFile.toLocal8Bit();
    if (!inputFile.isEmpty())
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.constData(), O_RDONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start sqlite3");
    int status = 0;
    waitpid(pid, &status, 0);
    const qint64 us = timer.nsecsElapsed() / 1000;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("sqlite3 failed");
    return us;
}

// Runs ours and the baseline `runs` times each, alternating which goes first so drift on a
// shared machine falls on both; setup runs untimed before every single run.
std::pair<qint64, qint64> Pair(int runs, const std::function<void()>& setup,
                               const std::function<qint64()>& ours, const std::function<qint64()>& base) {
    std::vector<qint64> o, b;
    for (int i = 0; i < runs; ++i) {
        if (i % 2 == 0) {
            setup();
            o.push_back(ours());
        }
        setup();
        b.push_back(base());
        if (i % 2 == 1) {
            setup();
            o.push_back(ours());
        }
    }
    return {Median(o), Median(b)};
}

QString Thousands(qint64 n) {
    return QLocale(QLocale::English).toString(n);
}

void CopyBook(const QString& from, const QString& to) {
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw std::runtime_error("cannot copy the note book");
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    // The copy reaches the disk now, not inside a timed commit.
    const int fd = ::open(QFile::encodeName(to).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

qint64 CountRows(TDbConnection& db, const QString& where) {
    TQuery q(db);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM TBNOTE WHERE ") + where + QLatin1Char(';'));
    q.Open();
    return q.AsInteger(0);
}

int Run(const QString& book, const QString& work, int runs, const QString& only) {
    const auto wanted = [&](const char* figure) { return only.isEmpty() || only == QLatin1String(figure); };
    TDbConnection db;
    db.Open(book, true);
    const Folders folders = ReadFolders(db);
    TQuery query(db);
    CountingHost host;

    // --- Reload of All notes into the table source, against the same SELECT in the shell.
    const QString select = TNoteListSource::SelectStatement(folders.all, folders.all, folders.bin, true);
    if (wanted("reload")) {
        TDataSource_Table table(&query);
        table.SetHost(&host);
        table.Reload(&query, folders.all, folders.all, folders.bin, true);  // warms the page cache
        const int loaded = table.RowCount();
        const auto [ours, base] = Pair(
            runs, [] {},
            [&] {
                return TimeUs([&] { table.Reload(&query, folders.all, folders.all, folders.bin, true); });
            },
            [&] {
                return RunSqlite3({book, select});
            });
        Row(QStringLiteral("reload All notes (%1 rows)").arg(Thousands(loaded)), ours, base, "2");
    }

    // --- Memory of a loaded source: bytes per row, and what is left without the titles' text.
    if (wanted("memory")) {
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks;
        auto table = std::make_unique<TDataSource_Table>(&query);
        table->Reload(&query, folders.all, folders.all, folders.bin, true);
        const size_t after = mallinfo2().uordblks;
        qint64 titleBytes = 0;
        for (int i = 0; i < table->RowCount(); ++i)
            titleBytes += table->RowAt(i)->Title.size() * qint64(sizeof(QChar));
        const int rows = std::max(1, table->RowCount());
        const double perRow = double(qint64(after) - qint64(before)) / rows;
        const double titles = double(titleBytes) / rows;
        Value(QStringLiteral("memory of a loaded source"), QStringLiteral("%1 B/row").arg(perRow, 0, 'f', 0),
              QStringLiteral("%1 B/row without the titles' text (%2 B/row), goal < 200 %3")
                  .arg(perRow - titles, 0, 'f', 0)
                  .arg(titles, 0, 'f', 0)
                  .arg(perRow - titles < 200 ? QStringLiteral("met") : QStringLiteral("MISSED")));
        if (perRow - titles >= 200)
            std::printf("missed\n");
    }

    // --- Find by title over every row, against a LIKE in the shell.
    if (wanted("find")) {
        const QString like = select.left(select.size() - 1) + QStringLiteral("AND(TITLE LIKE '%") +
                             kFindText + QStringLiteral("%');");
        TDataSource_Table table(&query);
        TDataSource_Card card(&query);
        table.Reload(&query, folders.all, folders.all, folders.bin, true);
        const int rows = table.RowCount();
        int kept = 0;
        const auto findIn = [&](TNoteListSource& target) {
            return [&, source = &target] {
                source->Reload(&query, folders.all, folders.all, folders.bin, true);
                const qint64 us = TimeUs([&] { source->FilterByTitle(kFindText); });
                kept = source->RowCount();
                return us;
            };
        };
        auto [ours, base] = Pair(
            runs, [] {}, findIn(table),
            [&] {
                return RunSqlite3({book, like});
            });
        Row(QStringLiteral("find \"%1\" in %2 rows, table (%3 kept)")
                .arg(kFindText, Thousands(rows), Thousands(kept)),
            ours, base);
        std::tie(ours, base) = Pair(
            runs, [] {}, findIn(card),
            [&] {
                return RunSqlite3({book, like});
            });
        Row(QStringLiteral("  same in cards, dates too (%1 kept)").arg(Thousands(kept)), ours, base);
    }

    // --- Icon-list order by title (no baseline).
    if (wanted("sort")) {
        TDataSource_ListView list(&query);
        std::vector<qint64> times;
        for (int i = 0; i < runs; ++i) {
            list.Reload(&query, folders.all, folders.all, folders.bin, true);
            times.push_back(TimeUs([&] { list.Sort(true, true, false, false, false, false, false); }));
        }
        Value(QStringLiteral("icon list sorted by title"),
              QStringLiteral("%1 s").arg(double(Median(times)) / 1e6, 0, 'f', 3), QString());
    }

    // --- Moving 10,000 selected notes into the recycle bin (deleting them outside it), against
    // one UPDATE ... WHERE KEY IN (...) of the same keys in the shell. Both start from a fresh copy.
    if (wanted("move")) {
        TDataSource_Table table(&query);
        table.Reload(&query, folders.all, folders.all, folders.bin, true);
        const int step = std::max(1, table.RowCount() / kMovedNotes);
        QStringList keys;
        for (int i = 0; i < table.RowCount() && keys.size() < kMovedNotes; i += step)
            keys << QString::number(table.KeyAt(i));
        const QString copy = work + QStringLiteral("/listsources-move.nnm");
        const QString script = work + QStringLiteral("/listsources-move.sql");
        {
            QFile f(script);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw std::runtime_error("cannot write the script");
            f.write(QStringLiteral("UPDATE TBNOTE SET CATEGORY=%1 WHERE KEY IN (%2);\n")
                        .arg(folders.bin)
                        .arg(keys.join(QLatin1Char(',')))
                        .toUtf8());
        }
        const QString moved = QStringLiteral("CATEGORY=%1").arg(folders.bin);
        const qint64 inBinBefore = CountRows(db, moved);
        const auto check = [&](const char* who) {
            TDbConnection c;
            c.Open(copy, true);
            if (CountRows(c, moved) != inBinBefore + keys.size())
                throw std::runtime_error(std::string(who) + " did not move every note");
        };
        const auto ours = [&] {
            TDbConnection c;
            c.Open(copy);
            TQuery q(c);
            TDataSource_Table source(&q);
            const qint64 us = TimeUs([&] { source.MoveOrDelete(&q, keys, -1, folders.bin, true); });
            c.Close();
            check("MoveOrDelete");
            return us;
        };
        const auto base = [&] {
            const qint64 us = RunSqlite3({copy}, script);
            check("sqlite3");
            return us;
        };
        const auto [o, b] = Pair(
            runs, [&] { CopyBook(book, copy); }, ours, base);
        Row(QStringLiteral("move %1 notes to the bin (%2 statements)")
                .arg(Thousands(keys.size()))
                .arg((keys.size() + TNoteListSource::kMaxKeysPerStatement - 1) /
                     TNoteListSource::kMaxKeysPerStatement),
            o, b, "1.5");
        QFile::remove(copy);
        QFile::remove(script);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 5;
    QString only;
    const qsizetype r = args.indexOf(QStringLiteral("--runs"));
    if (r >= 0 && r + 1 < args.size()) {
        runs = std::max(1, args[r + 1].toInt());
        args.remove(r, 2);
    }
    const qsizetype o = args.indexOf(QStringLiteral("--only"));
    if (o >= 0 && o + 1 < args.size()) {
        only = args[o + 1];
        args.remove(o, 2);
    }
    if (args.size() != 2) {
        std::fprintf(
            stderr,
            "usage: norvo-bench-listsources BOOK WORKDIR [--runs N] [--only reload|memory|find|sort|move]\n");
        return 2;
    }
    try {
        return Run(args[0], args[1], runs, only);
    } catch (const TDbError& e) {
        std::fprintf(stderr, "norvo-bench-listsources: %s\n", qPrintable(e.Message()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "norvo-bench-listsources: %s\n", e.what());
    }
    return 1;
}
