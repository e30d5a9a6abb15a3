/*
 * Carries out the exchange subcommands: CSV export and import, import from another note book, and
 * two-way synchronisation. The two import commands share ParseImportArgs and check the target
 * folder with RequireFolder before any note is written. import-csv can narrow the column matching
 * with ApplyMap. Each exchange here uses the built-in English texts instead of a language file.
 * sync collects its errors through RSyncErrors and reports them after the copied count.
 */
#include "ExchangeCommands.h"

#include <QFileInfo>
#include <optional>

#include "CliSupport.h"
#include "ExchangeTexts.h"
#include "IExchangeProgress.h"
#include "ITextSource.h"
#include "SqlLiterals.h"
#include "TDbConnection.h"
#include "TExportToCSV.h"
#include "TFillFields.h"
#include "TGetFieldsAsImport.h"
#include "TImportNorvo.h"
#include "TQuery.h"
#include "TSynh.h"

namespace NorvoCli {

namespace {

// FILE OTHER --folder KEY [more options]: the two names, the folder key and what is left.
struct RImportArgs {
    QString file;
    QString other;
    // Stays 0 until --folder is parsed. ParseImportArgs refuses a missing --folder, so this
    // default never reaches a command.
    qint64 folder = 0;
    QString map;
    // Tells an absent --map apart from one given with an empty value.
    bool haveMap = false;
};

// Options may stand anywhere among the names, and a repeated --folder or --map keeps its last
// value. With allowMap false, as for import-notebook, --map is refused as an unknown option.
RImportArgs ParseImportArgs(const QStringList& args, bool allowMap) {
    RImportArgs r;
    QStringList names;
    bool haveFolder = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--folder")) {
            if (++i >= args.size())
                throw UsageError(QStringLiteral("--folder needs a folder key"));
            bool ok = false;
            // toLongLong fails on text such as 12a, which becomes a usage error instead of folder
            // 0.
            r.folder = args.at(i).toLongLong(&ok);
            if (!ok)
                throw UsageError(QStringLiteral("the folder key must be a number: \"%1\"").arg(args.at(i)));
            haveFolder = true;
        } else if (allowMap && a == QLatin1String("--map")) {
            if (++i >= args.size())
                throw UsageError(QStringLiteral("--map needs Title=COLUMN,Date=COLUMN,Time=COLUMN"));
            r.map = args.at(i);
            r.haveMap = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            throw UsageError(QStringLiteral("unknown option \"%1\"").arg(a));
        } else {
            names << a;
        }
    }
    // Exactly two names are needed: FILE first, then the other file, wherever they stand among the
    // options.
    if (names.size() != 2)
        throw UsageError(QStringLiteral("two file names are needed"));
    if (!haveFolder)
        throw UsageError(QStringLiteral("the target folder (--folder KEY) is missing"));
    r.file = names.at(0);
    r.other = names.at(1);
    return r;
}

void RequireFolder(TDbConnection& db, const QString& file, qint64 folder) {
    // Checked before importing, so a wrong key fails with nothing written.
    if (CountRows(db, QStringLiteral("SELECT COUNT(*) FROM TBTREE WHERE KEY=") +
                          SqlLiterals::Integer(folder) + QStringLiteral(";")) == 0)
        throw CommandError(QStringLiteral("%1: there is no folder with key %2").arg(file).arg(folder));
}

// --map Title=COLUMN,Date=COLUMN,Time=COLUMN: the named fields take those columns, the others
// none. A column the header does not have is refused rather than silently never matched.
void ApplyMap(TFillFields& fill, const QString& map) {
    // All columns are cleared first, so a field the map leaves out is matched to no column at all.
    // An empty map, such as --map "", leaves every field unmatched.
    for (RFieldMapRow& row : fill.Rows())
        row.FileColumn.clear();
    // For example, "Title=Name, Date=Due" gives two parts. After trimming, Title gets column Name,
    // Date gets column Due, and Time keeps no column.
    for (const QString& part : map.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        // Both -1 (no '=') and 0 (nothing before the '=') are refused.
        if (eq <= 0)
            throw UsageError(QStringLiteral("--map entries are FIELD=COLUMN: \"%1\"").arg(part));
        const QString field = part.left(eq).trimmed();
        const QString column = part.mid(eq + 1).trimmed();
        std::optional<ENoteField> which;
        // Field names match without regard to case, but the column name must match a header name
        // exactly, because QStringList::contains compares case-sensitively by default.
        if (field.compare(QLatin1String("Title"), Qt::CaseInsensitive) == 0)
            which = ENoteField::Title;
        else if (field.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0)
            which = ENoteField::Date;
        else if (field.compare(QLatin1String("Time"), Qt::CaseInsensitive) == 0)
            which = ENoteField::Time;
        if (!which)
            throw UsageError(QStringLiteral("--map: no note field \"%1\" (Title, Date or Time)").arg(field));
        // An unknown column is a CommandError (exit 1), not a usage error, because it depends on
        // the file's contents rather than on the command line.
        if (!fill.FileColumns().contains(column))
            throw CommandError(QStringLiteral("--map: the file has no column \"%1\"").arg(column));
        fill.SetFileColumn(*which, column);
    }
}

// Progress lines are dropped. Each error text is kept, so CmdSync can report all of them after the
// synchronisation ends.
struct RSyncErrors : ISyncProgress {
    QStringList errors;
    void ShowSyncProgress(const QString&, const QString&) override {}
    void ShowSyncError(const QString& text) override { errors << text; }
};

}  // namespace

int CmdExportCsv(const QStringList& args) {
    const QString file = args.at(0);
    // The .csv extension is added before exporting, so the path printed below is the one passed to
    // ExportNotes.
    const QString out = TExportToCSV::WithDefaultExtension(args.at(1));
    TDbConnection db;
    OpenNoteBook(db, file, true);
    TQuery q(db);
    const TBuiltinTextSource texts;
    const int count = TExportToCSV(texts).ExportNotes(q, out);
    Out() << "exported: " << count << " notes to " << QFileInfo(out).absoluteFilePath() << '\n';
    return 0;
}

int CmdImportCsv(const QStringList& args) {
    const RImportArgs a = ParseImportArgs(args, true);
    TDbConnection db;
    // Opened for writing. OpenNoteBook refuses a file that is not a note book before anything is
    // imported.
    OpenNoteBook(db, a.file, false);
    RequireFolder(db, a.file, a.folder);
    const TBuiltinTextSource texts;
    TFillFields fill(texts);
    // Must come before ApplyMap, which checks the mapped columns against the FileColumns that this
    // call fills from IN.
    fill.LoadFieldMap(a.other);
    if (a.haveMap)
        ApplyMap(fill, a.map);
    TQuery q(db);
    TGetFieldsAsImport import(q);
    import.ImportFile(a.other, a.folder, fill.Rows());
    Out() << "imported: " << import.ImportedCount() << " notes\n";
    // A file with no matched column is reported, but the command still exits with 0.
    if (!import.Imported())
        Out() << "no column of the file is matched to Title, Date or Time (see --map)\n";
    return 0;
}

int CmdImportNoteBook(const QStringList& args) {
    const RImportArgs a = ParseImportArgs(args, false);
    TDbConnection db;
    OpenNoteBook(db, a.file, false);
    RequireFolder(db, a.file, a.folder);
    TDbConnection source;
    TImportNorvo import(db, source);
    import.ImportNoteBook(a.other, a.folder);
    Out() << "imported: " << import.ImportedCount() << " notes\n";
    return 0;
}

int CmdSync(const QStringList& args) {
    const TBuiltinTextSource texts;
    TDbConnection first;
    TDbConnection second;
    RSyncErrors errors;
    int copied = 0;
    {
        // The TSynh lives only in this block, so it is destroyed before the count is printed and
        // the errors are reported.
        TSynh synh(first, second, texts, &errors);
        synh.Synchronize(args.at(0), args.at(1));
        copied = synh.CopiedCount();
    }
    Out() << "copied: " << copied << " notes\n";
    // The copied count is printed even when errors follow. The errors are then joined into one
    // line and make the exit code 1.
    if (!errors.errors.isEmpty())
        throw CommandError(errors.errors.join(QLatin1Char(' ')));
    return 0;
}

}  // namespace NorvoCli
