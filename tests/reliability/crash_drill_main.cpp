// The full crash, fault and full-disk drill over norvo-cli; prints its figures per operation.
//   norvo-crash-drill [--points N] [--timed N] [--faults N] [--only OP,OP] [--no-disk] [--no-crash]
//                     [--keep FOLDER]
// Exit status 0 when every kill point left whole note books and every fault was handled.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdlib>

#include "Drill.h"
#include "TOptions.h"

namespace {

// One stream on standard output serves every report line; callers flush after each operation, so
// the figures for one operation appear while the next is still running.
QTextStream& Out() {
    static QTextStream out(stdout);
    return out;
}

// Reads the integer after the last occurrence of name, so with "--points 5 --points 9" the result
// is 9. A name given as the final argument has no value after it and yields fallback. A value that
// is not a number makes toInt return 0, so "--points x" runs zero kill points.
int IntOption(const QStringList& args, const QString& name, int fallback) {
    const qsizetype i = args.lastIndexOf(name);  // the last one given wins
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    // The drill's own user folders: its settings and note-book copies never touch the user's.
    QTemporaryDir temp;
    // Exit status 2 marks a folder that could not be made, apart from the 1 that reports problems
    // found by the drill.
    if (!temp.isValid())
        return 2;
    // --keep FOLDER: work there and leave the fixtures and the last work folders for a look.
    QString rootPath = temp.path();
    // argv is scanned by hand here because the environment must be set before QCoreApplication is
    // built. Later matches overwrite rootPath, so as with the numeric options the last --keep
    // given wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--keep")
            rootPath = QString::fromLocal8Bit(argv[i + 1]);
    // mkpath creates the --keep folder and any missing parents; for the temporary folder it
    // already exists and nothing happens.
    QDir().mkpath(rootPath);
    // root offers the same path() call as QTemporaryDir, so the code below reads alike for both
    // roots; with --keep the temporary folder is still made and removed at exit but stays empty.
    struct {
        QString path() const { return p; }
        QString p;
    } root{rootPath};
    for (const char* sub : {"home", "config", "data", "cache"})
        QDir(root.path()).mkpath(QLatin1String(sub));
    // setenv with overwrite 1 replaces whatever the caller had set, so anything in this process
    // that looks up HOME or the XDG folders finds the drill's own folders instead of the user's.
    setenv("HOME", QDir(root.path()).filePath(QStringLiteral("home")).toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", QDir(root.path()).filePath(QStringLiteral("config")).toUtf8().constData(), 1);
    setenv("XDG_DATA_HOME", QDir(root.path()).filePath(QStringLiteral("data")).toUtf8().constData(), 1);
    setenv("XDG_CACHE_HOME", QDir(root.path()).filePath(QStringLiteral("cache")).toUtf8().constData(), 1);
    // Built only after every setenv call above.
    QCoreApplication app(argc, argv);
    // Gives this process the program's organization and application names, so settings and
    // standard paths resolve under the same names as the program, inside the folders set above.
    QCoreApplication::setOrganizationName(QLatin1String(TOptions::kOrganization));
    QCoreApplication::setApplicationName(QLatin1String(TOptions::kApplication));

    const QStringList args = QCoreApplication::arguments().mid(1);
    const int points = IntOption(args, QStringLiteral("--points"), 50);
    const int timed = IntOption(args, QStringLiteral("--timed"), 10);
    const int faults = IntOption(args, QStringLiteral("--faults"), 50);
    // Unlike the numeric options, the first --only wins. Its value is split on commas, so "--only
    // paste,move" gives two names. With no --only, the list is empty and every operation runs.
    const qsizetype onlyAt = args.indexOf(QStringLiteral("--only"));
    const QStringList only =
        onlyAt >= 0 && onlyAt + 1 < args.size() ? args.at(onlyAt + 1).split(u',') : QStringList();

    // One RFixtureSizes feeds both the fixtures and Operations, so the operations work on exactly
    // the note counts that were built and printed.
    const Drill::RFixtureSizes sizes;
    const QString fixtures = QDir(root.path()).filePath(QStringLiteral("fixtures"));
    Drill::MakeFixtures(fixtures, sizes);
    Out() << "fixtures: " << sizes.notes << " notes (" << sizes.deleted << " deleted), other book "
          << sizes.otherNotes << " notes (" << sizes.shared << " shared), " << sizes.csvLines
          << " CSV lines, " << sizes.keysPerCommand << " keys per paste/move/delete, " << sizes.reminders
          << " reminders\n";
    Out().flush();

    bool allWell = true;
    if (!args.contains(QStringLiteral("--no-crash"))) {
        Out() << "operation        statements  kill points survived  timed kills survived  notes lost  "
                 "faults handled\n";
        for (const Drill::ROperation& op : Drill::Operations(sizes)) {
            // Names not matching any operation simply select nothing; no error is reported for
            // them.
            if (!only.isEmpty() && !only.contains(op.name))
                continue;
            const Drill::RDrillFigures f = Drill::RunDrill(op, fixtures, root.path(), points, timed, faults);
            // A negative field width such as -16 left-aligns the operation name in 16 columns, and
            // the positive widths right-align the figures under the header columns.
            Out() << QStringLiteral("%1 %2  %3  %4  %5  %6\n")
                         .arg(f.operation, -16)
                         .arg(f.statements, 10)
                         .arg(QStringLiteral("%1/%2").arg(f.killSurvived).arg(f.killTried), 20)
                         .arg(QStringLiteral("%1/%2").arg(f.timedSurvived).arg(f.timedTried), 20)
                         .arg(f.notesLost, 10)
                         .arg(QStringLiteral("%1/%2").arg(f.failHandled).arg(f.failTried), 14);
            for (const QString& p : f.problems)
                Out() << "    " << p << '\n';
            Out().flush();
            // An operation passes only if it reported no problem lines, every kill point and timed
            // kill left the book whole, every injected fault was handled and no note was lost;
            // once false, allWell stays false.
            allWell = allWell && f.problems.isEmpty() && f.killSurvived == f.killTried &&
                      f.timedSurvived == f.timedTried && f.failHandled == f.failTried && f.notesLost == 0;
        }
    }
    if (!args.contains(QStringLiteral("--no-disk"))) {
        const QList<qint64> limits = Drill::DiskLimits(fixtures, 10);
        // The last entry of limits is printed as the top of the tested range.
        Out() << "\nfull disk (file-size limits from 0 to " << limits.last()
              << " bytes, copies before writing off and on)\n";
        Out() << "operation        runs  finished  refused cleanly\n";
        for (const Drill::RDiskFigures& f : Drill::RunDiskDrill(fixtures, root.path(), limits)) {
            Out() << QStringLiteral("%1 %2  %3  %4\n")
                         .arg(f.operation, -16)
                         .arg(f.tried, 4)
                         .arg(f.succeeded, 8)
                         .arg(f.refused, 15);
            for (const QString& p : f.problems)
                Out() << "    " << p << '\n';
            Out().flush();
            // Only problem lines fail the disk drill; the run, finish and refusal counts are
            // printed for information.
            allWell = allWell && f.problems.isEmpty();
        }
    }
    Out() << (allWell ? "all note books survived\n" : "PROBLEMS FOUND\n");
    // 0 when every part that ran passed, 1 otherwise; parts skipped with --no-crash or --no-disk
    // count as passed.
    return allWell ? 0 : 1;
}
