/*
 * Carries out schedule and print, the subcommands that build a QTextDocument. Both parse their
 * arguments with Parse, open the note book read-only and pick the language texts. A builder then
 * fills the document through one query, and the document is written as text, HTML or a file. The
 * query is closed once the document is built, before any output is written.
 */
#include "DocumentCommands.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QTextDocument>
#include <memory>

#include "CliSupport.h"
#include "TBusinessTodayTransfer.h"
#include "TDataSource_Tree.h"
#include "TDbConnection.h"
#include "TDbError.h"
#include "TDocumentExport.h"
#include "TFolderTree.h"
#include "TLanguageTextSource.h"
#include "TOptions.h"
#include "TPrintContacts.h"
#include "TQuery.h"

namespace NorvoCli {

namespace {

// Positional arguments, "--name value" options and "--flag" switches.
struct RDocumentArgs {
    QStringList positional;
    // Keyed by the option name including its dashes. A repeated option keeps its last value,
    // because QHash::insert replaces.
    QHash<QString, QString> values;
    QStringList flags;
};

// Any argument that starts with -- and is not listed is refused, so a positional argument cannot
// begin with --. A flag may appear more than once and is simply listed again.
RDocumentArgs Parse(const QStringList& args, const QStringList& valueOptions,
                    const QStringList& flagOptions) {
    RDocumentArgs r;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (valueOptions.contains(a)) {
            // The value is the next argument whatever it looks like, so "--out --lng" takes --lng
            // as the output name.
            if (++i >= args.size())
                throw UsageError(QStringLiteral("%1 needs a value").arg(a));
            r.values.insert(a, args.at(i));
        } else if (flagOptions.contains(a)) {
            r.flags << a;
        } else if (a.startsWith(QLatin1String("--"))) {
            throw UsageError(QStringLiteral("unknown option \"%1\"").arg(a));
        } else {
            r.positional << a;
        }
    }
    return r;
}

QDate ParseDay(const QString& option, const QString& text) {
    // Qt::ISODate reads YYYY-MM-DD. An impossible day, such as a 30th of February, gives an
    // invalid date and is refused.
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (!day.isValid())
        throw UsageError(QStringLiteral("%1 takes a date as YYYY-MM-DD: \"%2\"").arg(option, text));
    return day;
}

// The texts of the chosen language file (or the one given), as the program would show them;
// without a file, the built-in English texts.
std::unique_ptr<ITextSource> LanguageTexts(const RDocumentArgs& a) {
    // An empty --lng value falls back to the built-in English texts, as do an empty stored choice
    // and a path that is not a file.
    const QString file = a.values.contains(QStringLiteral("--lng")) ? a.values.value(QStringLiteral("--lng"))
                                                                    : TOptions::ReadLanguageFile(QString());
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return std::make_unique<TBuiltinTextSource>();
    return std::make_unique<TLanguageTextSource>(file);
}

// The recycle bin's key as the folder tree finds it; -1 when the tree would have to be rebuilt,
// which a read-only look may not do (a rebuilt bin holds no notes anyway).
qint64 RecycleBinKey(TQuery& query) {
    // TDataSource_Tree is built here only to learn the key. A TDbError while building it yields
    // -1, and that value is passed on to BuildSchedule as the bin key.
    try {
        TFolderTree tree;
        TDataSource_Tree source(query, tree);
        return source.BinKey();
    } catch (const TDbError&) {
        return -1;
    }
}

}  // namespace

bool NeedsGuiApplication(const QString& command) {
    // Only print. The caller uses this answer to decide whether to create a QGuiApplication before
    // the command runs.
    return command == QLatin1String("print");
}

int CmdSchedule(const QStringList& args) {
    const RDocumentArgs a = Parse(args,
                                  {QStringLiteral("--day"), QStringLiteral("--format"),
                                   QStringLiteral("--today"), QStringLiteral("--lng")},
                                  {QStringLiteral("--hide-completed")});
    if (a.positional.size() != 1)
        throw UsageError(QStringLiteral("schedule takes one note book"));
    if (!a.values.contains(QStringLiteral("--day")))
        throw UsageError(QStringLiteral("the first day (--day YYYY-MM-DD) is missing"));
    const QDate day = ParseDay(QStringLiteral("--day"), a.values.value(QStringLiteral("--day")));
    // --today changes only what the document treats as today. The days shown still start at --day.
    const QDate today = a.values.contains(QStringLiteral("--today"))
                            ? ParseDay(QStringLiteral("--today"), a.values.value(QStringLiteral("--today")))
                            : QDate::currentDate();
    const QString format = a.values.value(QStringLiteral("--format"), QStringLiteral("text"));
    if (format != QLatin1String("text") && format != QLatin1String("html"))
        throw UsageError(QStringLiteral("--format is text or html: \"%1\"").arg(format));

    TDbConnection db;
    OpenNoteBook(db, a.positional.at(0), true);
    TQuery query(db);
    const qint64 binKey = RecycleBinKey(query);
    const std::unique_ptr<ITextSource> texts = LanguageTexts(a);
    QTextDocument doc;
    TBusinessTodayTransfer builder(texts.get(), today);
    // The flag is inverted: completed notes are included unless --hide-completed was given.
    builder.BuildSchedule(&doc, &query, binKey, !a.flags.contains(QStringLiteral("--hide-completed")), day);
    // Closed once the document is built, because the output below needs only doc.
    query.Close();
    Out() << (format == QLatin1String("html") ? TDocumentExport::ToHtml(doc)
                                              : TDocumentExport::ToPlainText(doc));
    return 0;
}

int CmdPrint(const QStringList& args) {
    const RDocumentArgs a = Parse(args, {QStringLiteral("--out"), QStringLiteral("--lng")}, {});
    // At least FILE and one key. The keys go to the builder as text and are not checked here.
    if (a.positional.size() < 2)
        throw UsageError(QStringLiteral("print takes a note book and at least one note key"));
    if (!a.values.contains(QStringLiteral("--out")))
        throw UsageError(QStringLiteral("the output file (--out OUT.pdf|.html|.txt|.rtf) is missing"));
    const QString out = a.values.value(QStringLiteral("--out"));
    // The format comes from the extension alone and is checked before the note book is opened, so
    // a bad --out never opens the book.
    const TDocumentExport::Format format = TDocumentExport::FormatOfFileName(out);
    if (format == TDocumentExport::Format::Unknown)
        throw UsageError(
            QStringLiteral("the output file must end in .pdf, .html, .htm, .txt or .rtf: \"%1\"").arg(out));

    TDbConnection db;
    OpenNoteBook(db, a.positional.at(0), true);
    TQuery query(db);
    const std::unique_ptr<ITextSource> texts = LanguageTexts(a);
    QTextDocument doc;
    TPrintContacts printer(texts.get());
    printer.BuildPrintDocument(&query, a.positional.mid(1), &doc);
    query.Close();
    try {
        TDocumentExport::Save(doc, out, format);
    } catch (const TDocumentExportError& e) {
        // Turned into a CommandError carrying the export's what() text, so Run reports it as one
        // stderr line with exit code 1.
        throw CommandError(QString::fromStdString(e.what()));
    }
    Out() << "printed notes: " << printer.PrintedCount() << '\n';
    Out() << "written: " << QFileInfo(out).absoluteFilePath() << '\n';
    return 0;
}

}  // namespace NorvoCli
