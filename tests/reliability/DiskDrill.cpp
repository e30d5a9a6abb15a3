/*
 * Drives five disk-full cases (compaction, CSV export, CSV import, save-as and synchronisation),
 * each under every given file-size limit, once with note book backups off and once with them on.
 * Each run starts from a fresh copy of the fixtures. Before it, the bytes of the case's listed
 * books and the Shape of its readable books are recorded. A run that exits 0 must pass the case's
 * own check. A run that exits otherwise must print a clear message, leave those bytes and shapes
 * as they were, and leave no tempbase file. Per case, the tries, the clean refusals and the good
 * successes are counted.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

#include "Drill.h"
#include "TNoteBookBackups.h"
#include "WorkWithDefaultBase.h"

namespace Drill {

namespace {

// Reads the whole file. A missing or unreadable file gives an empty array, so a file absent both
// before and after a run compares as unchanged.
QByteArray Bytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// One operation under a disk limit. It holds the files whose bytes must not move on failure, the
// files whose contents must still read the same, the run itself, and the check applied when the
// run reports success.
struct RDiskCase {
    QString name;
    QStringList books;     // must stay byte for byte when the run fails
    QStringList readable;  // must still read as before when the run fails (written inside transactions)
    // Runs the operation on the work folder with the given file-size limit and returns how the
    // child ended.
    std::function<RRun(const QString& work, qint64 limit)> run;
    // Checks the result of a run that reported success; empty when right.
    std::function<QString(const QString& work)> check;
};

QString In(const QString& work, const char* name) {
    return QDir(work).filePath(QLatin1String(name));
}

// Builds an operation with no argument builder, only a name and the books to judge. Verify then
// compares the work folder with the fixtures without running anything. The result is the problems
// joined by "; ", or empty when the books pass.
QString VerifyAs(const QString& opName, const QStringList& books, const QString& fixtures,
                 const QString& work) {
    ROperation op{opName, nullptr, books};
    const RVerdict v = Verify(op, fixtures, work);
    return v.problems.join(QStringLiteral("; "));
}

QList<RDiskCase> Cases(const QString& fixtures) {
    QList<RDiskCase> cases;
    // Every command-line case goes through this, so the limit reaches the child as
    // RRunOptions.fileSizeLimit.
    auto cli = [](const QStringList& args, qint64 limit) {
        RRunOptions how;
        how.fileSizeLimit = limit;
        return RunCli(args, how);
    };
    cases.append(
        {QStringLiteral("compact"),
         {QStringLiteral("book.nnm")},
         {},
         [=](const QString& w, qint64 limit) {
             return cli({QStringLiteral("compact"), In(w, "book.nnm")}, limit);
         },
         [=](const QString& w) {
             // Beyond the general verdict, a reported compaction must leave no note still marked
             // deleted.
             const QString v = VerifyAs(QStringLiteral("compact"), {QStringLiteral("book.nnm")}, fixtures, w);
             if (!v.isEmpty())
                 return v;
             for (const RNote& n : ReadBook(In(w, "book.nnm")).notes)
                 if (n.deleted)
                     return QStringLiteral("reported compacted, but the deleted notes are still there");
             return QString();
         }});
    cases.append({QStringLiteral("export-csv"),
                  {QStringLiteral("book.nnm")},
                  {},
                  [=](const QString& w, qint64 limit) {
                      return cli({QStringLiteral("export-csv"), In(w, "book.nnm"), In(w, "out.csv")}, limit);
                  },
                  [=](const QString& w) {
                      // Only live notes are exported, so they are counted here to know how many
                      // lines the file should hold.
                      const RBook b = ReadBook(In(w, "book.nnm"));
                      int live = 0;
                      for (const RNote& n : b.notes)
                          live += n.deleted ? 0 : 1;
                      // Lines are counted by CRLF pairs. A header plus one line per live note is
                      // expected: 60 notes with 10 deleted need 51.
                      const qsizetype lines = Bytes(In(w, "out.csv")).count("\r\n");
                      return lines == live + 1
                                 ? QString()
                                 : QStringLiteral("reported exported, the file has %1 of %2 lines")
                                       .arg(lines)
                                       .arg(live + 1);
                  }});
    // After a failed import, book.nnm is judged by its contents and its shape rather than by its
    // bytes.
    cases.append(
        {QStringLiteral("import-csv"),
         {},
         {QStringLiteral("book.nnm")},
         [=](const QString& w, qint64 limit) {
             return cli({QStringLiteral("import-csv"), In(w, "book.nnm"), In(w, "lines.csv"),
                         QStringLiteral("--folder"), QString::number(kFolderB)},
                        limit);
         },
         [=](const QString& w) {
             const QString v =
                 VerifyAs(QStringLiteral("import-csv"), {QStringLiteral("book.nnm")}, fixtures, w);
             if (!v.isEmpty())
                 return v;
             // Notes gained over the fixture book must equal the data lines of the file. A file of
             // 150 lines plus a header holds 151 CRLF pairs, so 150 new notes are expected.
             const qsizetype added =
                 ReadBook(In(w, "book.nnm")).notes.size() -
                 ReadBook(QDir(fixtures).filePath(QStringLiteral("book.nnm"))).notes.size();
             const qsizetype lines = Bytes(In(w, "lines.csv")).count("\r\n") - 1;
             return added == lines
                        ? QString()
                        : QStringLiteral("reported imported, %1 of %2 lines are notes").arg(added).arg(lines);
         }});
    // Runs WorkWithDefaultBase::CopyBaseTo in a forked child instead of the command line. Both the
    // source and the target must stay byte for byte on failure.
    cases.append({QStringLiteral("save-as"),
                  {QStringLiteral("book.nnm"), QStringLiteral("saved.nnm")},
                  {},
                  [=](const QString& w, qint64 limit) {
                      // The target already exists with other content, so a failed save-as that
                      // touched it shows up as a changed file.
                      QFile::copy(In(w, "other.nnm"), In(w, "saved.nnm"));
                      RRunOptions how;
                      how.fileSizeLimit = limit;
                      const QString from = In(w, "book.nnm"), to = In(w, "saved.nnm");
                      return RunForked(
                          [=] {
                              QString error;
                              if (WorkWithDefaultBase::CopyBaseTo(from, to, &error))
                                  return 0;
                              // The failure goes to stderr, where the drill looks for a message of
                              // at least 15 characters.
                              std::fprintf(stderr, "save as failed: %s\n", error.toUtf8().constData());
                              return 1;
                          },
                          how);
                  },
                  [=](const QString& w) {
                      // A success needs a non-empty copy holding as many notes as book.nnm.
                      return Bytes(In(w, "saved.nnm")).size() > 0 &&
                                     ReadBook(In(w, "saved.nnm")).notes.size() ==
                                         ReadBook(In(w, "book.nnm")).notes.size()
                                 ? QString()
                                 : QStringLiteral("reported saved, the copy differs");
                  }});
    // Both books may be rewritten inside transactions, so both are judged by contents. A reported
    // success is judged by the general verdict alone.
    cases.append({QStringLiteral("sync"),
                  {},
                  {QStringLiteral("book.nnm"), QStringLiteral("other.nnm")},
                  [=](const QString& w, qint64 limit) {
                      return cli({QStringLiteral("sync"), In(w, "book.nnm"), In(w, "other.nnm")}, limit);
                  },
                  [=](const QString& w) {
                      return VerifyAs(QStringLiteral("sync"),
                                      {QStringLiteral("book.nnm"), QStringLiteral("other.nnm")}, fixtures, w);
                  }});
    return cases;
}

}  // namespace

// The limits always start with 0 and 4096 bytes, then add count-2 steps of twice the larger
// fixture book divided by count-1. For count 5 and a book of S bytes the steps are S/2, S and
// 3S/2, so the largest stays below twice the book.
QList<qint64> DiskLimits(const QString& fixtures, int count) {
    const qint64 size = std::max(QFileInfo(QDir(fixtures).filePath(QStringLiteral("book.nnm"))).size(),
                                 QFileInfo(QDir(fixtures).filePath(QStringLiteral("other.nnm"))).size());
    QList<qint64> limits{0, 4096};
    for (int i = 1; i <= count - 2; ++i)
        limits << size * 2 * i / (count - 1);
    return limits;
}

// Returns one figure set per case, in the order Cases builds them.
QList<RDiskFigures> RunDiskDrill(const QString& fixtures, const QString& root, const QList<qint64>& limits) {
    QList<RDiskFigures> all;
    // The backups setting is changed for each pass and put back before returning.
    const bool backups = TNoteBookBackups::Enabled();
    for (const RDiskCase& c : Cases(fixtures)) {
        RDiskFigures fig;
        fig.operation = c.name;
        const QString work = QDir(root).filePath(QStringLiteral("disk-") + c.name);
        // Each limit runs twice, copies off then on, so a case is tried twice as many times as
        // there are limits.
        for (const bool withCopies : {false, true}) {
            TNoteBookBackups::SetEnabled(withCopies);
            for (qint64 limit : limits) {
                // Every run starts from an untouched copy, so damage from an earlier limit cannot
                // pass for this run's result.
                PrepareWork(fixtures, work);
                QMap<QString, QByteArray> before;
                for (const QString& b : c.books)
                    before.insert(b, Bytes(QDir(work).filePath(b)));
                // save-as writes its target in the run itself; its old content is other.nnm.
                if (c.name == QLatin1String("save-as"))
                    before.insert(QStringLiteral("saved.nnm"),
                                  Bytes(QDir(work).filePath(QStringLiteral("other.nnm"))));
                // Describes only the readable books. This shape is compared again if the run
                // fails.
                ROperation shapeOf{c.name, nullptr, c.readable};
                const QString shapeBefore = Shape(shapeOf, work);

                // The run happens after every snapshot is taken.
                const RRun r = c.run(work, limit);
                ++fig.tried;
                const QString where = QStringLiteral("%1 limit %2%3")
                                          .arg(c.name)
                                          .arg(limit)
                                          .arg(withCopies ? QStringLiteral(" (copies on)") : QString());
                QStringList problems;
                // A run ended by a signal is a problem whatever the books hold.
                if (!r.Exited()) {
                    problems << QStringLiteral("ended by signal %1").arg(r.signal);
                } else if (r.code == 0) {
                    const QString wrong = c.check(work);
                    if (!wrong.isEmpty())
                        problems << wrong;
                    else
                        ++fig.succeeded;
                } else {
                    // A refusal must explain itself: fewer than 15 characters of trimmed stderr
                    // counts as no message.
                    if (r.err.trimmed().size() < 15)
                        problems << QStringLiteral("exit %1 without a clear message: \"%2\"")
                                        .arg(r.code)
                                        .arg(r.err.trimmed());
                    // Each recorded book must read back with exactly the bytes it had before the
                    // run.
                    for (auto it = before.cbegin(); it != before.cend(); ++it)
                        if (Bytes(QDir(work).filePath(it.key())) != it.value())
                            problems << it.key() + QStringLiteral(" changed by the failed run");
                    for (const QString& b : c.readable) {
                        const QString bad = CheckBook(QDir(work).filePath(b));
                        if (!bad.isEmpty())
                            problems << bad;
                    }
                    // A synchronisation still runs the direction that fits; an import is undone.
                    if (c.name == QLatin1String("sync")) {
                        // Synchronisation is judged by the full verdict, since one direction may
                        // finish while the other is refused.
                        const QString v = VerifyAs(c.name, c.readable, fixtures, work);
                        if (!v.isEmpty())
                            problems << v;
                    } else if (Shape(shapeOf, work) != shapeBefore) {
                        problems << QStringLiteral("the failed run left the books changed:\n") +
                                        Shape(shapeOf, work);
                    }
                    // No temporary file is left beside the note book.
                    const QStringList temps =
                        QDir(work).entryList({QStringLiteral("tempbase*")}, QDir::Files);
                    if (!temps.isEmpty())
                        problems << QStringLiteral("temporary files left: ") + temps.join(u' ');
                    // A refusal counts only when the failed run raised no problem at all.
                    if (problems.isEmpty())
                        ++fig.refused;
                }
                // At most 12 problems are kept per case. Each is tagged with the case, the limit,
                // whether copies were on, and the child's trimmed stderr.
                for (const QString& p : problems)
                    if (fig.problems.size() < 12)
                        fig.problems << where + QStringLiteral(": ") + p + QStringLiteral(" [") +
                                            r.err.trimmed() + QLatin1Char(']');
            }
        }
        all << fig;
    }
    // Puts back the setting that was in force before the drill.
    TNoteBookBackups::SetEnabled(backups);
    return all;
}

}  // namespace Drill
