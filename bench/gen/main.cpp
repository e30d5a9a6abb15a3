// norvo-bench-gen: writes a note book of N generated notes for the benchmarks.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <exception>

#include "TBenchBookWriter.h"
#include "TDbConnection.h"
#include "TDbError.h"
#include "TNoteBookSchema.h"

namespace {

// Printed to stdout for --help and to stderr with every command-line error.
const char kUsage[] =
    "usage: norvo-bench-gen [--notes N] [--seed S] [--template FILE] [--force] OUTPUT\n"
    "\n"
    "Writes a note book of N generated notes (default 100000) into OUTPUT, a copy of the\n"
    "template note book (default: Data.~nnm beside this program). The same N and seed\n"
    "(default 1) give the same note book. An existing OUTPUT is replaced only with --force.\n";

// Exit code 2 marks a bad command line, and Fail returns 1 for failures after parsing.
int Usage(const char* error) {
    if (error != nullptr)
        std::fprintf(stderr, "norvo-bench-gen: %s\n", error);
    std::fputs(kUsage, stderr);
    return 2;
}

int Fail(const QString& message) {
    std::fprintf(stderr, "norvo-bench-gen: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

// Copies the template to OUTPUT, fills it and prints the counts with the elapsed time; any thrown
// error removes OUTPUT.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    int notes = 100000;
    qulonglong seed = 1;
    QString templatePath = QCoreApplication::applicationDirPath() + QStringLiteral("/Data.~nnm");
    QString output;
    bool force = false;
    // An option that takes a value matches only when another argument follows; a trailing
    // "--notes" falls through to the unexpected-argument branch, as does a second OUTPUT.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == QLatin1String("--notes") && hasValue) {
            // Zero is accepted and writes a book with folders but no notes.
            notes = args[++i].toInt(&ok);
            if (!ok || notes < 0)
                return Usage("--notes takes a count");
        } else if (a == QLatin1String("--seed") && hasValue) {
            seed = args[++i].toULongLong(&ok);
            if (!ok)
                return Usage("--seed takes a number");
        } else if (a == QLatin1String("--template") && hasValue) {
            templatePath = args[++i];
        } else if (a == QLatin1String("--force")) {
            force = true;
        } else if (a.startsWith(QLatin1String("--")) || !output.isEmpty()) {
            return Usage(qPrintable(QStringLiteral("unexpected argument ") + a));
        } else {
            output = a;
        }
    }
    if (output.isEmpty())
        return Usage("no OUTPUT given");
    if (!QFileInfo(templatePath).isFile())
        return Fail(QStringLiteral("template not found: ") + templatePath);
    // An existing OUTPUT is removed before the copy, since QFile::copy does not overwrite.
    if (QFileInfo::exists(output)) {
        if (!force)
            return Fail(output + QStringLiteral(" exists (use --force to replace it)"));
        if (!QFile::remove(output))
            return Fail(QStringLiteral("cannot remove ") + output);
    }
    if (!QFile::copy(templatePath, output))
        return Fail(QStringLiteral("cannot copy the template to ") + output);
    // The template may be read-only where it is installed; the copy must not be.
    QFile(output).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    QElapsedTimer timer;
    timer.start();
    try {
        TDbConnection db;
        db.Open(output);
        // Checked before writing, so a template with another schema fails before any row is
        // inserted.
        TNoteBookSchema::Check(db);
        TBenchBookWriter writer(notes, seed);
        const TBenchBookWriter::Counts c = writer.Write(db);
        db.Close();
        std::printf(
            "%s: %d notes (%d deleted, %d in the recycle bin), %d folders + 2 roots, %d reminders, "
            "%.1f MB of bodies, %.2f s\n",
            qPrintable(output), c.notes, c.deleted, c.inBin, c.folders, c.reminders,
            double(c.bodyBytes) / 1e6, double(timer.elapsed()) / 1000.0);
    } catch (const TDbError& e) {
        // Removes the partly written book so that a failed run leaves no OUTPUT behind.
        QFile::remove(output);
        return Fail(e.Message());
    } catch (const std::exception& e) {
        QFile::remove(output);
        return Fail(QString::fromUtf8(e.what()));
    }
    return 0;
}
