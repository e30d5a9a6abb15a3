// norvo-bench-exchange: runs the exchange workers once each inside one process and prints how
// long each took, and how much of the CSV import is reading and parsing the file. bench/exchange.sh
// prints this beside its figures when one misses its goal (or with NORVO_BENCH_DETAIL=1).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <exception>

#include "DelimitedText.h"
#include "ITextSource.h"
#include "TDateTimeText.h"
#include "TDbConnection.h"
#include "TExportToCSV.h"
#include "TFillFields.h"
#include "TGetFieldsAsImport.h"
#include "TImportNorvo.h"
#include "TQuery.h"
#include "TSynh.h"

namespace {

// The destination is removed first because QFile::copy will not overwrite a file. The copy gets
// owner read and write, and its path is returned so it can go straight into Open.
QString Copy(const QString& from, const QString& to) {
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw std::runtime_error(("cannot copy to " + to).toStdString());
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    return to;
}

// t is restarted before each stage, so every line shows that one stage's time in seconds.
void Print(const char* what, const QElapsedTimer& t, const QString& note = QString()) {
    std::printf("%-44s %8.3f s  %s\n", what, double(t.nsecsElapsed()) / 1e9, qPrintable(note));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    // Exactly six paths must follow the program name.
    if (a.size() != 7) {
        std::fprintf(stderr, "usage: norvo-bench-exchange BOOK CSV PAIR_A PAIR_B EMPTY_BOOK WORKDIR\n");
        return 2;
    }
    const QString book = a[1], csv = a[2], pairA = a[3], pairB = a[4], empty = a[5], work = a[6];
    const TBuiltinTextSource texts;
    try {
        QElapsedTimer t;
        {
            TDbConnection db;
            db.Open(book, true);
            TQuery q(db);
            // The timer starts after the book is opened, so only ExportNotes is measured.
            t.start();
            const int n = TExportToCSV(texts).ExportNotes(q, work + QStringLiteral("/steps.csv"));
            Print("CSV export", t, QStringLiteral("%1 notes").arg(n));
        }
        {
            t.start();
            // Reading the whole file is timed apart from splitting it; the same reader is then
            // used for the next measurement.
            DelimitedText::TLineReader reader(DelimitedText::ReadFile(csv));
            Print("  CSV import: reading and decoding the file", t);
            t.start();
            QStringList fields;
            int lines = 0;
            TDateTimeText dates;
            int parsed = 0;
            while (reader.ReadDataLine(fields)) {
                ++lines;
                // Only fields 1 and 2 (i < 3) are parsed as dates and times. Each successful parse
                // adds 1 to parsed.
                for (int i = 1; i < fields.size() && i < 3; ++i)
                    parsed += dates.Parse(fields[i]).has_value();
            }
            Print("  CSV import: splitting lines, parsing values", t,
                  QStringLiteral("%1 lines, %2 dates and times").arg(lines).arg(parsed));
            TDbConnection db;
            // Every import writes into a fresh copy of the empty book under the same name, so the
            // note-book import below replaces this target.
            db.Open(Copy(empty, work + QStringLiteral("/steps-target.nnm")));
            TFillFields fill(texts);
            // The field map is loaded from the CSV before the timer starts, so only ImportFile is
            // measured.
            fill.LoadFieldMap(csv);
            TQuery q(db);
            TGetFieldsAsImport import(q);
            t.start();
            import.ImportFile(csv, 1, fill.Rows());
            Print("CSV import", t, QStringLiteral("%1 notes").arg(import.ImportedCount()));
        }
        {
            TDbConnection db;
            db.Open(Copy(empty, work + QStringLiteral("/steps-target.nnm")));
            TDbConnection source;
            TImportNorvo import(db, source);
            t.start();
            import.ImportNoteBook(book, 1);
            Print("note-book import", t, QStringLiteral("%1 notes").arg(import.ImportedCount()));
        }
        {
            // Copies of the pair are synchronised, so PAIR_A and PAIR_B are never written.
            const QString sa = Copy(pairA, work + QStringLiteral("/steps-a.nnm"));
            const QString sb = Copy(pairB, work + QStringLiteral("/steps-b.nnm"));
            TDbConnection c1, c2;
            TSynh synh(c1, c2, texts);
            t.start();
            synh.Synchronize(sa, sb);
            Print("synchronisation", t, QStringLiteral("%1 notes copied").arg(synh.CopiedCount()));
        }
    } catch (const std::exception& e) {
        // The error is reported on one line with exit code 1.
        std::fprintf(stderr, "norvo-bench-exchange: %s\n", e.what());
        return 1;
    }
    return 0;
}
